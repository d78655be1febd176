/*
 * Compresses a block of bytes in one zlib call and keeps the result for the last file compressed,
 * under a key made of path, size and modification time. Asynchronous requests run
 * compressedDataNow on the cache's own pool, while direct callers enter it on their own thread.
 * Both meet at one mutex that is held through the compression, so a second request for the same
 * unchanged file waits and then gets the stored bytes.
 */
#include "GzipFileCache.h"

#include "ThreadPools.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QMutexLocker>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

std::optional<QByteArray> gzipCompressed(QByteArrayView data, int level)
{
    if (data.isEmpty() || quint64(data.size()) >= std::numeric_limits<uInt>::max())
        return std::nullopt;
    z_stream stream{};
    // 31 is 15, the largest window, plus 16, which makes zlib write a gzip header and trailer.
    if (deflateInit2(&stream, level, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    // With this much room a single Z_FINISH call can end the stream, so any result but
    // Z_STREAM_END below is a failure.
    const uLong bound = deflateBound(&stream, uLong(data.size()));
    if (bound >= std::numeric_limits<uInt>::max()) {
        deflateEnd(&stream);
        return std::nullopt;
    }
    QByteArray out(qsizetype(bound), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        deflateEnd(&stream);
        return std::nullopt;
    }
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

GzipFileCache::GzipFileCache()
{
    ThreadPools::configure(m_worker, ThreadPools::Kind::gzip);
}

GzipFileCache::~GzipFileCache()
{
    // Queued tasks hold a bare `this`; they must end before the members they use go away.
    m_worker.waitForDone();
}

GzipFileCache &GzipFileCache::shared()
{
    static GzipFileCache *cache = new GzipFileCache; // lives for the process
    return *cache;
}

QFuture<std::optional<QByteArray>> GzipFileCache::compressedData(const QString &path)
{
    return QtConcurrent::run(&m_worker, [this, path] { return compressedDataNow(path); });
}

std::optional<QByteArray> GzipFileCache::compressedDataNow(const QString &path)
{
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    const double mtime = double(st.st_mtim.tv_sec) + double(st.st_mtim.tv_nsec) / 1e9;
    const QString key = path + QLatin1Char('|') + QString::number(qint64(st.st_size)) + QLatin1Char('|')
                        + QString::number(mtime, 'g', 17);
    QMutexLocker locker(&m_lock);
    if (m_key == key && m_compressed) {
        ::close(fd);
        return m_compressed;
    }
    // mmap refuses a length of zero.
    if (st.st_size <= 0) {
        ::close(fd);
        return std::nullopt;
    }
    // Populated up front: deflate then reads memory, not one page fault per page.
    void *map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return std::nullopt;
    const std::optional<QByteArray> out =
        gzipCompressed(QByteArrayView(static_cast<const char *>(map), qsizetype(st.st_size)), 6);
    ::munmap(map, size_t(st.st_size));
    // Failed attempts count too, but leave the previous entry in place.
    ++m_compressions;
    if (!out)
        return std::nullopt;
    m_key = key;
    m_compressed = out;
    return out;
}

qint64 GzipFileCache::compressionCount() const
{
    QMutexLocker locker(&m_lock);
    return m_compressions;
}
