/*
 * Drives PlayerController through loading, pausing, seeking, ending, failing and stopping. Most
 * tests use Rig, whose FakeAudioEngine records calls and seeks and answers with a length only when
 * told, so the state before and after the real length is known can be checked apart. playTo() sets
 * the engine's position and runs one observation, which brings it into the controller's time. The
 * last two tests use the real QtAudioEngine on files made by ffmpeg and need an audio output. The
 * length signal carries the source URL, and a length of 0 means the file cannot be played.
 */
#include "FakeAudioEngine.h"
#include "PlayerController.h"
#include "QtAudioEngine.h"

#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The factory captures this, and the members it writes are declared before player so that they
// exist when it runs and outlive it.
struct Rig {
    QTemporaryDir dir;
    // Owned by the player; null until the factory runs, which happens at the first toggle that
    // gets as far as loading a file. Tests must not touch it before that.
    FakeAudioEngine *engine = nullptr;
    int enginesMade = 0;
    PlayerController player{[this] {
        ++enginesMade;
        auto e = std::make_unique<FakeAudioEngine>();
        engine = e.get();
        return e;
    }};

    // lengthSeconds is the library's idea of the length, which the engine may later correct. The
    // file is created empty, since the controller looks for it but the fake does not decode it;
    // onDisk = false gives a path with no file behind it.
    Track track(const QString &id, std::optional<int> lengthSeconds = std::nullopt, bool onDisk = true)
    {
        Track t;
        t.id = id;
        t.location = dir.filePath(id + QStringLiteral(".mp3"));
        t.lengthSeconds = lengthSeconds;
        if (onDisk) {
            QFile f(t.location);
            if (!f.open(QIODevice::WriteOnly))
                qFatal("cannot write %s", qPrintable(t.location));
        }
        return t;
    }

    // Playback has reached `seconds` as the periodic observer sees it.
    void playTo(double seconds)
    {
        // Calls observeTime() directly in place of waiting for a timer, so the tests do not depend
        // on the clock.
        engine->positionMs = qint64(seconds * 1000);
        player.observeTime();
    }
};

} // namespace

// The test runner gives this test a silent sound server (TAVRIN_TEST_AUDIO):
// there a missing output is a fault of the set-up, not a reason to skip.
#define NEED_AUDIO_OUTPUT()                                                                                            \
    do {                                                                                                               \
        if (QMediaDevices::audioOutputs().isEmpty()) {                                                                 \
            QVERIFY2(!qEnvironmentVariableIsSet("TAVRIN_TEST_AUDIO"), "the test sound server gives no audio output");  \
            QSKIP("no audio output on this machine: the media backend cannot preroll a file");                         \
        }                                                                                                              \
    } while (false)

class TestPlayerController : public QObject
{
    Q_OBJECT

private slots:
    void togglingTheOwnerPausesAndResumesInPlace();
    void togglingAfterTheEndStartsFromZero();
    void missingFileIsNamedAndTriedAgain();
    void unplayableFileIsNamedAndReloadedOnToggle();
    void streamingTrackSaysItStreams_data();
    void streamingTrackSaysItStreams();
    void startFraction_data();
    void startFraction();
    void skip_data();
    void skip();
    void seek_data();
    void seek();
    void aLateLengthOfAnEarlierTrackChangesNothing();
    void stopResetsEverythingButArming();
    void fieldsNotifyOnlyOnChange();
    void qtEngineReportsARealLengthAndTheControllerNamesAMissingFile();
    void qtEngineStartsWhereAsked_data();
    void qtEngineStartsWhereAsked();
};

