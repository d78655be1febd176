#pragma once

#include <QByteArray>

#include <optional>

// The longer pixel edge of the first image in encoded image bytes, read from
// the image header alone; nothing when the bytes are no image or the edge is below 1.
[[nodiscard]] std::optional<int> imagePixelEdge(const QByteArray &bytes);
