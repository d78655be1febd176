#pragma once

#include "Track.h"

#include <QString>
#include <QStringList>
#include <optional>

// The card's one quiet line: label, year, month added, play count.
namespace TrackDetailLine {

// "Mar 2021" from a text that begins with "yyyy-MM-dd"; none when it is
// shorter or is no date.
[[nodiscard]] std::optional<QString> addedMonth(const QString &dateAdded);

// The parts in order, each only when known.
[[nodiscard]] QStringList parts(const Track &track);

// The parts joined with " · "; empty when there are none.
[[nodiscard]] QString text(const Track &track);

} // namespace TrackDetailLine

// The energy capsule's texts.
namespace EnergyBadge {
[[nodiscard]] QString text(int energy);               // "E7"
[[nodiscard]] QString accessibilityLabel(int energy); // "Energy 7"
} // namespace EnergyBadge
