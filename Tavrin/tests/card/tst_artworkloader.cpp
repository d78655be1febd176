/*
 * Checks where a track's cover comes from and when it is read again. Fake supplies in-memory
 * readers with counters, so a test can prove whether a request went to a source or was answered
 * from the cache; other tests use the loader's own readers on real files made by ffmpeg. Entries
 * are keyed by track ID and artwork path, so a new path is a separate entry, while a file
 * rewritten at the same path needs an invalidate. Requests return futures, and result() blocks
 * until the read is done.
 */
#include "ArtworkLoader.h"
#include "EmbeddedArtwork.h"
#include "ImagePixelEdge.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSemaphore>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <atomic>

namespace {

QByteArray encoded(int edge, const char *format)
{
    QImage image(edge, edge, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A short silent audio file with `cover` embedded as its picture, made by ffmpeg.
QString audioWithCover(const QTemporaryDir &dir, const QString &name, const QString &cover)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty())
        qFatal("ffmpeg is installed by the install step");
    const QString out = dir.filePath(name);
    // Input 0 is endless silence, cut to 0.2 s by -t, without which ffmpeg would not stop; input 1
    // is the cover. Copying the video stream keeps the image bytes as they were, which lets
    // embeddedCovers compare them exactly, and attached_pic marks the stream as a cover.
    QStringList args{
        "-v",  "error", "-f",  "lavfi", "-i",   "anullsrc=r=44100:cl=mono", "-i",          cover, "-t", "0.2", "-map",
        "0:a", "-map",  "1:v", "-c:v",  "copy", "-disposition:v",           "attached_pic"};
    // The extension picks the audio codec, and with it how the cover is embedded; names other than
    // .mp3 and .m4a are treated as FLAC.
    if (name.endsWith(QLatin1String(".mp3")))
        args << "-c:a"
             << "libmp3lame"
             << "-id3v2_version"
             << "3";
    else if (name.endsWith(QLatin1String(".m4a")))
        args << "-c:a"
             << "aac";
    else
        args << "-c:a"
             << "flac";
    args << out;
    if (QProcess::execute(ffmpeg, args) != 0)
        qFatal("ffmpeg could not write %s", qPrintable(out));
    return out;
}

struct Fake {
    // Shared with the lambdas that readers() hands out, so the test sees the counts the loader
    // causes; atomic because a read may run on another thread.
    std::shared_ptr<std::atomic<int>> fileReads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> embeddedReads = std::make_shared<std::atomic<int>>(0);
    QHash<QString, QByteArray> files;    // artwork files by path
    QHash<QString, QByteArray> pictures; // embedded pictures by audio path

    ArtworkLoader::Readers readers() const
    {
        // The lambdas take copies of both tables, so files and pictures must be filled before
        // readers() is called; later changes do not reach the loader. An unknown path gives no
        // value, while a known one with empty content gives an empty array, and the loader has to
        // fall through in both cases.
        return {[reads = fileReads, files = files](const QString &p) -> ArtworkLoader::Bytes {
                    ++*reads;
                    return files.contains(p) ? std::optional(files.value(p)) : std::nullopt;
                },
                [reads = embeddedReads, pictures = pictures](const QString &p) -> ArtworkLoader::Bytes {
                    ++*reads;
                    return pictures.contains(p) ? std::optional(pictures.value(p)) : std::nullopt;
                }};
    }
};

Track track(const QString &id, std::optional<QString> artworkPath,
            const QString &location = QStringLiteral("/music/a.mp3"))
{
    Track t;
    t.id = id;
    t.artworkPath = std::move(artworkPath);
    t.location = location;
    return t;
}

} // namespace

