/*
 * Draws a square cover from an index and a seed and saves it to disk. One random generator feeds
 * the colours, the centre and the pattern in turn, so an extra draw early on changes what is
 * picked after it. Drawing and saving share no state; the picture passes between them as a QImage.
 */
#include "ArtworkMaker.h"

#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSaveFile>

namespace demo {

QImage ArtworkMaker::make(int index, quint32 seed)
{
    QRandomGenerator rng(seed * 7919u + quint32(index) * 104729u + 17u);
    QImage image(kSize, kSize, QImage::Format_RGB32);
    const int hue = int(rng.bounded(360u));
    const QColor a = QColor::fromHsv(hue, 150 + int(rng.bounded(100u)), 120 + int(rng.bounded(120u)));
    // The second hue lies 90 to 269 degrees past the first, so the two ends of the gradient never
    // share a hue: 300 + 90 + 100 gives 490, which wraps to 130.
    const QColor b = QColor::fromHsv((hue + 90 + int(rng.bounded(180u))) % 360, 200, 60 + int(rng.bounded(80u)));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, kSize, kSize);
    background.setColorAt(0, a);
    background.setColorAt(1, b);
    p.fillRect(image.rect(), background);
    const int style = index % 3;
    const QPointF centre(kSize * (0.3 + 0.4 * rng.generateDouble()), kSize * (0.3 + 0.4 * rng.generateDouble()));
    if (style == 0) {
        // The rings run from large to small because each is painted over the last; the other way
        // round the big ones would cover the small.
        for (int r = kSize; r > 10; r -= 18 + int(rng.bounded(20u))) {
            QColor c = (r / 18) % 2 ? a.lighter(130) : b.darker(120);
            c.setAlpha(110);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawEllipse(centre, r / 2.0, r / 2.0);
        }
    } else if (style == 1) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 14; ++i) {
            QColor c = QColor::fromHsv((hue + i * 23) % 360, 180, 230, 90);
            p.setBrush(c);
            const double y = kSize * rng.generateDouble();
            // Each stripe turns about the middle of the picture. Without save and restore the
            // turns would add up from stripe to stripe.
            p.save();
            p.translate(kSize / 2.0, kSize / 2.0);
            p.rotate(-30 + 60 * rng.generateDouble());
            p.drawRect(QRectF(-kSize, y - kSize / 2.0, 2.0 * kSize, 6 + 30 * rng.generateDouble()));
            p.restore();
        }
    } else {
        QRadialGradient glow(centre, kSize * 0.45);
        glow.setColorAt(0, QColor(255, 255, 255, 200));
        glow.setColorAt(0.3, a.lighter(150));
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawRect(image.rect());
        p.setBrush(QColor(0, 0, 0, 200));
        p.drawEllipse(centre, kSize * 0.08, kSize * 0.08);
    }
    p.end();
    return image;
}

std::expected<void, QString> ArtworkMaker::write(const QImage &image, const QString &path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return std::unexpected(QStringLiteral("Could not create the folder for %1.").arg(path));
    const bool png = path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    QSaveFile f(path);
    // QSaveFile replaces the target only in commit, so a failed save leaves an earlier file as it
    // was.
    if (!f.open(QIODevice::WriteOnly) || !image.save(&f, png ? "PNG" : "JPEG", png ? -1 : 88) || !f.commit())
        return std::unexpected(QStringLiteral("Could not write %1: %2").arg(path, f.errorString()));
    return {};
}

} // namespace demo
