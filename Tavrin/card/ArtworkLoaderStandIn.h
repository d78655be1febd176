#pragma once

#include "Track.h"

#include <QByteArray>
#include <QFuture>

#include <optional>

// Stands in for the artwork loader until it exists: reads only the track's
// artwork file (no embedded covers, no cache), on the thread pool.
class ArtworkLoaderStandIn
{
public:
    static constexpr qint64 maxArtworkBytes = 32 * 1024 * 1024;

    // The cover's bytes; none when the track has no artwork path, or the path
    // is not a regular file of at most 32 MiB, or it cannot be read.
    [[nodiscard]] QFuture<std::optional<QByteArray>> artworkData(const Track &track) const;

    [[nodiscard]] static std::optional<QByteArray> readArtworkFile(const QString &path);
};
