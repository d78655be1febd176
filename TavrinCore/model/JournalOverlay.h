#pragma once

#include "JournalEntry.h"
#include "Track.h"
#include "mytag/TagCategoryOverlay.h"

#include <QHash>
#include <QList>
#include <QString>

// A track as it will be after the next apply: its pending Change List entries
// laid over the working copy's values. Pure functions, any thread.
namespace JournalOverlay {

// `entries` are one track's entries in Change List order (trackID is not
// checked). Afterwards the tag ids are seen through the resolved library.
[[nodiscard]] Track apply(const QList<JournalEntry> &entries, const Track &track,
                          const TagCategoryOverlay::Resolved &library);

// The per-entry step alone.
[[nodiscard]] Track apply(const QList<JournalEntry> &entries, const Track &track);

// Entries grouped by track, each list in input order; tag-library entries
// (empty trackID) are left out.
[[nodiscard]] QHash<QString, QList<JournalEntry>> entriesByTrack(const QList<JournalEntry> &entries);

} // namespace JournalOverlay
