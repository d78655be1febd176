#pragma once

#include "CountLimitedCache.h"
#include "Track.h"

#include <QByteArray>
#include <QFuture>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

// Cover art of a track as encoded bytes: rekordbox's artwork file, else the
// picture embedded in the audio file. Results and misses are remembered until
// the track is invalidated or everything is cleared. State under one mutex;
// files are read on the loader's own pool and answered through futures.
class ArtworkLoader
{
public:
    using Bytes = std::optional<QByteArray>;
    struct Readers {
        std::function<Bytes(const QString &path)> artworkFile;   // default: regular file, at most 32 MiB
        std::function<Bytes(const QString &audioPath)> embedded; // default: EmbeddedArtwork::read
    };

    static constexpr qsizetype cacheLimit = 200;

    explicit ArtworkLoader(Readers readers = {});
    ~ArtworkLoader();
    ArtworkLoader(const ArtworkLoader &) = delete;
    ArtworkLoader &operator=(const ArtworkLoader &) = delete;

    [[nodiscard]] QFuture<Bytes> artworkData(const Track &track);
    // Longer pixel edge of the larger of the artwork file and the embedded picture.
    [[nodiscard]] QFuture<std::optional<int>> artworkPixelEdge(const Track &track);
    void invalidate(const QString &trackID);
    void clear();

    // Track id, "|", artwork path (nothing after "|" without one).
    [[nodiscard]] static QString cacheKey(const Track &track);
    // Not streaming, an absolute location, and not known to be missing.
    [[nodiscard]] static bool isLocalFileCandidate(const Track &track);

    [[nodiscard]] QSet<QString> missingArtworkKeys() const;
    [[nodiscard]] QHash<QString, QSet<QString>> keysByTrack() const;
    [[nodiscard]] bool isCached(const QString &key) const;

private:
    struct InFlight {
        quint64 token = 0;
        QFuture<Bytes> future;
    };

    [[nodiscard]] Bytes read(const Track &track) const;
    void finish(const QString &key, quint64 token, const Bytes &bytes);

    Readers m_readers;
    QThreadPool m_pool;

    mutable QMutex m_mutex;
    CountLimitedCache<QString, QByteArray> m_cache{cacheLimit};
    QSet<QString> m_missingArtworkKeys;
    QHash<QString, QSet<QString>> m_keysByTrack;
    // Reads under way by key. A read whose entry was dropped by invalidate() or
    // clear() stores nothing, so a cover rewritten at the same path is never cached stale.
    QHash<QString, InFlight> m_inFlight;
    quint64 m_nextToken = 0;
};
