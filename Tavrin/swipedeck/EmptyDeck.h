#pragma once

#include "Track.h"

#include <QList>
#include <QString>
#include <optional>

// What the empty deck says and offers.
namespace EmptyDeck {

// Tracks of the library whose audio file is missing (samplers and streaming
// tracks aside); 0 while missing files are shown anyway.
[[nodiscard]] int hiddenMissingFileCount(const QList<Track> &tracks, bool showMissingFileTracks);

// Whole numbers as en_US groups them (1,250), whatever the user's locale.
[[nodiscard]] QString grouped(qint64 n);

[[nodiscard]] std::optional<QString> sessionHiddenNote(int sessionCompleted);
[[nodiscard]] QString message(int hiddenMissing, bool filtersActive, int sessionCompleted);

struct Actions {
    bool showAnyway = false;
    bool resetFilters = false;
    bool resetSession = false;
    bool operator==(const Actions &) const = default;
};
[[nodiscard]] Actions actions(int hiddenMissing, bool filtersActive, int sessionCompleted);

} // namespace EmptyDeck
