#pragma once

#include "AmbientClustering.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

// The dominant colour of artwork: a thumbnail of at most 40 px, its opaque
// pixels as RGB points, k-means and the score (AmbientClustering).
namespace AmbientPalette {

using AmbientClustering::thumbnailEdge;

// Points of the encoded image's thumbnail; none when the bytes are no image.
[[nodiscard]] std::optional<QList<AmbientClustering::Point>> samples(const QByteArray &encoded);
// Points of a decoded image drawn at most 40 px on its long edge; none for an empty image.
[[nodiscard]] std::optional<QList<AmbientClustering::Point>> samples(const QImage &image);
[[nodiscard]] QSize thumbnailSize(QSize imageSize);

[[nodiscard]] std::optional<AmbientColor> dominantColor(const QByteArray &encoded);
[[nodiscard]] std::optional<AmbientColor> dominantColor(const QImage &image);

} // namespace AmbientPalette
