/*
 * Checks how a cover picture becomes a few sampled points and one dominant colour, and, alongside,
 * how long text is cut in the middle and how an SVG is tinted. The pictures are painted in memory
 * and, where bytes are wanted, encoded in memory too, so no image files are needed. The sampling
 * checks go from thumbnail size to the points taken and on to the colour picked from decoded
 * bytes. Undecodable input must give an empty optional, while a decodable but fully transparent
 * picture gives an empty list of points.
 */
#include "AmbientPalette.h"
#include "KitText.h"
#include "SvgIconItem.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QtTest>

namespace {
// ARGB32 stores colour and alpha separately, so a half-transparent red keeps red at 255 here and
// the premultiplying is left to the code under test.
QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}
} // namespace

class TestAmbientSampling : public QObject
{
    Q_OBJECT
private slots:
    void thumbnailSizes_data()
    {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("thumbnail");
        // The longer side is brought down to 40 and the other follows: 400x100 is scaled by 0.1 to
        // 40x10.
        QTest::newRow("400x100") << QSize(400, 100) << QSize(40, 10);
        QTest::newRow("1x1000") << QSize(1, 1000) << QSize(1, 40);
        QTest::newRow("small stays") << QSize(30, 20) << QSize(30, 20);
        // The scale is 0.5, so the height is 12.5 and becomes 13.
        QTest::newRow("half rounds up") << QSize(80, 25) << QSize(40, 13);
        // The scale is 0.01, which would round the height to 0 and leave nothing to sample.
        QTest::newRow("never below 1") << QSize(4000, 1) << QSize(40, 1);
    }
    void thumbnailSizes()
    {
        QFETCH(QSize, image);
        QFETCH(QSize, thumbnail);
        QCOMPARE(AmbientPalette::thumbnailSize(image), thumbnail);
        const auto points = AmbientPalette::samples(filled(image, Qt::red));
        QVERIFY(points);
        // An opaque picture gives one point per thumbnail pixel, so 40x10 gives 400.
        QCOMPARE(points->size(), qsizetype(thumbnail.width()) * thumbnail.height());
    }

    void transparentPixelsAreSkipped()
    {
        const auto points = AmbientPalette::samples(filled({20, 20}, Qt::transparent));
        QVERIFY(points);
        QVERIFY(points->isEmpty());
        QVERIFY(!AmbientPalette::dominantColor(filled({20, 20}, Qt::transparent)));
        // A null image has no list at all, unlike the transparent one above, whose list exists but
        // is empty.
        QVERIFY(!AmbientPalette::samples(QImage()));
    }

    void halfTransparentPixelsCountPremultiplied()
    {
        const auto points = AmbientPalette::samples(filled({2, 2}, QColor(255, 0, 0, 128)));
        QVERIFY(points && !points->isEmpty());
        // Red comes out near 128 / 255, about 0.5; without premultiplying it would be 1.0.
        QVERIFY(std::abs(points->first()[0] - 128 / 255.0) < 0.01);
    }

    void encodedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hasColour");
        QImage cover = filled({300, 300}, QColor(30, 30, 30));
        {
            // The inner block ends the painter before the cover is encoded below.
            QPainter painter(&cover);
            painter.fillRect(QRect(0, 0, 300, 150), QColor(200, 40, 60));
        }
        QTest::newRow("png") << encoded(cover, "PNG") << true;
        QTest::newRow("jpeg") << encoded(cover, "JPG") << true;
        QTest::newRow("junk") << QByteArray("not an image at all") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // A PNG's signature and header chunk take 33 bytes, so 40 bytes still look like a PNG but
        // hold no pixels.
        QTest::newRow("truncated png") << encoded(cover, "PNG").left(40) << false;
    }
    void encodedBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hasColour);
        const auto colour = AmbientPalette::dominantColor(bytes);
        QCOMPARE(colour.has_value(), hasColour);
        // The painted red is 200 / 255, about 0.78, and green about 0.16; the bounds leave room
        // for JPEG loss.
        if (colour) {
            // The saturated half wins over the dark one.
            QVERIFY(colour->red > 0.6 && colour->green < 0.3);
        }
    }

    void elideMiddle()
    {
        QFont font;
        font.setPixelSize(12);
        const QString shortText = "short";
        QCOMPARE(KitText::elideMiddle(shortText, font, 200, 2), shortText);
        // 40 times 15 characters plus 9 makes 609, far more than two lines of 200 pixels hold.
        const QString longText = QString("/Volumes/Music/").repeated(40) + "track.mp3";
        const QString cut = KitText::elideMiddle(longText, font, 200, 2);
        QVERIFY(cut.contains(QChar(0x2026)));
        QVERIFY(cut.startsWith("/Volumes"));
        QVERIFY(cut.endsWith("track.mp3"));
        QVERIFY(KitText::lineCount(cut, font, 200) <= 2);
    }

    void iconTint()
    {
        const QByteArray svg = R"(<svg fill="none" stroke="currentColor"><path d="M0 0"/></svg>)";
        const QByteArray outline = SvgIconItem::tintedSvg(svg, QColor(255, 0, 0), false);
        QVERIFY(outline.contains(R"(stroke="#ff0000")"));
        QVERIFY(outline.contains(R"(fill="none")"));
        // With the filled flag set, the tint replaces fill="none" too, not just currentColor.
        QVERIFY(SvgIconItem::tintedSvg(svg, QColor(0, 0, 255), true).contains(R"(fill="#0000ff")"));
        QVERIFY(SvgIconItem::tintedSvg({}, Qt::red, false).isEmpty());
    }
};

QTEST_MAIN(TestAmbientSampling)
#include "tst_ambientsampling.moc"
