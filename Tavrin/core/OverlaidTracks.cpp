/*
 * Applies the pending edits and tag mappings to the snapshot's tracks, in their order.
 */
#include "OverlaidTracks.h"

#include "JournalOverlay.h"

std::shared_ptr<const QList<Track>> overlaidTracks(const std::shared_ptr<const Snapshot> &snapshot,
                                                   const QHash<QString, QList<JournalEntry>> &byTrack,
                                                   const TagCategoryOverlay::Resolved &library)
{
    // The returned pointer shares ownership of the whole snapshot, so the list stays valid after
    // the caller lets its snapshot go.
    if (byTrack.isEmpty() && library.deletedTagIDs.isEmpty() && library.aliases.isEmpty())
        return std::shared_ptr<const QList<Track>>(snapshot, &snapshot->tracks);
    auto edited = std::make_shared<QList<Track>>();
    edited->reserve(snapshot->tracks.size());
    for (const Track &track : snapshot->tracks)
        edited->append(JournalOverlay::apply(byTrack.value(track.id), track, library));
    return edited;
}