void TestPlayerController::togglingTheOwnerPausesAndResumesInPlace()
{
    Rig r;
    const Track a = r.track(QStringLiteral("a"), 300);
    r.player.togglePlayback(a, 0);
    QCOMPARE(r.player.ownerTrackID(), std::optional<QString>(QStringLiteral("a")));
    QVERIFY(r.player.isPlaying() && r.engine->playing);
    QVERIFY(r.player.isTimeObserverInstalled());
    QCOMPARE(r.engine->calls, (QStringList{"source a.mp3", "play"}));
    r.engine->answerLength(300000);
    r.playTo(42);

    // The track is already the owner, so the fraction 0.25 is ignored: this pauses, and the next
    // call resumes at 42 s with no seek.
    r.player.togglePlayback(a, 0.25);
    QVERIFY(!r.player.isPlaying() && !r.engine->playing);
    r.player.togglePlayback(a, 0.25);
    QVERIFY(r.player.isPlaying() && r.engine->playing);
    QCOMPARE(r.player.currentTime(), 42.0);
    QCOMPARE(r.engine->seeks, QList<qint64>());
    QCOMPARE(r.enginesMade, 1);
}

void TestPlayerController::togglingAfterTheEndStartsFromZero()
{
    Rig r;
    const Track a = r.track(QStringLiteral("a"));
    r.player.togglePlayback(a, 0);
    r.engine->answerLength(300000);
    r.playTo(299.97);
    // The end sets the time to the full length, 300.0, not the last observed 299.97, and keeps the
    // owner, so the next toggle can restart it from 0.
    r.engine->reachEnd();
    QVERIFY(!r.player.isPlaying());
    QCOMPARE(r.player.currentTime(), 300.0);
    QCOMPARE(r.player.ownerTrackID(), std::optional<QString>(QStringLiteral("a")));

    r.player.togglePlayback(a, 0);
    QCOMPARE(r.engine->seeks, QList<qint64>{0});
    QCOMPARE(r.player.currentTime(), 0.0);
    QVERIFY(r.player.isPlaying());
}

void TestPlayerController::missingFileIsNamedAndTriedAgain()
{
    Rig r;
    const Track gone = r.track(QStringLiteral("gone"), 300, false);
    QSignalSpy errors(&r.player, &PlayerController::lastPlaybackErrorChanged);
    r.player.togglePlayback(gone, 0.25);
    // The track becomes the owner although it cannot play, the library length of 300 s is not
    // taken over, and no engine is made, since the missing file is found first.
    QCOMPARE(r.player.ownerTrackID(), std::optional<QString>(QStringLiteral("gone")));
    QVERIFY(!r.player.isPlaying());
    QCOMPARE(r.player.duration(), 0.0);
    QCOMPARE(r.player.lastPlaybackError(), std::optional<QString>(QStringLiteral("Audio file not found: gone.mp3")));
    QCOMPARE(r.enginesMade, 0);

    // Tried again on the next toggle; it appeared meanwhile.
    QFile f(gone.location);
    QVERIFY(f.open(QIODevice::WriteOnly));
    r.player.togglePlayback(gone, 0);
    QVERIFY(!r.player.lastPlaybackError());
    QVERIFY(r.player.isPlaying());
    QCOMPARE(errors.count(), 2);
}

void TestPlayerController::unplayableFileIsNamedAndReloadedOnToggle()
{
    Rig r;
    const Track a = r.track(QStringLiteral("noise"));
    r.player.togglePlayback(a, 0);
    r.engine->answerLength(0);
    QVERIFY(!r.player.isPlaying() && !r.engine->playing);
    QCOMPARE(r.player.lastPlaybackError(),
             std::optional<QString>(QStringLiteral("Can't play this audio file: noise.mp3")));

    r.player.togglePlayback(a, 0);
    QVERIFY(!r.player.lastPlaybackError());
    QVERIFY(r.player.isPlaying());
    // A toggle on an owner with an error loads the source again; a plain resume would leave the
    // count at 1.
    QCOMPARE(r.engine->calls.count(QStringLiteral("source noise.mp3")), 2);
}

void TestPlayerController::streamingTrackSaysItStreams_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<std::optional<int>>("fileType");
    QTest::newRow("tidal") << QStringLiteral("tidal:tracks:123456") << std::optional<int>();
    QTest::newRow("soundcloud") << QStringLiteral("soundcloud:tracks:987") << std::optional<int>(20);
    // Streaming by its type, even with a file at its location.
    QTest::newRow("type 19 over a file") << QString() << std::optional<int>(19);
}