class TestArtworkLoader : public QObject
{
    Q_OBJECT

private slots:
    void cacheKeyAndCandidates_data();
    void cacheKeyAndCandidates();
    void artworkFileThenEmbeddedPicture();
    void missesAreRememberedUntilInvalidatedOrCleared();
    void readUnderWayIsSharedAndDroppedByInvalidate();
    void embeddedCovers_data();
    void embeddedCovers();
    void firstNonEmptyPictureWins();
    void pixelEdge();
    void imagePixelEdgeReadsTheHeader_data();
    void imagePixelEdgeReadsTheHeader();
};

void TestArtworkLoader::cacheKeyAndCandidates_data()
{
    QTest::addColumn<Track>("track");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("candidate");

    QTest::newRow("no artwork path") << track("1", std::nullopt) << "1|" << true;
    QTest::newRow("artwork path") << track("1", "/art/x.jpg") << "1|/art/x.jpg" << true;
    // Rows copy the track, so one object can be altered from row to row. Types 19 and 20 rule out
    // a local file even with an absolute location.
    Track streaming = track("2", std::nullopt);
    streaming.fileType = 19;
    QTest::newRow("streaming 19") << streaming << "2|" << false;
    streaming.fileType = 20;
    QTest::newRow("streaming 20") << streaming << "2|" << false;
    streaming.fileType = 1;
    QTest::newRow("mp3 type") << streaming << "2|" << true;
    Track gone = track("3", std::nullopt);
    gone.hasLocalFile = false;
    QTest::newRow("known missing") << gone << "3|" << false;
    QTest::newRow("relative location") << track("4", std::nullopt, "music/a.mp3") << "4|" << false;
}

void TestArtworkLoader::cacheKeyAndCandidates()
{
    QFETCH(Track, track);
    QFETCH(QString, key);
    QFETCH(bool, candidate);
    QCOMPARE(ArtworkLoader::cacheKey(track), key);
    QCOMPARE(ArtworkLoader::isLocalFileCandidate(track), candidate);
}

void TestArtworkLoader::artworkFileThenEmbeddedPicture()
{
    Fake fake;
    fake.files = {{"/art/empty.jpg", QByteArray()}, {"/art/cover.jpg", "file"}};
    fake.pictures = {{"/music/a.mp3", "embedded"}};
    ArtworkLoader loader(fake.readers());

    // An empty artwork file falls through to the embedded picture, which is cached.
    const Track a = track("a", "/art/empty.jpg");
    QCOMPARE(loader.artworkData(a).result(), std::optional<QByteArray>("embedded"));
    QVERIFY(loader.isCached("a|/art/empty.jpg"));
    QCOMPARE(loader.artworkData(a).result(), std::optional<QByteArray>("embedded"));
    // Two requests, but one read of each source: the first found the artwork file empty and went
    // on to the audio file, the second was a hit.
    QCOMPARE(*fake.fileReads, 1);
    QCOMPARE(*fake.embeddedReads, 1);

    // The artwork file wins when it has bytes; a new path is a new key.
    const Track moved = track("a", "/art/cover.jpg");
    QCOMPARE(loader.artworkData(moved).result(), std::optional<QByteArray>("file"));
    QCOMPARE(*fake.embeddedReads, 1);
    // Both keys stay listed under the track; invalidate() is given only the track ID, not a key.
    QCOMPARE(loader.keysByTrack().value("a"), (QSet<QString>{"a|/art/empty.jpg", "a|/art/cover.jpg"}));
}

