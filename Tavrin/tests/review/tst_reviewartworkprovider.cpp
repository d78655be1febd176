// The review thumbnails' image provider: keys, fetches, decoding and cropping.
#include "review/ReviewArtworkProvider.h"

#include <QBuffer>
#include <QImage>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Encodes a red image with a blue band from one quarter to three quarters of its width. At 400 x
// 200 the band covers x 100 to 299, exactly the centred 200 x 200 square that a crop should keep.
QByteArray png(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The middle is blue, so a centred crop of a wide image keeps only blue.
    for (int x = size.width() / 4; x < size.width() * 3 / 4; ++x)
        for (int y = 0; y < size.height(); ++y)
            image.setPixel(x, y, qRgb(0, 0, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestReviewArtworkProvider : public QObject
{
    Q_OBJECT

private slots:
    // The id holds the track id and the artwork path, joined by a bar. It may arrive
    // percent-encoded (%7C is the bar, %2F the slash, %20 a space) or plain, and both must split
    // alike.
    void splitKey_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("trackID");
        QTest::addColumn<QString>("path");
        QTest::newRow("encoded") << "42%7C%2FUsers%2Fdj%2Fa%20b.jpg"
                                 << "42"
                                 << "/Users/dj/a b.jpg";
        QTest::newRow("plain") << "42|/art/x.png"
                               << "42"
                               << "/art/x.png";
        // A track without artwork still yields its id, with an empty path.
        QTest::newRow("no artwork path") << "42%7C"
                                         << "42"
                                         << "";
        // The split is at the first bar, so a later one stays part of the path.
        QTest::newRow("bar in the path") << "7|/a|b.jpg"
                                         << "7"
                                         << "/a|b.jpg";
    }
    void splitKey()
    {
        QFETCH(QString, id);
        QFETCH(QString, trackID);
        QFETCH(QString, path);
        const auto [gotID, gotPath] = ReviewArtworkProvider::splitKey(id);
        QCOMPARE(gotID, trackID);
        QCOMPARE(gotPath, path);
    }

    // A wide cover is cropped to the square, not letterboxed.
    void decodeFillsTheSquare()
    {
        // To fill 112 x 112 the image scales to 224 x 112 and loses 56 columns on each side. An
        // image shrunk to fit instead would show its red ends at x 2 and 109, the two columns
        // sampled below.
        const QImage image = ReviewArtworkProvider::decodeFilled(png({400, 200}), {112, 112});
        QCOMPARE(image.size(), QSize(112, 112));
        QCOMPARE(QColor(image.pixel(2, 56)), QColor(Qt::blue));
        QCOMPARE(QColor(image.pixel(109, 56)), QColor(Qt::blue));
        // Bytes that do not decode give a null image rather than a blank one.
        QVERIFY(ReviewArtworkProvider::decodeFilled("not an image", {56, 56}).isNull());
    }

    // The calls column pins what reaches the fetch, including the empty path of a track without a
    // cover.
    void fetchOncePerRequest_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QSize>("size");
        QTest::newRow("cover") << "5%7C%2Fart%2F5.jpg" << png({60, 30}) << QStringList{"5|/art/5.jpg"} << QSize(56, 56);
        QTest::newRow("no cover") << "5%7C" << QByteArray() << QStringList{"5|"} << QSize();
        QTest::newRow("undecodable") << "5%7C" << QByteArray("xx") << QStringList{"5|"} << QSize();
        // The bytes would decode, but an empty id must end the request without any fetch.
        QTest::newRow("no track") << "" << png({60, 30}) << QStringList{} << QSize();
    }
    void fetchOncePerRequest()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, calls);
        QFETCH(QSize, size);
        QStringList asked;
        // Stands in for the real fetch: it notes the key and answers at once, with empty bytes
        // meaning that there is no cover.
        ReviewArtworkProvider provider(this, [&](const QString &trackID, const QString &path) {
            asked.append(trackID + u'|' + path);
            return QtFuture::makeReadyFuture(bytes.isEmpty() ? std::nullopt : std::optional<QByteArray>(bytes));
        });
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(id, {56, 56}));
        // The spy is attached after the request was made, and wait() needs a signal that comes
        // later. The response therefore has to finish through the event loop, even though the
        // fetch is ready immediately and even when it failed.
        QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(asked, calls);
        std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
        // A default QSize is -1 x -1, while a null image reports 0 x 0. The rows without a cover
        // thus demand that there is no texture factory at all, not one around an empty image.
        QCOMPARE(factory ? factory->image().size() : QSize(), size);
    }
};

QTEST_MAIN(TestReviewArtworkProvider)
#include "tst_reviewartworkprovider.moc"