void TestPlayerController::streamingTrackSaysItStreams()
{
    QFETCH(QString, location);
    QFETCH(std::optional<int>, fileType);
    Rig r;
    Track t = r.track(QStringLiteral("stream"), 300);
    // An empty location keeps the path of the file Rig has created, so that row is recognised by
    // file type alone.
    if (!location.isEmpty())
        t.location = location;
    t.fileType = fileType;
    r.player.togglePlayback(t, 0.25);
    QCOMPARE(r.player.ownerTrackID(), std::optional<QString>(QStringLiteral("stream")));
    QVERIFY(!r.player.isPlaying());
    QCOMPARE(r.player.lastPlaybackErrorText(), PlayerController::streamingError);
    QCOMPARE(r.enginesMade, 0);
}

void TestPlayerController::startFraction_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("lengthSeconds"); // -1: absent
    QTest::addColumn<double>(
        "userPick"); // fraction picked before the real length arrives; -1: none; -2: the engine reads 0
    QTest::addColumn<qint64>("realMs");
    QTest::addColumn<QList<qint64>>("seeks");
    QTest::addColumn<double>("timeBefore");
    QTest::addColumn<double>("durationBefore");
    QTest::addColumn<double>("timeAfter");
    QTest::addColumn<double>("durationAfter");

    // Asking for the very end begins 3 s before it. The seek appears twice, once from the library
    // length at the toggle and once when the real length, here the same, arrives.
    QTest::newRow("1.0 of 300 s starts at 297 s")
        << 1.0 << 300 << -1.0 << qint64(300000) << QList<qint64>{297000, 297000} << 297.0 << 300.0 << 297.0 << 300.0;
    // With no length there is no target yet, so the seek waits: 0.25 * 200 s = 50 s.
    QTest::newRow("0.25 without a length jumps when it arrives")
        << 0.25 << -1 << -1.0 << qint64(200000) << QList<qint64>{50000} << 0.0 << 0.0 << 50.0 << 200.0;
    QTest::newRow("0.25 with length 0 likewise")
        << 0.25 << 0 << -1.0 << qint64(200000) << QList<qint64>{50000} << 0.0 << 0.0 << 50.0 << 200.0;
    // The first target is 0.25 * 200 = 50 s, the second 0.25 * 201 = 50.25 s.
    QTest::newRow("0.25 of 200 s corrected to the real 201 s")
        << 0.25 << 200 << -1.0 << qint64(201000) << QList<qint64>{50000, 50250} << 50.0 << 200.0 << 50.25 << 201.0;
    // The pick seeks to 0.5 * 200 = 100 s and cancels the pending start, so the real length
    // changes only the duration; otherwise a third seek to 50.25 s would follow.
    QTest::newRow("a pick of the user meanwhile wins")
        << 0.25 << 200 << 0.5 << qint64(201000) << QList<qint64>{50000, 100000} << 100.0 << 200.0 << 100.0 << 201.0;
    // An observation of 0 leaves the time at 100 s and the pending start alive, so the real 8 s
    // still gives 0.5 * 8 = 4 s.
    QTest::newRow("an engine reading 0 while it loads does not undo the start")
        << 0.5 << 200 << -2.0 << qint64(8000) << QList<qint64>{100000, 4000} << 100.0 << 200.0 << 4.0 << 8.0;
    // Starting at 0 does not take over the library length, so the duration reads 0 until the
    // engine answers.
    QTest::newRow("from the start: no seek at all")
        << 0.0 << 200 << -1.0 << qint64(201000) << QList<qint64>() << 0.0 << 0.0 << 0.0 << 201.0;
}

