#pragma once

#include <QByteArray>
#include <QFuture>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <optional>

// One-shot gzip (level given, gzip wrapper, one deflate call); none for an
// empty input or one too large for zlib's 32-bit counts.
[[nodiscard]] std::optional<QByteArray> gzipCompressed(QByteArrayView data, int level = 6);

// The gzip copy of one file, kept until the file's path, size or
// modification time changes. Its own worker thread; results come back as
// futures. The file is opened before its size is read, so the key always
// describes the bytes that were compressed.
class GzipFileCache
{
public:
    GzipFileCache();
    ~GzipFileCache();
    [[nodiscard]] static GzipFileCache &shared();

    // The gzip bytes of the file, or none when it can't be read or compressed.
    [[nodiscard]] QFuture<std::optional<QByteArray>> compressedData(const QString &path);
    // The same, blocking, on the caller's thread.
    [[nodiscard]] std::optional<QByteArray> compressedDataNow(const QString &path);

    // How many times a file was compressed (not answered from the entry).
    [[nodiscard]] qint64 compressionCount() const;

private:
    QThreadPool m_worker;
    mutable QMutex m_lock;
    std::optional<QString> m_key;
    std::optional<QByteArray> m_compressed;
    qint64 m_compressions = 0;
};
