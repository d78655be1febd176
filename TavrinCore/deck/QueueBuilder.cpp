/*
 * Builds the queue of tracks still to be handled and deals it out to the deck. forEachEligible
 * does the selection for both buildQueue and countQueue: it drops excluded tracks, lays pending
 * journal entries over the rest and asks the matcher. buildQueue then sorts the survivors and
 * copies their ids, while countQueue just counts them. deckFromQueue and refillAdditions work on
 * the finished id list.
 */
#include "QueueBuilder.h"

#include "StandardCollator.h"
#include "JournalOverlay.h"

#include <QCollatorSortKey>
#include <algorithm>
#include <cmath>
#include <deque>
#include <string_view>

namespace {

// Sorts after ordinary ISO dates, so undated tracks come last in ascending order. It lives at file
// scope because the sort keys are views that need a lasting string.
const QString kUndatedAscending = QStringLiteral("9999-12-31");
const QString kUndatedDescending;

// A case-sensitive search that matches the folder anywhere in the path. The view reads the
// string's own UTF-16 data.
bool isSamplerLocation(const QString &location)
{
    static constexpr std::u16string_view needle = u"/rekordbox/Sampler/";
    return std::u16string_view(reinterpret_cast<const char16_t *>(location.utf16()), size_t(location.size()))
               .find(needle)
           != std::u16string_view::npos;
}

// Walks the eligible tracks once, calling `keep` with each effective track
// that passes the filter. Effective copies live in `store` while needed.
template <typename Keep>
void forEachEligible(const QueueBuilder::Inputs &in, std::deque<Track> &store, Keep &&keep)
{
    if (!in.snapshot)
        return;
    // Empty defaults with static lifetime, so that the references below can bind to them when an
    // input is null.
    static const QList<JournalEntry> noEntries;
    static const QSet<QString> noIDs;
    static const TagCategoryOverlay::Resolved noLibrary;
    const QList<JournalEntry> &entries = in.entries ? *in.entries : noEntries;
    const QSet<QString> &completed = in.completed ? *in.completed : noIDs;
    const TagCategoryOverlay::Resolved &library = in.overlay ? *in.overlay : noLibrary;
    const QList<Track> &tracks = in.snapshot->tracks;
    const qsizetype count = tracks.size();

    const QHash<QString, QList<JournalEntry>> byTrack = JournalOverlay::entriesByTrack(entries);
    const QSet<QString> sortedOut = QueueBuilder::sortedOutTrackIDs(entries);
    // Given traits are used only when their number fits the snapshot; they must also follow its
    // track order, since they are read by position.
    const QList<quint8> traits =
        in.traits && in.traits->size() == count ? *in.traits : QueueBuilder::trackTraits(*in.snapshot);

    // Per position: the track's pending entries and whether this session left
    // it out. Found through the id index when it covers every track (no
    // repeated ids), else by asking the maps for each track.
    std::vector<const QList<JournalEntry> *> groupAt;
    std::vector<bool> leftOut;
    // Equal sizes mean that no id was lost to a repeat. The index must point into this snapshot's
    // track list, because positions come from pointer differences.
    const bool indexed = in.tracksByID && in.tracksByID->size() == count;
    if (indexed) {
        groupAt.assign(size_t(count), nullptr);
        leftOut.assign(size_t(count), false);
        const Track *first = tracks.constData();
        const auto position = [&](const QString &id) -> qsizetype {
            const Track *t = in.tracksByID->value(id, nullptr);
            const qsizetype p = t ? t - first : -1;
            return p >= 0 && p < count ? p : -1;
        };
        // The stored pointers refer to values inside `byTrack`, which is const and outlives the
        // loop over the tracks.
        for (auto it = byTrack.cbegin(); it != byTrack.cend(); ++it) {
            if (const qsizetype p = position(it.key()); p >= 0)
                groupAt[size_t(p)] = &it.value();
        }
        for (const QSet<QString> *ids : {&completed, &sortedOut}) {
            for (const QString &id : *ids) {
                if (const qsizetype p = position(id); p >= 0)
                    leftOut[size_t(p)] = true;
            }
        }
    }

    // Without pending entries and with nothing to map, a track is its own
    // effective version as far as filter and sort can tell.
    const bool libraryMapsNothing = library.aliases.isEmpty() && library.deletedTagIDs.isEmpty();
    // Sampler files are left out whatever the settings; a missing file counts against a track only
    // while such tracks are hidden.
    const quint8 excludingTraits =
        QueueBuilder::samplerTrait | (in.showMissingFileTracks ? 0 : QueueBuilder::missingFileTrait);

    for (qsizetype i = 0; i < count; ++i) {
        const Track &track = tracks[i];
        // The cheapest test comes first, before any lookup or copy.
        if (traits[i] & excludingTraits)
            continue;
        const QList<JournalEntry> *group = nullptr;
        if (indexed) {
            if (leftOut[size_t(i)])
                continue;
            group = groupAt[size_t(i)];
        } else {
            if (completed.contains(track.id) || sortedOut.contains(track.id))
                continue;
            const auto found = byTrack.constFind(track.id);
            group = found != byTrack.cend() ? &found.value() : nullptr;
        }
        const Track *effective = &track;
        // Copies a track only when entries or the tag library could change it. The store is a
        // deque because push_back leaves the addresses of earlier elements valid, and `keep` may
        // have held on to those.
        if (group || !libraryMapsNothing) {
            store.push_back(JournalOverlay::apply(group ? *group : QList<JournalEntry>{}, track, library));
            effective = &store.back();
        }
        if (in.matcher && !in.matcher->passes(*effective)) {
            // Only a copy made in this round may be popped. When the track stands for itself
            // nothing was pushed, and popping would destroy a copy already kept.
            if (effective != &track)
                store.pop_back();
            continue;
        }
        keep(effective);
    }
}

template <typename Key, typename Less>
void sortByKey(std::vector<const Track *> &tracks, Key key, Less less)
{
    using K = decltype(key(*tracks.front()));
    std::vector<std::pair<K, const Track *>> keyed;
    keyed.reserve(tracks.size());
    for (const Track *track : tracks)
        keyed.emplace_back(key(*track), track);
    // Stable, so tracks with equal keys stay in the order of the snapshot when called from
    // buildQueue.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) { return less(a.first, b.first); });
    for (size_t i = 0; i < keyed.size(); ++i)
        tracks[i] = keyed[i].second;
}

} // namespace

