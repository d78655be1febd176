#pragma once

#include <QByteArray>
#include <QImage>
#include <QQuickImageProvider>

// A QR code (error correction M) of some bytes as a black-on-white image, each
// module `scale` pixels square with no smoothing, with a quiet zone of
// `margin` modules. Null when the bytes do not fit a code.
namespace QRCodeImage {
inline constexpr int defaultScale = 12;
inline constexpr int defaultMargin = 2;
[[nodiscard]] QImage render(const QByteArray &bytes, int scale = defaultScale, int margin = defaultMargin);
} // namespace QRCodeImage

// "image://tavrinqr/<percent-encoded text>": the QR code of the text's UTF-8 bytes.
class QRCodeProvider : public QQuickImageProvider
{
public:
    static constexpr const char *name = "tavrinqr";
    QRCodeProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
