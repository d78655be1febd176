/*
 * Turns text into a QR picture: the provider decodes the id of an image URL, and render() encodes
 * the bytes and paints the dark modules on white, giving a null image for unusable arguments.
 */
#include "QRCodeImage.h"

#include <QUrl>
#include <qrencode.h>

#include <memory>

QImage QRCodeImage::render(const QByteArray &bytes, int scale, int margin)
{
    if (bytes.isEmpty() || scale < 1 || margin < 0)
        return {};
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData()), 0,
                          QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    const int modules = code->width;
    // With the defaults, a 21-module code gives (21 + 2 * 2) * 12 = 300 pixels a side.
    const int side = (modules + 2 * margin) * scale;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < modules; ++y) {
        for (int x = 0; x < modules; ++x) {
            // Bit 0 of a module's byte means black; the other bits describe the module's role and
            // must be masked off.
            if (!(code->data[y * modules + x] & 1))
                continue;
            const int top = (y + margin) * scale;
            const int left = (x + margin) * scale;
            for (int row = top; row < top + scale; ++row)
                std::fill_n(image.scanLine(row) + left, scale, uchar(0));
        }
    }
    return image;
}

QImage QRCodeProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    // Scaling is the view's (without smoothing); the image keeps its modules sharp.
    const QImage image = QRCodeImage::render(QUrl::fromPercentEncoding(id.toLatin1()).toUtf8());
    if (size)
        *size = image.size();
    return image;
}