QSet<QString> QueueBuilder::sortedOutTrackIDs(const QList<JournalEntry> &entries)
{
    QHash<QString, bool> newest; // track id -> newest removeTrack carries a reason
    for (const JournalEntry &entry : entries) {
        // Later entries overwrite earlier ones, so list order decides: a removal with a reason
        // followed by one without leaves the track out of the result.
        if (entry.op == JournalOp::removeTrack)
            newest.insert(entry.trackID, !entry.value.isEmpty());
    }
    QSet<QString> ids;
    for (auto it = newest.cbegin(); it != newest.cend(); ++it) {
        if (it.value())
            ids.insert(it.key());
    }
    return ids;
}

// The single-track form of the exclusions that forEachEligible applies through traits and
// positions; a change to the rule has to be made in both.
bool QueueBuilder::isExcluded(const Track &track, const QSet<QString> &completed, const QSet<QString> &sortedOut,
                              bool showMissingFileTracks)
{
    return completed.contains(track.id) || sortedOut.contains(track.id) || isSamplerLocation(track.location)
           || (!showMissingFileTracks && track.isFileMissing());
}

// Computes one byte of flags per track, in snapshot order, so that a caller can pass it back
// through the inputs and spare later walks the path tests.
QList<quint8> QueueBuilder::trackTraits(const Snapshot &snapshot)
{
    QList<quint8> traits;
    traits.reserve(snapshot.tracks.size());
    for (const Track &track : snapshot.tracks) {
        quint8 bits = 0;
        if (isSamplerLocation(track.location))
            bits |= samplerTrait;
        if (track.isFileMissing())
            bits |= missingFileTrait;
        traits.append(bits);
    }
    return traits;
}

QStringList QueueBuilder::buildQueue(const Inputs &inputs, QueueSort sort)
{
    // `kept` may point into this store, so it has to live until the ids have been copied out.
    std::deque<Track> store;
    std::vector<const Track *> kept;
    if (inputs.snapshot)
        kept.reserve(inputs.snapshot->tracks.size());
    forEachEligible(inputs, store, [&](const Track *track) { kept.push_back(track); });
    sortTracks(kept, sort);
    QStringList ids;
    ids.reserve(qsizetype(kept.size()));
    for (const Track *track : kept)
        ids.append(track->id);
    return ids;
}

qsizetype QueueBuilder::countQueue(const Inputs &inputs)
{
    std::deque<Track> store;
    qsizetype count = 0;
    forEachEligible(inputs, store, [&](const Track *) {
        ++count;
        // A counted track is not needed again, and forEachEligible does not touch it after `keep`
        // returns. Clearing here holds the store to one copy at a time.
        store.clear();
    });
    return count;
}

void QueueBuilder::sortTracks(std::vector<const Track *> &tracks, QueueSort sort)
{
    if (tracks.size() < 2)
        return;
    switch (sort) {
    // Both branches of the key's conditional are existing strings, not temporaries, so the view
    // stays valid throughout the sort.
    case QueueSort::dateAddedDesc:
        // Dates compare as text; the empty text (undated) is below every date.
        sortByKey(
            tracks, [](const Track &t) { return QStringView(t.dateAdded ? *t.dateAdded : kUndatedDescending); },
            [](QStringView a, QStringView b) { return a.compare(b) > 0; });
        return;
    case QueueSort::dateAddedAsc:
        sortByKey(
            tracks, [](const Track &t) { return QStringView(t.dateAdded ? *t.dateAdded : kUndatedAscending); },
            [](QStringView a, QStringView b) { return a.compare(b) < 0; });
        return;
    case QueueSort::titleAsc: {
        // One collation key per track instead of one collation per comparison.
        const QCollator collator = standardCollator();
        sortByKey(
            tracks, [&](const Track &t) { return collator.sortKey(t.title); },
            [](const QCollatorSortKey &a, const QCollatorSortKey &b) { return a.compare(b) < 0; });
        return;
    }
    case QueueSort::bpmAsc:
        // A tempo that is no number counts as none (0), keeping the order strict weak.
        sortByKey(
            tracks, [](const Track &t) { return std::isnan(t.bpm) ? 0.0 : t.bpm; }, std::less<double>());
        return;
    }
}

QStringList QueueBuilder::deckFromQueue(const QStringList &queue)
{
    return queue.mid(0, deckSize);
}

QStringList QueueBuilder::refillAdditions(const QStringList &deck, const QStringList &queue)
{
    if (deck.size() > 2)
        return {};
    // Never more than three at once, nor more than the deck has space for. With two tracks left
    // and a deck size of at least 5, up to three are added.
    const qsizetype room = std::min<qsizetype>(3, deckSize - deck.size());
    QStringList additions;
    const QSet<QString> onDeck(deck.cbegin(), deck.cend());
    for (const QString &id : queue) {
        if (additions.size() >= room)
            break;
        // Skips what is on the deck and repeats within the queue; the linear search covers three
        // ids at most.
        if (!onDeck.contains(id) && !additions.contains(id))
            additions.append(id);
    }
    return additions;
}
