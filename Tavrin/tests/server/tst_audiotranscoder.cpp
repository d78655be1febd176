// The audio transcoder: cache names, the 500 MiB limit on sparse files, the
// prune rules, the cap of two conversions, stop, and a real ffmpeg run.
#include "AudioTranscoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <utime.h>

namespace {

// Resizing a new file sets its length without writing data, so files of hundreds of MiB take
// almost no room where the file system supports holes. A failed QVERIFY leaves only this helper:
// the calling test records the failure and goes on.
void makeSparse(const QString &path, qint64 size, qint64 mtime)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QVERIFY(f.resize(size));
    f.close();
    // The times are set by path after the close, in seconds since 1970, because resizing stamps
    // the file with the current time.
    const utimbuf t{time_t(mtime), time_t(mtime)};
    ::utime(QFile::encodeName(path).constData(), &t);
}

// An encoder script that notes its start and end in a log and runs for a moment.
QString slowEncoder(const QTemporaryDir &dir)
{
    const QString path = dir.filePath("slow-ffmpeg");
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    // The loop leaves the last argument in $last, which is the output path, and the "file:" prefix
    // is cut off before writing. "end" is logged before the output is made, so a conversion's slot
    // cannot be free before its "end" line is in the log.
    script.write(QStringLiteral("#!/bin/sh\nfor a; do last=\"$a\"; done\necho start >> '%1'\n"
                                "sleep 0.3\necho end >> '%1'\nhead -c 10 /dev/zero > \"${last#file:}\"\n")
                     .arg(dir.filePath("log"))
                     .toUtf8());
    script.close();
    // Without the execute bit the script could not be started as a program.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

// Tests that need a transcoder build their own in a temporary directory, so no cache, log or run
// count passes from one to the next. The static functions are tested without an object.
class TestAudioTranscoder : public QObject
{
    Q_OBJECT

private slots:
    void cacheNames_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("msecs"); // -1: unreadable
        QTest::addColumn<QString>("name"); // empty: none
        // The time ends up in whole seconds: 12500 ms gives 12.
        QTest::newRow("plain") << "4711" << qint64(12500) << "4711-96-12.m4a";
        QTest::newRow("no date") << "4711" << qint64(-1) << "4711-96--62135769600.m4a";
        QTest::newRow("underscore") << "a_B9" << qint64(0) << "a_B9-96-0.m4a";
        QTest::newRow("slash") << "../x" << qint64(0) << "";
        QTest::newRow("dot") << "4711.m4a" << qint64(0) << "";
        QTest::newRow("empty") << "" << qint64(0) << "";
    }
    void cacheNames()
    {
        QFETCH(QString, id);
        QFETCH(qint64, msecs);
        QFETCH(QString, name);
        // The -1 in the table stands for a missing date, while 0 is a real one and must give "-0".
        const auto date = msecs < 0 ? std::nullopt : std::optional(QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC));
        // A missing name is compared as an empty string, so the rows with an empty name expect the
        // ID to be refused.
        QCOMPARE(AudioTranscoder::cacheName(id, 96, date).value_or(QString()), name);
    }

    void unusableIDIsNeverTranscoded()
    {
        QTemporaryDir dir;
        AudioTranscoder t(dir.filePath("audio-cache"), AudioEncoder{slowEncoder(dir)});
        const auto result = t.transcode(dir.filePath("x.mp3"), "../../evil", 96);
        // Checked before result(), which would block on an unfinished future: a refusal must be
        // there as soon as transcode() returns.
        QVERIFY(result.isFinished());
        QVERIFY(!result.result().path);
        QCOMPARE(t.encoderRuns(), 0);
    }

    void sizeLimitDeletesTheOldestFirst()
    {
        QTemporaryDir dir;
        const qint64 mib = 1024 * 1024;
        // The finished files add up to 600 MiB. Deleting the one with mtime 1000 leaves 400, under
        // the limit, so the other two stay. The temporary file is the oldest of all but is neither
        // deleted nor counted: with its 400 MiB in the sum, more tracks would have to go.
        makeSparse(dir.filePath("1-96-1.m4a"), 200 * mib, 1000);
        makeSparse(dir.filePath("2-96-1.m4a"), 200 * mib, 3000);
        makeSparse(dir.filePath("3-96-1.m4a"), 200 * mib, 2000);
        makeSparse(dir.filePath("4-96-1.m4a") + AudioTranscoder::tempSuffix(), 400 * mib, 0);
        AudioTranscoder::enforceSizeLimit(dir.path());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{"2-96-1.m4a", "3-96-1.m4a", "4-96-1.m4a" + AudioTranscoder::tempSuffix()}));
        // Exactly at the limit nothing goes.
        makeSparse(dir.filePath("5"), AudioTranscoder::sizeLimit - 400 * mib, 0);
        // The two tracks hold 400 MiB and "5" fills the rest. With mtime 0 it would be the first
        // to go if reaching the limit were enough.
        AudioTranscoder::enforceSizeLimit(dir.path());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 4);
    }

    void pruneKeepsServedAndPrefetchedTracks()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("audio-cache");
        QDir().mkpath(folder);
        for (const QString &name : QStringList{"1-96-5.m4a", "1-192-5.m4a", "2-96-5.m4a", "3-96-5.m4a", "7-96-5.m4a",
                                               "nodash", QString("9-96-5.m4a") + AudioTranscoder::tempSuffix()})
            makeSparse(folder + "/" + name, 10, 0);
        AudioTranscoder t(folder, AudioEncoder{slowEncoder(dir)});
        // No keep set: nothing is deleted.
        t.enqueuePrefetch({});
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 7);
        // Serving fills the keep set, so the same empty prefetch that deleted nothing above now
        // prunes.
        t.noteServed("1");
        t.noteServed("3");
        t.noteServed("1"); // moves to the end
        QCOMPARE(t.servedHistory(), (QStringList{"3", "1"}));
        t.enqueuePrefetch({});
        // Only the files of 2 and 7 go. ID 1 keeps both of its files, whatever the second number,
        // and names without a dash or with the temporary suffix are left alone.
        QCOMPARE(QDir(folder).entryList(QDir::Files),
                 (QStringList{"1-192-5.m4a", "1-96-5.m4a", "3-96-5.m4a",
                              QString("9-96-5.m4a") + AudioTranscoder::tempSuffix(), "nodash"}));
        // The history would be 3, 1, 100 to 110, which is 13 entries. The cap of 10 drops the
        // oldest three, so 101 comes first.
        for (int i = 0; i < 11; ++i)
            t.noteServed(QString::number(100 + i));
        QCOMPARE(t.servedHistory().size(), 10);
        QCOMPARE(t.servedHistory().first(), QStringLiteral("101"));
    }

    void atMostTwoConversionsAtOnce()
    {
        QTemporaryDir dir;
        QFile src(dir.filePath("a.wav"));
        QVERIFY(src.open(QIODevice::WriteOnly));
        src.write("x");
        src.close();
        AudioTranscoder t(dir.filePath("audio-cache"), AudioEncoder{slowEncoder(dir)});
        // Five different IDs share one source, so no conversion can stand in for another and five
        // runs are expected. The script never reads the source.
        t.enqueuePrefetch({{"p1", src.fileName(), 96}, {"p2", src.fileName(), 96}});
        QList<QFuture<AudioTranscoder::Result>> futures;
        for (const char *id : {"a", "b", "c"})
            futures << t.transcode(src.fileName(), id, 192);
        for (auto &f : futures) {
            f.waitForFinished();
            QVERIFY(f.result().path);
        }
        // The prefetches hand out no futures here, so their end has to be polled before the runs
        // and the log are read.
        QTRY_VERIFY(t.prefetchIdle());
        QCOMPARE(t.encoderRuns(), 5);
        QFile log(dir.filePath("log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Each start adds one and each end takes one away; the peak is the number that overlapped.
        // The test fails on a peak of 3, and also on 1, when nothing ran in parallel.
        int running = 0, most = 0;
        for (const QByteArray &line : log.readAll().split('\n')) {
            running += line == "start" ? 1 : line == "end" ? -1 : 0;
            most = std::max(most, running);
        }
        QCOMPARE(most, AudioTranscoder::maxConversions);
    }

    void stopKillsRunningConversions()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("hang-ffmpeg");
        QFile script(path);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script never ends by itself, so the future below can finish only if stop() ends the
        // conversion.
        script.write(QStringLiteral("#!/bin/sh\necho started > '%1'\nwhile :; do sleep 1; done\n")
                         .arg(dir.filePath("started"))
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        AudioTranscoder t(dir.filePath("audio-cache"), AudioEncoder{path});
        auto f = t.transcode(dir.filePath("a.wav"), "a", 96);
        // Waits until the script really runs; otherwise stop() might meet a conversion that has
        // not started.
        QTRY_VERIFY(QFile::exists(dir.filePath("started")));
        t.stop();
        f.waitForFinished();
        QVERIFY(!f.result().path);
        // No file may stay behind, not even a temporary one.
        QVERIFY(QDir(dir.filePath("audio-cache")).entryList(QDir::Files).isEmpty());
    }

    void realFFmpegMakesAAC()
    {
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
        if (ffmpeg.isEmpty() || ffprobe.isEmpty())
            QSKIP("ffmpeg and ffprobe are not installed");
        QTemporaryDir dir;
        const QString tone = dir.filePath("tone -i x.wav"); // a name that looks like options stays a file
        QProcess make;
        // The arguments go as a list, with no shell to split the name at its spaces, and "file:"
        // makes ffmpeg take the rest as a path.
        make.start(ffmpeg, {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=2",
                            "file:" + tone});
        QVERIFY(make.waitForFinished(30000) && make.exitCode() == 0);
        AudioTranscoder t(dir.filePath("audio-cache"));
        auto f = t.transcode(tone, "42", 96);
        f.waitForFinished();
        QVERIFY2(f.result().path, qPrintable(f.result().error));
        // Only the start of the name is compared, since the last part depends on the date.
        QVERIFY(f.result().path->startsWith(dir.filePath("audio-cache") + "/42-96-"));
        QProcess probe;
        // These options make ffprobe print the bare codec name of the first audio stream, with no
        // key or section lines.
        probe.start(ffprobe, {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=codec_name", "-of",
                              "default=nw=1:nk=1", *f.result().path});
        QVERIFY(probe.waitForFinished(30000));
        QCOMPARE(probe.readAllStandardOutput().trimmed(), QByteArray("aac"));
    }
};

// A QCoreApplication is enough here: the tests need an event loop but no display.
QTEST_GUILESS_MAIN(TestAudioTranscoder)
#include "tst_audiotranscoder.moc"
