/*
 * Reads an image's size from its encoded bytes through a buffer in memory.
 */
#include "ImagePixelEdge.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

std::optional<int> imagePixelEdge(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size(); // header only, nothing decoded
    // An unreadable size is -1 by -1, which comes out as 0 here and is answered with nothing.
    const int edge = std::max(std::max(size.width(), 0), size.height());
    if (edge < 1)
        return std::nullopt;
    return edge;
}