void TestArtworkLoader::missesAreRememberedUntilInvalidatedOrCleared()
{
    Fake fake;
    ArtworkLoader loader(fake.readers());
    Track streaming = track("s", "/art/nowhere.jpg");
    streaming.fileType = 19;
    const Track other = track("o", std::nullopt);

    QVERIFY(!loader.artworkData(streaming).result());
    // The artwork file is tried even for a streaming track; only the embedded lookup is left out.
    QCOMPARE(*fake.fileReads, 1);
    QCOMPARE(*fake.embeddedReads, 0); // never opens a streaming track's "file"
    QVERIFY(!loader.artworkData(other).result());
    QCOMPARE(*fake.embeddedReads, 1);
    QCOMPARE(loader.missingArtworkKeys(), (QSet<QString>{"s|/art/nowhere.jpg", "o|"}));

    QVERIFY(!loader.artworkData(streaming).result());
    QVERIFY(!loader.artworkData(other).result());
    // Still one file read for "s" and one embedded read for "o": the repeats were answered from
    // the remembered misses.
    QCOMPARE(*fake.fileReads + *fake.embeddedReads, 2);

    loader.invalidate("s");
    loader.invalidate("unknown");
    QCOMPARE(loader.missingArtworkKeys(), QSet<QString>{"o|"});
    QVERIFY(!loader.artworkData(streaming).result());
    QVERIFY(!loader.artworkData(other).result());
    // Only "s" is read again, 1 + 1 = 2; the miss of "o" outlived the invalidate of another track,
    // and the unknown ID changed nothing.
    QCOMPARE(*fake.fileReads, 2);
    QCOMPARE(*fake.embeddedReads, 1);

    loader.clear();
    QVERIFY(loader.keysByTrack().isEmpty());
    QVERIFY(!loader.artworkData(streaming).result());
    QVERIFY(!loader.artworkData(other).result());
    QCOMPARE(*fake.fileReads, 3);
    QCOMPARE(*fake.embeddedReads, 2);
}

void TestArtworkLoader::readUnderWayIsSharedAndDroppedByInvalidate()
{
    auto gate = std::make_shared<QSemaphore>();
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto content = std::make_shared<QByteArray>("old cover");
    // The semaphore starts with no permits, so a read hangs in acquire() until the test releases
    // one. This holds the read open while invalidate() or clear() is called, without relying on
    // timing.
    ArtworkLoader loader({[gate, reads, content](const QString &) -> ArtworkLoader::Bytes {
                              ++*reads;
                              gate->acquire();
                              return *content;
                          },
                          [](const QString &) -> ArtworkLoader::Bytes { return std::nullopt; }});
    const Track t = track("t", "/art/same.jpg");

    auto first = loader.artworkData(t);
    auto second = loader.artworkData(t);
    loader.invalidate("t"); // the cover was rewritten at the same path
    // One permit serves both futures, because they share one read; a second read would find none
    // left and block.
    gate->release();
    // Callers already waiting still get what was read, but the result is not stored, so the old
    // cover cannot hide the new one.
    QCOMPARE(first.result(), std::optional<QByteArray>("old cover"));
    QCOMPARE(second.result(), first.result());
    QCOMPARE(*reads, 1);
    QVERIFY(!loader.isCached("t|/art/same.jpg"));

    *content = "new cover";
    auto again = loader.artworkData(t);
    gate->release();
    QCOMPARE(again.result(), std::optional<QByteArray>("new cover"));
    QCOMPARE(*reads, 2);
    QVERIFY(loader.isCached("t|/art/same.jpg"));

    // A clear drops a read under way in the same way.
    loader.invalidate("t");
    auto cleared = loader.artworkData(t);
    loader.clear();
    gate->release();
    cleared.waitForFinished();
    // Neither cached nor noted as missing: the abandoned read leaves no trace after the clear.
    QVERIFY(!loader.isCached("t|/art/same.jpg"));
    QVERIFY(loader.missingArtworkKeys().isEmpty());
}

void TestArtworkLoader::embeddedCovers_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("MP3, ID3v2 APIC") << "cover.mp3";
    QTest::newRow("M4A, covr") << "cover.m4a";
    QTest::newRow("FLAC, picture block") << "cover.flac";
}

void TestArtworkLoader::embeddedCovers()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QByteArray jpeg = encoded(64, "JPEG");
    QVERIFY(writeFile(dir.filePath("cover.jpg"), jpeg));
    const QString audio = audioWithCover(dir, name, dir.filePath("cover.jpg"));
    QCOMPARE(EmbeddedArtwork::read(audio), std::optional(jpeg));

    ArtworkLoader loader;
    // none.jpg does not exist, so the loader's own readers fall through to the audio file.
    QCOMPARE(loader.artworkData(track("e", dir.filePath("none.jpg"), audio)).result(), std::optional(jpeg));
}

