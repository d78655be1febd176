/*
 * Reads a track's artwork file on Qt's global thread pool. An absent or empty path is answered at
 * once without a task; any other goes to readArtworkFile.
 */
#include "ArtworkLoaderStandIn.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

QFuture<std::optional<QByteArray>> ArtworkLoaderStandIn::artworkData(const Track &track) const
{
    const QString path = track.artworkPath.value_or(QString());
    if (path.isEmpty())
        return QtFuture::makeReadyFuture(std::optional<QByteArray>());
    return QtConcurrent::run([path] { return readArtworkFile(path); });
}

std::optional<QByteArray> ArtworkLoaderStandIn::readArtworkFile(const QString &path)
{
    // A library path may name a FIFO or a device: only regular files are opened.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile() || info.size() > maxArtworkBytes)
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The file may have grown since its size was checked. The one extra byte shows that, so it is
    // refused rather than returned cut off.
    QByteArray bytes = file.read(maxArtworkBytes + 1);
    if (bytes.isEmpty() || bytes.size() > maxArtworkBytes)
        return std::nullopt;
    return bytes;
}
