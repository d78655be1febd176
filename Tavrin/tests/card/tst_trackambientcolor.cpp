// The artwork stand-in reads only safe files; the colour of a track's cover is
// extracted off the calling thread, and not at all without a cover.
#include "ArtworkLoader.h"
#include "LibraryFile.h"
#include "TrackAmbientColor.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace {
Track withArtwork(const QString &path)
{
    Track t;
    t.id = "1";
    t.artworkPath = path;
    return t;
}

// Encodes a plain 64 by 64 image as PNG in memory. PNG is lossless and the format has no alpha, so
// the decoded cover has exactly the given colour.
QByteArray png(QColor colour)
{
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

class TestTrackAmbientColor : public QObject
{
    Q_OBJECT
private slots:
    void readsOnlyRegularFilesWithinTheLimit()
    {
        QTemporaryDir dir;
        const QString cover = dir.filePath("cover.png");
        {
            // The block ends the QFile's life, which flushes and closes it, so the read below sees
            // the whole cover.
            QFile file(cover);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(png(Qt::red));
        }
        QVERIFY(LibraryFile::read(cover));
        QVERIFY(!LibraryFile::read(dir.path()));
        QVERIFY(!LibraryFile::read(dir.filePath("missing.jpg")));
        const QString fifo = dir.filePath("fifo");
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!LibraryFile::read(fifo)); // would block forever if opened
        const QString huge = dir.filePath("huge.jpg");
        {
            QFile file(huge);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // One byte above the limit. Growing the file by resize needs no buffer of that size.
            QVERIFY(file.resize(LibraryFile::defaultMaxBytes + 1)); // sparse
        }
        QVERIFY(!LibraryFile::read(huge));
        // The temporary QFile closes at the end of the statement and leaves a file of zero bytes
        // behind.
        QFile(dir.filePath("empty.jpg")).open(QIODevice::WriteOnly);
        // An empty file is read successfully: the optional holds an empty array, unlike the
        // nullopt for the refused paths above.
        QCOMPARE(LibraryFile::read(dir.filePath("empty.jpg")), std::optional(QByteArray())); // no cover for the loader
    }

    void noCoverNoExtraction()
    {
        ArtworkLoader loader;
        int extractions = 0;
        // Returns a colour, so an extraction run by mistake would fail the result checks as well
        // as the count.
        const auto extract = [&extractions](const QByteArray &) {
            ++extractions;
            return std::optional<AmbientColor>(AmbientColor{1, 1, 1});
        };
        Track none;
        none.id = "1";
        QVERIFY(!ambientColor(loader, none, extract).result());
        // A path is set here but no file exists, which must count the same as having no artwork at
        // all.
        QVERIFY(!ambientColor(loader, withArtwork("/no/such/cover.jpg"), extract).result());
        QCOMPARE(extractions, 0);
    }

    void extractsOffTheCallingThread()
    {
        QTemporaryDir dir;
        const QString cover = dir.filePath("cover.png");
        {
            QFile file(cover);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(png(QColor(200, 30, 40)));
        }
        ArtworkLoader loader;
        QThread *caller = QThread::currentThread();
        // Starts as the caller, so the last check also fails if the lambda does not run. The
        // worker writes it through a reference; result() waits for the worker before the test
        // reads it.
        QThread *ranOn = caller;
        auto future = ambientColor(loader, withArtwork(cover), [&ranOn](const QByteArray &bytes) {
            ranOn = QThread::currentThread();
            return std::optional<AmbientColor>(bytes.isEmpty() ? AmbientColor{} : AmbientColor{0.5, 0.5, 0.5});
        });
        QCOMPARE(future.result(), (std::optional<AmbientColor>(AmbientColor{0.5, 0.5, 0.5})));
        QVERIFY(ranOn != caller);

        // The real extraction finds the cover's red.
        const auto colour = ambientColor(loader, withArtwork(cover)).result();
        QVERIFY(colour);
        // 200/255 is about 0.78 and 30/255 about 0.12, so the bounds leave some room around the
        // cover's colour.
        QVERIFY(colour->red > 0.7 && colour->green < 0.2);
    }
};

QTEST_MAIN(TestTrackAmbientColor)
#include "tst_trackambientcolor.moc"
