#pragma once

#include <QImage>
#include <QString>

#include <expected>

namespace demo {

// Abstract cover art for the demo albums: gradients, rings and stripes, the
// same picture for the same index and seed.
class ArtworkMaker
{
public:
    static constexpr int kSize = 400;

    [[nodiscard]] static QImage make(int index, quint32 seed);
    // Saves as JPEG or PNG by the path's extension.
    [[nodiscard]] static std::expected<void, QString> write(const QImage &image, const QString &path);
};

} // namespace demo
