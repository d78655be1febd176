/*
 * Hands the review thumbnails' fetch to trackArtworkFetch with the same arguments.
 */
#include "ReviewArtworkFetch.h"

#include "TrackArtworkFetch.h"

ReviewArtworkProvider::Fetch reviewArtworkFetch(QObject *owner, SnapshotStore *snapshots, ArtworkLoader *artwork)
{
    return trackArtworkFetch(owner, snapshots, artwork);
}