void TestPlayerController::startFraction()
{
    QFETCH(double, fraction);
    QFETCH(int, lengthSeconds);
    QFETCH(double, userPick);
    QFETCH(qint64, realMs);
    QFETCH(QList<qint64>, seeks);
    QFETCH(double, timeBefore);
    QFETCH(double, durationBefore);
    QFETCH(double, timeAfter);
    QFETCH(double, durationAfter);

    Rig r;
    const Track t = r.track(QStringLiteral("t"), lengthSeconds < 0 ? std::nullopt : std::optional(lengthSeconds));
    r.player.togglePlayback(t, fraction);
    if (userPick >= 0)
        r.player.seek(userPick);
    if (userPick == -2)
        r.playTo(0);
    QCOMPARE(r.player.currentTime(), timeBefore);
    QCOMPARE(r.player.duration(), durationBefore);
    r.engine->answerLength(realMs);
    QCOMPARE(r.engine->seeks, seeks);
    QCOMPARE(r.player.currentTime(), timeAfter);
    QCOMPARE(r.player.duration(), durationAfter);
    QVERIFY(r.player.isPlaying());
}

void TestPlayerController::skip_data()
{
    QTest::addColumn<qint64>("lengthMs"); // 0: never known
    QTest::addColumn<double>("at");
    QTest::addColumn<double>("by");
    QTest::addColumn<double>("to");

    QTest::newRow("forward past the end stops 0.1 s short") << qint64(300000) << 290.0 << 15.0 << 299.9;
    QTest::newRow("back past the start") << qint64(300000) << 5.0 << -15.0 << 0.0;
    // The upper bound, 0.05 - 0.1, is negative here, so the lower bound must win: the result is 0.
    // In the first row the same bound turns 290 + 15 = 305 into 299.9.
    QTest::newRow("a 0.05 s item") << qint64(50) << 0.0 << 15.0 << 0.0;
    QTest::newRow("length unknown: no upper bound") << qint64(0) << 10.0 << 15.0 << 25.0;
}

void TestPlayerController::skip()
{
    QFETCH(qint64, lengthMs);
    QFETCH(double, at);
    QFETCH(double, by);
    QFETCH(double, to);
    Rig r;
    r.player.togglePlayback(r.track(QStringLiteral("s")), 0);
    // An unknown length is tested by giving no answer at all; answering 0 would mark the file as
    // unplayable.
    if (lengthMs > 0)
        r.engine->answerLength(lengthMs);
    r.player.togglePlayback(r.track(QStringLiteral("s")), 0); // paused: skipping keeps it paused
    r.playTo(at);
    r.engine->seeks.clear();
    r.player.skip(by);
    QCOMPARE(r.player.currentTime(), to);
    // Rounds because 299.9 * 1000 may come out a hair under 299900, and a bare cast would cut it
    // to 299899.
    QCOMPARE(r.engine->seeks, QList<qint64>{qint64(std::llround(to * 1000))});
    QVERIFY(!r.player.isPlaying());
}

void TestPlayerController::seek_data()
{
    QTest::addColumn<qint64>("lengthMs");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QList<qint64>>("seeks");
    QTest::addColumn<double>("time");

    QTest::newRow("no length: nothing") << qint64(0) << 0.5 << QList<qint64>() << 0.0;
    QTest::newRow("below 0 goes to 0") << qint64(200000) << -0.2 << QList<qint64>{0} << 0.0;
    // The fraction is clamped to 1 and goes to the very end, unlike a start or a skip, which stop
    // short of it.
    QTest::newRow("above 1 goes to the end") << qint64(200000) << 1.7 << QList<qint64>{200000} << 200.0;
    QTest::newRow("middle") << qint64(200000) << 0.5 << QList<qint64>{100000} << 100.0;
}

void TestPlayerController::seek()
{
    QFETCH(qint64, lengthMs);
    QFETCH(double, fraction);
    QFETCH(QList<qint64>, seeks);
    QFETCH(double, time);
    Rig r;
    r.player.seek(0.5); // nothing loaded: nothing happens
    QCOMPARE(r.enginesMade, 0);
    r.player.togglePlayback(r.track(QStringLiteral("f")), 0);
    r.engine->answerLength(lengthMs);
    r.player.seek(fraction);
    QCOMPARE(r.engine->seeks, seeks);
    QCOMPARE(r.player.currentTime(), time);
}

