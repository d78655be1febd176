#pragma once

#include "ReviewArtworkProvider.h"

class ArtworkLoader;
class QObject;
class SnapshotStore;

// The review thumbnails' fetch: the working copy's track under the key's id,
// with the key's artwork path (a pending artwork edit's image), its cover bytes.
[[nodiscard]] ReviewArtworkProvider::Fetch reviewArtworkFetch(QObject *owner, SnapshotStore *snapshots,
                                                              ArtworkLoader *artwork);
