#pragma once

#include <QString>

#include <optional>

// The track card's texts and tests that need no view.
namespace TrackCardRules {

// The deck notice after a look-up apply: nothing when nothing failed.
[[nodiscard]] std::optional<QString> enrichmentApplyNotice(int applied, int failed);

// The one notice of a card edit whose Change List append failed.
[[nodiscard]] QString saveFailedNotice();

} // namespace TrackCardRules