void TestPlayerController::aLateLengthOfAnEarlierTrackChangesNothing()
{
    Rig r;
    const Track a = r.track(QStringLiteral("a"), 100);
    const Track b = r.track(QStringLiteral("b"), 200);
    r.player.togglePlayback(a, 0.5);
    // Saved now, because loading b replaces the engine's source; the late answers for a must carry
    // a's URL.
    const QUrl aURL = r.engine->source;
    r.player.togglePlayback(b, 0.5);
    r.engine->answerLength(aURL, 0); // "can't play" for a, too late
    r.engine->answerLength(aURL, 150000);
    QVERIFY(!r.player.lastPlaybackError());
    // Still b's library length and 0.5 * 200 = 100 s: an answer counts only if its URL is that of
    // the current load.
    QCOMPARE(r.player.duration(), 200.0);
    QCOMPARE(r.player.currentTime(), 100.0);

    r.engine->answerLength(202000);
    QCOMPARE(r.player.duration(), 202.0);
    QCOMPARE(r.player.currentTime(), 101.0);
    // Only one answer counts per load.
    r.engine->answerLength(0);
    QVERIFY(!r.player.lastPlaybackError());
}

void TestPlayerController::stopResetsEverythingButArming()
{
    Rig r;
    r.player.setAutoPlayArmed(true);
    r.player.togglePlayback(r.track(QStringLiteral("a"), 100), 0.5);
    r.engine->answerLength(0);
    QVERIFY(r.player.lastPlaybackError());
    r.player.stop();
    QVERIFY(!r.player.ownerTrackID() && !r.player.isPlaying() && !r.player.lastPlaybackError());
    QCOMPARE(r.player.currentTime(), 0.0);
    QCOMPARE(r.player.duration(), 0.0);
    // stop() unloads the source but keeps the engine, so r.engine is still valid here.
    QVERIFY(!r.engine->hasSource());
    QVERIFY(!r.player.isTimeObserverInstalled());
    QVERIFY(r.player.autoPlayArmed());
    // With nothing loaded, nothing moves.
    r.player.skip(10);
    r.engine->reachEnd();
    QCOMPARE(r.player.currentTime(), 0.0);
}

void TestPlayerController::fieldsNotifyOnlyOnChange()
{
    Rig r;
    QSignalSpy owner(&r.player, &PlayerController::ownerTrackIDChanged);
    QSignalSpy time(&r.player, &PlayerController::currentTimeChanged);
    QSignalSpy armed(&r.player, &PlayerController::autoPlayArmedChanged);
    // Already false by default, so no signal may follow; the stop() below likewise finds the owner
    // and the time at their defaults.
    r.player.setAutoPlayArmed(false);
    QCOMPARE(armed.count(), 0);
    r.player.stop();
    QCOMPARE(owner.count(), 0);
    QCOMPARE(time.count(), 0);

    const Track a = r.track(QStringLiteral("a"));
    r.player.togglePlayback(a, 0);
    r.engine->answerLength(100000);
    r.playTo(10);
    r.playTo(10.005); // within 0.01 s: the bar stays
    // Only the move from 0 to 10 has been signalled. The 0.005 s step is dropped and the time
    // stays at 10.0, so the next step is measured from there.
    QCOMPARE(time.count(), 1);
    QCOMPARE(r.player.currentTime(), 10.0);
    r.playTo(10.5);
    QCOMPARE(time.count(), 2);
    QCOMPARE(owner.count(), 1);
}

