/*
 * Binds a store and a loader into one function that fetches cover bytes.
 */
#include "TrackArtworkFetch.h"

#include "ArtworkLoader.h"
#include "SnapshotStore.h"

#include <QPointer>

TrackArtworkFetch trackArtworkFetch(QObject *owner, SnapshotStore *snapshots, ArtworkLoader *artwork)
{
    return [owner = QPointer<QObject>(owner), snapshots, artwork](const QString &trackID, const QString &artworkPath) {
        // The owner is tested first: the raw pointers are used only while it lives.
        const Track *found = owner ? snapshots->track(trackID) : nullptr;
        if (!found)
            return QtFuture::makeReadyFuture(std::optional<QByteArray>());
        // Changed on a copy, so the library's track keeps its path.
        Track track = *found;
        track.artworkPath = artworkPath.isEmpty() ? std::nullopt : std::optional<QString>(artworkPath);
        return artwork->artworkData(track);
    };
}
