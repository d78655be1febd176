#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class ArtworkLoader;
class QObject;
class SnapshotStore;

// Cover bytes for an image key's track id and artwork path: the library's
// track under that id, with that artwork path (a pending artwork edit's image,
// or none for the picture embedded in the audio file), through the app's
// artwork loader. Called on the main thread; answers a ready empty future once
// the track or the owner of the store and the loader is gone.
using TrackArtworkFetch =
    std::function<QFuture<std::optional<QByteArray>>(const QString &trackID, const QString &artworkPath)>;

[[nodiscard]] TrackArtworkFetch trackArtworkFetch(QObject *owner, SnapshotStore *snapshots, ArtworkLoader *artwork);
