/*
 * Reduces artwork to a small set of RGB points and hands them to AmbientClustering for the
 * dominant colour. Encoded bytes are decoded near thumbnail size and then take the same path as a
 * ready QImage, which draws onto a canvas of known pixel layout. No value means the image could
 * not be read or drawn, while an image with only fully transparent pixels gives an empty list.
 */
#include "AmbientPalette.h"

#include "KitRounding.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace AmbientPalette {

QSize thumbnailSize(QSize imageSize)
{
    const int w = imageSize.width(), h = imageSize.height();
    // The cap of 1.0 keeps small images at their size. With an edge of 40, 3000 x 2000 becomes 40
    // x 27, and 1000 x 10 becomes 40 x 1, because the lower bound of 1 lifts the rounded 0.
    const double scale = std::min(double(thumbnailEdge) / double(std::max(w, h)), 1.0);
    return {std::max(int(roundHalfAwayFromZero(scale * w)), 1), std::max(int(roundHalfAwayFromZero(scale * h)), 1)};
}

std::optional<QList<AmbientClustering::Point>> samples(const QByteArray &encoded)
{
    QBuffer buffer;
    buffer.setData(encoded);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::nullopt;
    // Decode straight to thumbnail size where the format allows (JPEG scales while decoding).
    QSize size = reader.size();
    // reader.size() is the stored size, before the automatic rotation, so a quarter turn swaps the
    // sides to get the size as shown.
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    if (size.isValid() && std::max(size.width(), size.height()) > thumbnailEdge) {
        QSize scaled = thumbnailSize(size);
        // setScaledSize() applies before the rotation, so the sides are swapped back. An image
        // stored as 4000 x 3000 with a quarter turn is shown as 3000 x 4000, has a 30 x 40
        // thumbnail, and is decoded at 40 x 30.
        if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
            scaled.transpose();
        reader.setScaledSize(scaled);
    }
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return samples(image);
}

std::optional<QList<AmbientClustering::Point>> samples(const QImage &image)
{
    if (image.width() < 1 || image.height() < 1)
        return std::nullopt;
    const QSize size = thumbnailSize(image.size());
    QImage canvas(size, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull())
        return std::nullopt;
    // A new QImage holds uninitialised memory, and drawing a translucent image would blend with
    // it.
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size), image);
    }
    QList<AmbientClustering::Point> points;
    points.reserve(qsizetype(size.width()) * size.height());
    for (int y = 0; y < canvas.height(); ++y) {
        const uchar *row = canvas.constScanLine(y);
        for (int x = 0; x < canvas.width(); ++x) {
            // Four bytes per pixel, in the order red, green, blue, alpha.
            const uchar *px = row + 4 * x;
            if (px[3] == 0)
                continue;
            // Premultiplied values as stored: half-transparent pixels count darker.
            points.append({px[0] / 255.0, px[1] / 255.0, px[2] / 255.0});
        }
    }
    return points;
}

std::optional<AmbientColor> dominantColor(const QByteArray &encoded)
{
    const auto points = samples(encoded);
    return points ? AmbientClustering::dominantColor(*points) : std::nullopt;
}

std::optional<AmbientColor> dominantColor(const QImage &image)
{
    const auto points = samples(image);
    return points ? AmbientClustering::dominantColor(*points) : std::nullopt;
}

} // namespace AmbientPalette