void TestArtworkLoader::firstNonEmptyPictureWins()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("cover.jpg"), encoded(16, "JPEG")));
    const QString audio = audioWithCover(dir, "two.mp3", dir.filePath("cover.jpg"));
    {
        TagLib::MPEG::File file(QFile::encodeName(audio).constData());
        TagLib::ID3v2::Tag *tag = file.ID3v2Tag(true);
        // Takes out the cover ffmpeg wrote, leaving just the two frames added below: an empty one
        // first, then one with 6 bytes.
        tag->removeFrames("APIC");
        auto *empty = new TagLib::ID3v2::AttachedPictureFrame;
        auto *second = new TagLib::ID3v2::AttachedPictureFrame;
        second->setPicture(TagLib::ByteVector("second", 6));
        // The tag owns the frames from here on and deletes them; the test must not. The enclosing
        // block then closes the file before it is read.
        tag->addFrame(empty);
        tag->addFrame(second);
        QVERIFY(file.save(TagLib::MPEG::File::ID3v2));
    }
    QCOMPARE(EmbeddedArtwork::read(audio), std::optional<QByteArray>("second"));

    // Neither a folder nor a FIFO is opened as audio.
    QVERIFY(!EmbeddedArtwork::read(dir.path()));
    QVERIFY(!EmbeddedArtwork::read(dir.filePath("missing.mp3")));
}

void TestArtworkLoader::pixelEdge()
{
    QTemporaryDir dir;
    QVERIFY(writeFile(dir.filePath("small.png"), encoded(500, "PNG")));
    QVERIFY(writeFile(dir.filePath("big.jpg"), encoded(1400, "JPEG")));
    const QString audio = audioWithCover(dir, "big.mp3", dir.filePath("big.jpg"));

    ArtworkLoader loader;
    // The edge reported is 1400, from the embedded picture, although artworkData() still returns
    // the 500-pixel artwork file. Without an audio file the edge is 500, and without either there
    // is none.
    QCOMPARE(loader.artworkPixelEdge(track("p", dir.filePath("small.png"), audio)).result(), std::optional(1400));
    QCOMPARE(loader.artworkData(track("p", dir.filePath("small.png"), audio)).result()->size(),
             QFile(dir.filePath("small.png")).size());
    QCOMPARE(loader.artworkPixelEdge(track("q", dir.filePath("small.png"), dir.filePath("none.mp3"))).result(),
             std::optional(500));
    QCOMPARE(loader.artworkPixelEdge(track("n", std::nullopt, dir.filePath("none.mp3"))).result(), std::nullopt);
}

void TestArtworkLoader::imagePixelEdgeReadsTheHeader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::optional<int>>("edge");
    QImage wide(300, 120, QImage::Format_RGB32);
    wide.fill(Qt::black);
    QByteArray wideBytes;
    QBuffer buffer(&wideBytes);
    buffer.open(QIODevice::WriteOnly);
    wide.save(&buffer, "PNG");
    QTest::newRow("PNG 500") << encoded(500, "PNG") << std::optional(500);
    // The longer side counts: 300 by 120 gives 300.
    QTest::newRow("wide PNG") << wideBytes << std::optional(300);
    QTest::newRow("JPEG 1400") << encoded(1400, "JPEG") << std::optional(1400);
    // Bytes that are no image, or none at all, give no value instead of 0.
    QTest::newRow("not an image") << QByteArray("hello") << std::optional<int>();
    QTest::newRow("empty") << QByteArray() << std::optional<int>();
}

void TestArtworkLoader::imagePixelEdgeReadsTheHeader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::optional<int>, edge);
    QCOMPARE(imagePixelEdge(bytes), edge);
}

QTEST_MAIN(TestArtworkLoader)
#include "tst_artworkloader.moc"
