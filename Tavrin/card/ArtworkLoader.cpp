/*
 * Finds cover bytes for tracks on a private thread pool and remembers hits and misses. artworkData
 * answers from the cache, the misses or a read already under way, and otherwise starts read() on
 * the pool, whose outcome finish() records. File reads happen outside the mutex, so invalidate()
 * or clear() can come in between; the token of each in-flight entry tells finish() whether its
 * result is still wanted.
 */
#include "ArtworkLoader.h"

#include "EmbeddedArtwork.h"
#include "ImagePixelEdge.h"
#include "LibraryFile.h"
#include "ThreadPools.h"

#include <QMutexLocker>
#include <QtConcurrent/QtConcurrentRun>
#include <QFuture>

#include <algorithm>

ArtworkLoader::ArtworkLoader(Readers readers) : m_readers(std::move(readers))
{
    if (!m_readers.artworkFile)
        m_readers.artworkFile = [](const QString &path) { return LibraryFile::read(path); };
    if (!m_readers.embedded)
        m_readers.embedded = [](const QString &path) { return EmbeddedArtwork::read(path); };
    ThreadPools::configure(m_pool, ThreadPools::Kind::artwork);
}

ArtworkLoader::~ArtworkLoader()
{
    // Members are destroyed in reverse order, so without this wait the mutex and the cache would
    // be gone while reads still used them.
    m_pool.waitForDone();
}

QString ArtworkLoader::cacheKey(const Track &track)
{
    return track.id + QLatin1Char('|') + track.artworkPath.value_or(QString());
}

bool ArtworkLoader::isLocalFileCandidate(const Track &track)
{
    const bool streaming = track.fileType && (*track.fileType == 19 || *track.fileType == 20);
    // An unknown hasLocalFile counts as present; the read itself then finds out.
    return !streaming && track.location.startsWith(QLatin1Char('/')) && track.hasLocalFile.value_or(true);
}

QFuture<ArtworkLoader::Bytes> ArtworkLoader::artworkData(const Track &track)
{
    const QString key = cacheKey(track);
    QMutexLocker lock(&m_mutex);
    // The pointer is good only while the lock is held, so the bytes are copied into the future
    // here.
    if (const QByteArray *bytes = m_cache.object(key))
        return QtFuture::makeReadyFuture<Bytes>(*bytes);
    if (m_missingArtworkKeys.contains(key))
        return QtFuture::makeReadyFuture<Bytes>(std::nullopt);
    // Recorded before the read starts, so that invalidate() can also find keys whose read is still
    // running.
    m_keysByTrack[track.id].insert(key);
    // Overlapping requests for one key share one read.
    if (const auto it = m_inFlight.constFind(key); it != m_inFlight.constEnd())
        return it->future;
    // Say read 1 is running when the track is invalidated and asked for again as read 2. When read
    // 1 finishes it finds token 2 in the entry, stores nothing and leaves read 2 registered.
    const quint64 token = ++m_nextToken;
    // Started under the lock, so the read cannot finish before it is registered.
    QFuture<Bytes> future = QtConcurrent::run(&m_pool, [this, track, key, token] {
        Bytes bytes = read(track);
        // Recorded before the future gets its result, so whoever sees the answer and asks again
        // finds it remembered.
        finish(key, token, bytes);
        return bytes;
    });
    m_inFlight.insert(key, {token, future});
    return future;
}

ArtworkLoader::Bytes ArtworkLoader::read(const Track &track) const
{
    // An empty artwork file counts as none and falls through to the embedded picture.
    if (track.artworkPath)
        if (Bytes bytes = m_readers.artworkFile(*track.artworkPath); bytes && !bytes->isEmpty())
            return bytes;
    if (isLocalFileCandidate(track))
        if (Bytes bytes = m_readers.embedded(track.location); bytes && !bytes->isEmpty())
            return bytes;
    return std::nullopt;
}

void ArtworkLoader::finish(const QString &key, quint64 token, const Bytes &bytes)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_inFlight.constFind(key);
    if (it == m_inFlight.constEnd() || it->token != token)
        return; // invalidated or cleared while reading
    m_inFlight.erase(it);
    if (bytes)
        m_cache.setObject(key, *bytes);
    else
        m_missingArtworkKeys.insert(key);
}

QFuture<std::optional<int>> ArtworkLoader::artworkPixelEdge(const Track &track)
{
    return artworkData(track).then(&m_pool, [this, track](const Bytes &bytes) -> std::optional<int> {
        std::optional<int> largest;
        const auto keep = [&largest](const Bytes &b) {
            if (!b)
                return;
            // Data without a readable size is passed over: an artwork file of 500 pixels and an
            // embedded picture of 1400 give 1400, and two unreadable ones give nothing.
            if (const std::optional<int> edge = imagePixelEdge(*b))
                largest = std::max(largest.value_or(0), *edge);
        };
        keep(bytes);
        // The embedded picture counts even when the artwork file was found: the
        // look-up compares its candidates with the largest cover the track has.
        if (isLocalFileCandidate(track))
            keep(m_readers.embedded(track.location));
        return largest;
    });
}

void ArtworkLoader::invalidate(const QString &trackID)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_keysByTrack.find(trackID);
    if (it == m_keysByTrack.end())
        return;
    // Copied first, because erasing the entry destroys the set the iterator points to.
    const QSet<QString> keys = *it;
    m_keysByTrack.erase(it);
    for (const QString &key : keys) {
        m_cache.removeObject(key);
        m_missingArtworkKeys.remove(key);
        // Callers already holding this future still get its bytes; the next request starts a new
        // read.
        m_inFlight.remove(key);
    }
}

void ArtworkLoader::clear()
{
    QMutexLocker lock(&m_mutex);
    m_cache.removeAllObjects();
    m_missingArtworkKeys.clear();
    m_keysByTrack.clear();
    // m_nextToken keeps counting, so a read from before the clear can't match an entry made after
    // it.
    m_inFlight.clear();
}

QSet<QString> ArtworkLoader::missingArtworkKeys() const
{
    QMutexLocker lock(&m_mutex);
    return m_missingArtworkKeys;
}

QHash<QString, QSet<QString>> ArtworkLoader::keysByTrack() const
{
    QMutexLocker lock(&m_mutex);
    return m_keysByTrack;
}

bool ArtworkLoader::isCached(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_cache.object(key) != nullptr;
}
