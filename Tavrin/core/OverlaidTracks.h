#pragma once

#include "JournalEntry.h"
#include "Snapshot.h"
#include "TagCategoryOverlay.h"
#include "Track.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// The working copy's tracks as the next apply leaves them, made on a worker.
// Without pending edits or tag mappings these are the copy's own tracks: no
// second list of every track is made.
[[nodiscard]] std::shared_ptr<const QList<Track>> overlaidTracks(const std::shared_ptr<const Snapshot> &snapshot,
                                                                 const QHash<QString, QList<JournalEntry>> &byTrack,
                                                                 const TagCategoryOverlay::Resolved &library);