void TestPlayerController::qtEngineReportsARealLengthAndTheControllerNamesAMissingFile()
{
    QTemporaryDir dir;
    {
        PlayerController player;
        Track missing;
        missing.id = QStringLiteral("m");
        missing.location = dir.filePath(QStringLiteral("missing.flac"));
        player.togglePlayback(missing, 0);
        QCOMPARE(player.lastPlaybackErrorText(), QStringLiteral("Audio file not found: missing.flac"));
    }

    // Stands after the missing-file check so that check runs on machines without sound. It has to
    // be a macro, as QSKIP and QVERIFY2 return from the function they stand in.
    NEED_AUDIO_OUTPUT();
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QVERIFY2(!ffmpeg.isEmpty(), "ffmpeg is installed by the install step");
    const QString tone = dir.filePath(QStringLiteral("tone.wav"));
    QCOMPARE(QProcess::execute(ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1.5", tone}),
             0);

    QtAudioEngine engine;
    QSignalSpy length(&engine, &AudioEngine::lengthLoaded);
    engine.setSource(QUrl::fromLocalFile(tone));
    QVERIFY(length.wait(20000));
    QCOMPARE(length.first().at(0).toUrl(), QUrl::fromLocalFile(tone));
    QCOMPARE(length.first().at(1).toLongLong(), 1500);

    // Ten bytes end inside the 12-byte RIFF header, so the file can no longer be decoded. The URL
    // is the same as before, and the engine must still load it afresh and answer with 0.
    QFile::resize(tone, 10);
    engine.setSource(QUrl::fromLocalFile(dir.filePath(QStringLiteral("tone.wav"))));
    QVERIFY(length.wait(20000));
    QCOMPARE(length.last().at(1).toLongLong(), 0);
}

void TestPlayerController::qtEngineStartsWhereAsked_data()
{
    QTest::addColumn<double>("fraction");
    QTest::addColumn<bool>("afterAnother"); // the next card's auto-play: another item was loaded before

    QTest::newRow("a pick at the middle") << 0.5 << false;
    QTest::newRow("auto-play of the next card") << 0.25 << true;
}

void TestPlayerController::qtEngineStartsWhereAsked()
{
    QFETCH(double, fraction);
    QFETCH(bool, afterAnother);
    NEED_AUDIO_OUTPUT();
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    QVERIFY2(!ffmpeg.isEmpty(), "ffmpeg is installed by the install step");
    QTemporaryDir dir;
    const auto clip = [&](const QString &id) {
        Track t;
        t.id = id;
        t.location = dir.filePath(id + QStringLiteral(".mp3"));
        // Given, so the controller already has a target when the load begins: 20 s or 10 s, by
        // row.
        t.lengthSeconds = 40;
        const int made = QProcess::execute(
            ffmpeg, {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=40", "-b:a", "64k", t.location});
        return made == 0 ? std::optional(t) : std::nullopt;
    };
    const auto first = clip(QStringLiteral("first"));
    const auto next = clip(QStringLiteral("next"));
    QVERIFY(first && next);

    PlayerController player;
    if (afterAnother) {
        player.togglePlayback(*first, 0);
        // Waits until the first item is really playing, so stop() and the next load meet an engine
        // with a position of its own that must not carry over.
        QTRY_VERIFY_WITH_TIMEOUT(player.engine()->position() > 0, 20000);
        player.stop();
    }
    player.togglePlayback(*next, fraction);
    // The spy comes after the toggle because the engine does not exist before the first one. It
    // relies on the length arriving later, from the event loop.
    QSignalSpy loaded(player.engine(), &AudioEngine::lengthLoaded);
    QVERIFY(loaded.wait(20000));
    // Soon after the load, the engine and the controller report the asked place:
    // sooner than playing from the start could get near it, however busy the machine.
    const double asked = fraction * 40;
    // Within 4 s either way. For 0.25 the target is 10 s, so the place must be past 6 s, more than
    // 5 s of playing from 0, the length of the wait below, would reach.
    const auto near = [asked](double seconds) { return std::abs(seconds - asked) < 4; };
    const auto where = [&] {
        return QStringLiteral("engine at %1 s, controller at %2 s, %3 s asked")
            .arg(player.engine()->position() / 1000.0)
            .arg(player.currentTime())
            .arg(asked)
            .toUtf8();
    };
    QTRY_VERIFY2_WITH_TIMEOUT(near(player.engine()->position() / 1000.0) && near(player.currentTime()), where(), 5000);
    QVERIFY(player.isPlaying());
}

QTEST_MAIN(TestPlayerController)
#include "tst_playercontroller.moc"
