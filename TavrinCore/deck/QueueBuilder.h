#pragma once

#include "JournalEntry.h"
#include "QueueSort.h"
#include "Snapshot.h"
#include "Track.h"
#include "TrackMatcher.h"
#include "mytag/TagCategoryOverlay.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

// How the deck's queue comes out of the working copy. Pure; main thread or any.
namespace QueueBuilder {

inline constexpr qsizetype deckSize = 5;

// Tracks whose newest pending removeTrack entry carries a reason; an entry
// with an empty value withdraws the marks before it.
[[nodiscard]] QSet<QString> sortedOutTrackIDs(const QList<JournalEntry> &entries);

// Whether the working copy's own track stays out of the deck: finished in this
// session, sorted out, a sampler file, or (unless shown) a missing file.
[[nodiscard]] bool isExcluded(const Track &track, const QSet<QString> &completed, const QSet<QString> &sortedOut,
                              bool showMissingFileTracks);

// What the working copy alone says about each track, by position: bits of
// samplerTrait and missingFileTrait. Rebuilds may reuse it for one working copy.
inline constexpr quint8 samplerTrait = 1;
inline constexpr quint8 missingFileTrait = 2;
[[nodiscard]] QList<quint8> trackTraits(const Snapshot &snapshot);

struct Inputs {
    const Snapshot *snapshot = nullptr;                        // none: empty queue
    const QHash<QString, const Track *> *tracksByID = nullptr; // optional: pointers into snapshot->tracks
    const QList<quint8> *traits = nullptr;                     // optional: trackTraits(*snapshot)
    const QList<JournalEntry> *entries = nullptr;              // pending Change List entries, file order
    const QSet<QString> *completed = nullptr;
    bool showMissingFileTracks = false;
    const TagCategoryOverlay::Resolved *overlay = nullptr;
    const TrackMatcher *matcher = nullptr; // none: no live filter
};

// Ids of the tracks the deck may show, in the order of `sort` (stable: ties
// keep library order). Filter and sort see the effective tracks.
[[nodiscard]] QStringList buildQueue(const Inputs &inputs, QueueSort sort);
// How many tracks buildQueue would keep; nothing sorted.
[[nodiscard]] qsizetype countQueue(const Inputs &inputs);

// Orders track pointers in place by `sort`, stably.
void sortTracks(std::vector<const Track *> &tracks, QueueSort sort);

// The first deckSize ids.
[[nodiscard]] QStringList deckFromQueue(const QStringList &queue);
// What a refill appends: nothing while the deck holds more than 2 cards,
// else up to 3 queue ids not on the deck, never past deckSize cards.
[[nodiscard]] QStringList refillAdditions(const QStringList &deck, const QStringList &queue);

} // namespace QueueBuilder
