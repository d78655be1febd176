// Texts of the review cards and rows, and the removal row's file size read.
#include "RemovalFileSize.h"
#include "ReviewCardCopy.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

// Two tables pin wording that comes straight from ReviewCardCopy, and three further tests drive
// RemovalFileSize through setPath, setActive and a replaceable stat function. That function is set
// on the class rather than on an object, so it outlasts the test that installs it. The reads
// finish on pool threads and their results need the event loop, which is why the size tests wait
// or process events before they compare.
class TestReviewCardCopy : public QObject
{
    Q_OBJECT

private slots:
    void texts_data()
    {
        // The text under test is computed while the table is being built, so one compare body can
        // serve functions with different parameters.
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        using namespace ReviewCardCopy;
        QTest::newRow("one change") << changeCountText(1) << "1 change";
        // Zero takes the plural, like four; the singular is for one alone.
        QTest::newRow("no changes") << changeCountText(0) << "0 changes";
        QTest::newRow("four changes") << changeCountText(4) << "4 changes";
        QTest::newRow("one track") << trackCountText(1) << "1 track";
        QTest::newRow("five tracks") << trackCountText(5) << "5 tracks";
        // For one change the title drops the number and uses the singular possessive, with a
        // typographic apostrophe.
        QTest::newRow("discard one") << discardTrackTitle(1) << QString::fromUtf8("Discard This Track\u2019s Change");
        QTest::newRow("discard three") << discardTrackTitle(3) << "Discard All 3 Changes for This Track";
        // An empty artist takes its comma with it, so the name goes straight on to the count.
        QTest::newRow("label without artist") << trackHeaderAccessibleName("Intro", "", 2) << "Intro, 2 changes";
        QTest::newRow("label with artist") << trackHeaderAccessibleName("Intro", "Moby", 1) << "Intro, Moby, 1 change";
        QTest::newRow("library label") << libraryHeaderAccessibleName(3) << "Library changes, 3";
        QTest::newRow("symbol unwanted") << removalSymbol("unwanted") << "trash";
        // An empty reason shares the trash symbol with "unwanted".
        QTest::newRow("symbol none") << removalSymbol("") << "trash";
        QTest::newRow("symbol defective") << removalSymbol("defective") << "exclamationmark.triangle";
        QTest::newRow("symbol duplicate") << removalSymbol("duplicate") << "doc.on.doc";
    }
    void texts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void removalDetail_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("otherChanges");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("hasLocalFile");
        QTest::addColumn<QString>("sizeText");
        QTest::addColumn<QString>("expected");
        const QString longPath = "/Music/Sets/Set/track.mp3";
        // All four parts are present: capitalised reason, other changes, the last two path pieces
        // behind an ellipsis, then the size, joined by middle dots.
        QTest::newRow("everything") << "defective" << 1 << longPath << true << "4.2 MB"
                                    << QString::fromUtf8("Defective · 1 more change · …/Set/track.mp3 · 4.2 MB");
        // An empty size text means the part is left out, with no separator left at the end.
        QTest::newRow("size not yet known") << "unwanted" << 3 << longPath << true << ""
                                            << QString::fromUtf8("Unwanted · 3 more changes · …/Set/track.mp3");
        // An empty reason and zero other changes leave nothing in front of the path.
        QTest::newRow("no reason, no others")
            << "" << 0 << longPath << true << "" << QString::fromUtf8("…/Set/track.mp3");
        // The path has just two pieces, so nothing is cut and it keeps its leading slash instead
        // of an ellipsis.
        QTest::newRow("short path unchanged")
            << "" << 2 << "/Set/track.mp3" << true << "" << QString::fromUtf8("2 more changes · /Set/track.mp3");
        // A path without a local file ends in "File not found", even though a size text is passed
        // in.
        QTest::newRow("missing file ignores size") << "duplicate" << 0 << longPath << false << "4.2 MB"
                                                   << QString::fromUtf8("Duplicate · …/Set/track.mp3 · File not found");
        // With no path at all the row speaks of streaming, not of a file that was not found.
        QTest::newRow("streaming") << "unwanted" << 0 << "" << false << ""
                                   << QString::fromUtf8("Unwanted · Streaming, no file");
    }
    void removalDetail()
    {
        QFETCH(QString, reason);
        QFETCH(int, otherChanges);
        QFETCH(QString, path);
        QFETCH(bool, hasLocalFile);
        QFETCH(QString, sizeText);
        QFETCH(QString, expected);
        QCOMPARE(ReviewCardCopy::removalDetail(reason, otherChanges, path, hasLocalFile, sizeText), expected);
    }

    // No read while inactive or without a path; a size arrives as text.
    void fileSizeReadsOnlyWhenAsked()
    {
        QStringList asked;
        QMutex mutex;
        // The function can run on a pool thread, hence the lock around the list it appends to.
        RemovalFileSize::setStat([&](const QString &path) -> std::optional<qint64> {
            QMutexLocker lock(&mutex);
            asked.append(path);
            // Sizes use decimal units: 4,200,000 bytes divided by 1,000,000 gives "4.2 MB".
            return 4'200'000;
        });
        RemovalFileSize size;
        size.setPath("/Music/a.mp3");
        // Queued work gets a chance to run first, so a count of 0 means that setting the path
        // alone starts no read.
        QCoreApplication::processEvents();
        QCOMPARE(size.readCount(), 0);
        // The path is already there, so activation by itself has to start the read.
        size.setActive(true);
        QTRY_COMPARE(size.sizeText(), QStringLiteral("4.2 MB"));
        QCOMPARE(size.readCount(), 1);
        QCOMPARE(asked, QStringList{"/Music/a.mp3"});
        // The object is made inactive before the path is cleared. The text must be empty at once,
        // without a turn of the event loop, and activating with an empty path must leave the count
        // at 1.
        size.setActive(false);
        size.setPath(QString());
        QVERIFY(size.sizeText().isEmpty());
        size.setActive(true);
        QCoreApplication::processEvents();
        QCOMPARE(size.readCount(), 1);
        // The lambda refers to local variables, so it is taken out before they go.
        RemovalFileSize::setStat({});
    }

    // A new path clears the size; the older path's late result is dropped.
    void fileSizeDropsOlderPath()
    {
        // It starts at zero, so the read of /old.mp3 blocks until the release below. The new read
        // must run meanwhile, which takes a second pool thread.
        QSemaphore releaseOld;
        RemovalFileSize::setStat([&](const QString &path) -> std::optional<qint64> {
            if (path == u"/old.mp3") {
                releaseOld.acquire();
                return 9'000'000;
            }
            return 2'000;
        });
        RemovalFileSize size;
        size.setActive(true);
        size.setPath("/old.mp3");
        // The old read is still blocked here, so readCount goes up without waiting for a read to
        // finish. Waiting for 1 makes sure the old request is under way before the path changes.
        QTRY_COMPARE(size.readCount(), 1);
        // Created after the old path was set, the spy sees only what the path change and the two
        // results cause.
        QSignalSpy changes(&size, &RemovalFileSize::sizeTextChanged);
        size.setPath("/new.mp3");
        QTRY_COMPARE(size.sizeText(), QStringLiteral("2 KB"));
        // The order matters: let the old read go, wait for the pool, then deliver its queued
        // result. Without the last two steps the check could pass merely because the late result
        // had not arrived yet.
        releaseOld.release();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(size.sizeText(), QStringLiteral("2 KB"));
        // The one signal is the step from empty to "2 KB"; neither clearing an already empty text
        // nor the dropped result adds another.
        QCOMPARE(changes.count(), 1);
        RemovalFileSize::setStat({});
    }

    // An unreadable file leaves the size out, without a message.
    void fileSizeOfMissingFile()
    {
        RemovalFileSize size;
        size.setActive(true);
        size.setPath(QDir::temp().filePath("tavrin-no-such-file.mp3"));
        // A count of 1 shows that a read was attempted, so the empty text at the end comes from
        // its failure and not from a read that never began.
        QTRY_COMPARE(size.readCount(), 1);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(size.sizeText().isEmpty());
    }
};

// A QCoreApplication is enough for the event loop these tests need. The moc output is included
// below because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestReviewCardCopy)
#include "tst_reviewcardcopy.moc"
