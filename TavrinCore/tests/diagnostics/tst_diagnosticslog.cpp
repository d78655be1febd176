/*
 * Exercises DiagnosticsLog from recording to disk: names and data are cleaned and scrubbed, kept
 * in a bounded ring in memory, and written as one JSON object per line. Most cases record some
 * events, call flush(), and then look at recentEvents() or at the bytes of the file. The limits
 * passed to the constructor are small or exact, so that one more event tips the log into dropping
 * or rewriting. Fixed times in milliseconds keep the expected bytes the same on each run.
 */
#include "DiagnosticsLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <thread>
#include <vector>

#include <sys/stat.h>

using StringMap = QMap<QString, QString>;

namespace {

// JSON written with single quotes, to keep the test lines readable.
QByteArray J(const char *text)
{
    // The replacement hits each single quote, so a text passed here can't contain an apostrophe of
    // its own.
    return QByteArray(text).replace('\'', '"');
}

QByteArray readAll(const QString &path)
{
    // A missing file and an empty one both give empty bytes, so a test that looks for the absence
    // of something must first check that there is content.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // QVERIFY returns from this helper, not from the test that called it: the failure is recorded
    // but the caller runs on. It also forces the void return type.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QList<QByteArray> lines(const QString &path)
{
    // Text that ends in a line break splits into one empty piece too many: "a\nb\n" gives "a", "b"
    // and "". Dropping that piece makes the size the number of lines, and 0 for an empty or
    // missing file. A last line without its line break still counts.
    QList<QByteArray> result = readAll(path).split('\n');
    if (!result.isEmpty() && result.last().isEmpty())
        result.removeLast();
    return result;
}

unsigned mode(const QString &path)
{
    struct stat info {};
    // The mask drops the file type bits and keeps the permissions. A failed stat gives 0, which
    // matches none of the expected modes, so a missing file fails the comparison.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Times are given in milliseconds because that is the unit of "t" in the file: at(5000) is written
// as 't':5000.
QDateTime at(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

QStringList names(const QList<DiagnosticsEvent> &events)
{
    QStringList result;
    for (const auto &event : events)
        result.append(event.name);
    return result;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Every test builds its own log, and its own temporary folder where it needs files, so
// the tests share no state and can run in any order.
class TestDiagnosticsLog : public QObject
{
    Q_OBJECT

private slots:
    void cleanName_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("stored");
        QTest::newRow("dotted") << "journal.appendFailed"
                                << "journal.appendFailed";
        QTest::newRow("allowed punctuation") << "a-b_c.d9"
                                             << "a-b_c.d9";
        // Characters that aren't allowed are removed, not replaced, so the words run together.
        QTest::newRow("blanks and bang") << "journal append failed!"
                                         << "journalappendfailed";
        // When nothing is left after cleaning, the name falls back to "event", just as for an
        // empty name.
        QTest::newRow("only punctuation") << "!?* /#"
                                          << "event";
        QTest::newRow("empty") << ""
                               << "event";
        QTest::newRow("emoji and control") << QString::fromUtf8("ok\xF0\x9F\x98\x80\t\x01") << "ok";
        // Letters outside ASCII stay, and so does a combining accent, which is not merged with its
        // letter. The literal is split before the "e" because "e" is a hex digit and would be read
        // as part of the \x9F escape.
        QTest::newRow("other scripts and marks") << QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                                      "e\xCC\x81")
                                                 << QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                                      "e\xCC\x81");
        // Names are cut to 48 characters, without an ellipsis.
        QTest::newRow("60 letters") << QString(60, u'x') << QString(48, u'x');
    }

    void cleanName()
    {
        QFETCH(QString, raw);
        QFETCH(QString, stored);
        DiagnosticsLog log;
        log.record(DiagnosticsCategory::app, raw);
        log.flush();
        // value(0) gives a default event when the list is empty, so a lost event shows up as a
        // failed comparison and not as an out-of-range access.
        QCOMPARE(log.recentEvents().value(0).name, stored);
    }

    void cleanData_data()
    {
        QTest::addColumn<QVariantMap>("raw");
        QTest::addColumn<StringMap>("stored");

        QVariantMap thirteen;
        QMap<QString, QString> twelve;
        for (int i = 1; i <= 13; ++i) {
            // The zero padding makes text order equal number order. With plain numbers "k10" would
            // sort before "k2", and the twelve keys kept would not be 1 to 12.
            const QString key = QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0'));
            thirteen.insert(key, i);
            if (i <= 12)
                twelve.insert(key, QString::number(i));
        }
        QTest::newRow("13 keys keep 12") << thirteen << twelve;

        // "!!!" sorts before "k01" and so takes the first of the twelve places. Its cleaned key is
        // empty and is dropped, which leaves k01 to k11: the limit counts raw keys, before
        // cleaning.
        QVariantMap punctuationKeys{{"!!!", "x"}};
        QMap<QString, QString> afterPunctuation;
        for (int i = 1; i <= 12; ++i) {
            punctuationKeys.insert(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), i);
            if (i <= 11)
                afterPunctuation.insert(QStringLiteral("k%1").arg(i, 2, 10, QLatin1Char('0')), QString::number(i));
        }
        QTest::newRow("dropped key still counts") << punctuationKeys << afterPunctuation;

        // Data keys are stricter than event names, where hyphen and dot are allowed.
        QTest::newRow("hyphen and dot dropped")
            << QVariantMap{{"file-name", "a"}, {"x.y", "b"}} << QMap<QString, QString>{{"filename", "a"}, {"xy", "b"}};
        // Both keys clean to "ab". '-' sorts before 'b', so "a-b" is handled first and "ab" then
        // overwrites its value.
        QTest::newRow("later sorted key wins")
            << QVariantMap{{"a-b", "first"}, {"ab", "second"}} << QMap<QString, QString>{{"ab", "second"}};
        QTest::newRow("key of 40 letters")
            << QVariantMap{{QString(40, u'k'), "v"}} << QMap<QString, QString>{{QString(32, u'k'), "v"}};
        // Each line break character becomes its own space, so "\r\n" leaves two.
        QTest::newRow("line breaks") << QVariantMap{{"v", "a\nb\r\nc"}} << QMap<QString, QString>{{"v", "a b  c"}};
        QTest::newRow("96 kept") << QVariantMap{{"v", QString(96, u'a')}}
                                 << QMap<QString, QString>{{"v", QString(96, u'a')}};
        // A cut value is 95 characters plus the ellipsis, 96 in all, so the result still fits the
        // limit.
        QTest::newRow("97 cut") << QVariantMap{{"v", QString(97, u'a')}}
                                << QMap<QString, QString>{{"v", QString(95, u'a') + QChar(0x2026)}};
        // An invalid QVariant drops its key altogether; it is not stored as an empty text.
        QTest::newRow("absent, Boolean, integer")
            << QVariantMap{{"none", QVariant()}, {"flag", true}, {"off", false}, {"n", qint64(-28)}}
            << QMap<QString, QString>{{"flag", "true"}, {"off", "false"}, {"n", "-28"}};
        // The test reads recentEvents(), so this shows that scrubbing has already happened to the
        // copy in memory, not just to the file. The label "token=" stays and its value goes.
        QTest::newRow("values scrubbed") << QVariantMap{{"who", "dj@example.com"}, {"auth", "token=abc"}}
                                         << QMap<QString, QString>{{"auth", "token=[removed]"}, {"who", "[email]"}};
    }

    void cleanData()
    {
        QFETCH(QVariantMap, raw);
        // The alias is needed here: the comma in QMap<QString, QString> would split the macro's
        // arguments.
        QFETCH(StringMap, stored);
        DiagnosticsLog log;
        log.record(DiagnosticsCategory::bridge, "run", raw);
        log.flush();
        QCOMPARE(log.recentEvents().value(0).data, stored);
    }

    void encodeLine_data()
    {
        QTest::addColumn<double>("time");
        QTest::addColumn<StringMap>("data");
        QTest::addColumn<QByteArray>("line");
        // Keys are in alphabetical order on both levels, whatever order the data was given in.
        // Seconds become whole milliseconds, so 1733938925.0 is written as 1733938925000, and the
        // line carries its own line break.
        QTest::newRow("data sorted, slash plain")
            << 1733938925.0 << QMap<QString, QString>{{"path", "a/b"}, {"code", "28"}, {"domain", "posix"}}
            << (J("{'c':'error','d':{'code':'28','domain':'posix','path':'a/"
                  "b'},'n':'journal.appendFailed','t':1733938925000}\n"));
        QTest::newRow("no data, no d") << 1.0 << QMap<QString, QString>()
                                       << (J("{'c':'error','n':'journal.appendFailed','t':1000}\n"));
        // 0.0025 s is 2.5 ms and is written as 3.
        QTest::newRow("half rounds up") << 0.0025 << QMap<QString, QString>()
                                        << (J("{'c':'error','n':'journal.appendFailed','t':3}\n"));
        // -2.5 ms goes to -3; rounding halves upwards would give -2.
        QTest::newRow("negative half away from zero")
            << -0.0025 << QMap<QString, QString>() << (J("{'c':'error','n':'journal.appendFailed','t':-3}\n"));
        QTest::newRow("escapes")
            << 0.0 << QMap<QString, QString>{{"q", "say \"hi\"\\"}}
            << QByteArray(
                   "{\"c\":\"error\",\"d\":{\"q\":\"say \\\"hi\\\"\\\\\"},\"n\":\"journal.appendFailed\",\"t\":0}\n");
    }

    void encodeLine()
    {
        QFETCH(double, time);
        QFETCH(StringMap, data);
        QFETCH(QByteArray, line);
        // The event is built directly, not through record(), so the data reaches the encoder
        // without cleaning or scrubbing.
        const DiagnosticsEvent event{time, DiagnosticsCategory::error, "journal.appendFailed", data};
        // A failed encoding turns into "none", which matches no row, so the test reports a
        // difference without reading an empty optional.
        QCOMPARE(DiagnosticsLog::encodeLine(event).value_or("none"), line);
    }

    void encodeLineFailsForTimeWithoutForm()
    {
        // Infinity can't be turned into a whole number of milliseconds, so the encoder returns no
        // value and the caller has to check for that.
        const DiagnosticsEvent event{std::numeric_limits<double>::infinity(), DiagnosticsCategory::app, "x", {}};
        QVERIFY(!DiagnosticsLog::encodeLine(event));
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("dataCount");
        QTest::newRow("without d") << (J("{'c':'app','n':'launch','t':1}")) << true << "launch" << 0;
        // Unknown keys are ignored, so lines with additional fields can still be read.
        QTest::newRow("with d, unknown key")
            << (J("{'c':'app','d':{'a':'1'},'n':'x','t':1,'z':2}")) << true << "x" << 1;
        QTest::newRow("without t") << (J("{'c':'app','n':'x'}")) << false << "" << 0;
        QTest::newRow("unknown category") << (J("{'c':'mystery','n':'x','t':1}")) << false << "" << 0;
        // One value that isn't a string rejects the whole event; the entry is not just skipped.
        QTest::newRow("number in d") << (J("{'c':'app','d':{'a':1},'n':'x','t':1}")) << false << "" << 0;
    }

    void decode()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        QFETCH(QString, name);
        QFETCH(int, dataCount);
        // object() gives an empty object when the JSON can't be parsed, so fromJson always gets an
        // object to judge.
        const auto event = DiagnosticsEvent::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(event.has_value(), ok);
        // For rows that must fail, the name and the count are fillers and are not compared.
        if (ok) {
            QCOMPARE(event->name, name);
            QCOMPARE(event->data.size(), dataCount);
            // Decoding reverses the unit change of encodeLine: 't':1 is one millisecond, held as
            // 0.001 seconds.
            QCOMPARE(event->time, 0.001);
        }
    }

    void textLine()
    {
        const QDateTime when(QDate(2024, 12, 11), QTime(17, 42, 5), QTimeZone::utc());
        DiagnosticsEvent event{DiagnosticsEvent::secondsSinceEpoch(when),
                               DiagnosticsCategory::error,
                               "journal.appendFailed",
                               {{"domain", "posix"}, {"code", "28"}}};
        // Zone and pattern are given explicitly, so the result doesn't depend on the settings of
        // the machine running the test.
        const DiagnosticsEvent::LineFormatter utc{QTimeZone::utc(), QStringLiteral("MM-dd HH:mm:ss")};
        QCOMPARE(event.line(utc), QStringLiteral("12-11 17:42:05 error.journal.appendFailed code=28 domain=posix"));
        // A value with a space is put in quotes, so that the key=value pairs can still be told
        // apart.
        event.data.insert("path", "a b");
        QCOMPARE(event.line(utc),
                 QStringLiteral("12-11 17:42:05 error.journal.appendFailed code=28 domain=posix path=\"a b\""));
    }

    void ringKeepsCapacity()
    {
        DiagnosticsLog log(std::nullopt, 400);
        // One event more than the capacity pushes out the oldest, so the ring runs from "2" to
        // "401".
        for (int i = 1; i <= 401; ++i)
            log.record(DiagnosticsCategory::deck, QString::number(i));
        log.flush();
        const auto events = log.recentEvents();
        QCOMPARE(events.size(), 400);
        QCOMPARE(events.first().name, QStringLiteral("2"));
        QCOMPARE(events.last().name, QStringLiteral("401"));
    }

    void lineLimitRewritesFromRing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        // The byte limit of 1 MiB is far out of reach here, so only the line count can trigger the
        // rewrite.
        DiagnosticsLog log(path, 10, 1 << 20); // line limit 15
        for (int i = 1; i <= 15; ++i)
            log.record(DiagnosticsCategory::deck, QStringLiteral("e%1").arg(i), {}, at(i));
        log.flush();
        // Exactly 15 lines are still allowed; the sixteenth event is the one that makes the log
        // replace the file with the ring.
        QCOMPARE(lines(path).size(), 15);
        log.record(DiagnosticsCategory::deck, "e16", {}, at(16));
        log.flush();
        const auto onDisk = lines(path);
        // The ring holds 10 events, so after the rewrite the file goes from e7 to e16. That leaves
        // room for five plain appends before the next rewrite.
        QCOMPARE(onDisk.size(), 10);
        QVERIFY(onDisk.first().contains("\"n\":\"e7\""));
        QVERIFY(onDisk.last().contains("\"n\":\"e16\""));
        log.record(DiagnosticsCategory::deck, "e17", {}, at(17)); // appends again
        log.flush();
        QCOMPARE(lines(path).size(), 11);
    }

    void byteLimitRewritesBelowLineLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        // Thirty events stay well below the capacity of 100, so any rewrite must come from the
        // byte limit. It also means the ring still holds all thirty at the end.
        DiagnosticsLog log(path, 100, 1024);
        const QString filler(60, u'f');
        for (int i = 1; i <= 30; ++i) {
            log.record(DiagnosticsCategory::deck, QStringLiteral("e%1").arg(i), {{"v", filler}}, at(i));
            log.flush();
            // The size is checked after each flush, since the limit must hold at every step and
            // not just at the end.
            QVERIFY(QFileInfo(path).size() <= 1024);
        }
        const auto onDisk = lines(path);
        QVERIFY(onDisk.size() < 30);
        QVERIFY(onDisk.last().contains("\"n\":\"e30\""));
        // After a rewrite the file is the newest events that fit, in order.
        QByteArray expected;
        // Takes as many of the newest events as the file has lines: with 8 lines, mid(22) gives
        // e23 to e30.
        for (const auto &event : log.recentEvents().mid(30 - onDisk.size()))
            expected += *DiagnosticsLog::encodeLine(event);
        QCOMPARE(readAll(path), expected);
    }

    void deletedFileIsRecreated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        DiagnosticsLog log(path);
        log.record(DiagnosticsCategory::app, "one");
        log.flush();
        // The file vanishes while the log is in use. The next flush has to write the whole ring,
        // because appending just "two" would lose "one" on disk.
        QVERIFY(QFile::remove(path));
        log.record(DiagnosticsCategory::app, "two");
        log.flush();
        const auto onDisk = lines(path);
        QCOMPARE(onDisk.size(), 2);
        QVERIFY(onDisk[0].contains("\"n\":\"one\""));
        QVERIFY(onDisk[1].contains("\"n\":\"two\""));
    }

    void attachPutsEarlierRunFirst()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        // Between the two good events are text that isn't JSON, a blank line and an event without
        // a time, and the last line stops in the middle, as after an interrupted write. Each bad
        // line is skipped by itself and doesn't stop the reading.
        writeAll(path, J("{'c':'app','n':'old1','t':1}\n"
                         "not json\n"
                         "\n"
                         "{'c':'app','n':'nameless-time'}\n"
                         "{'c':'app','n':'old2','t':2}\n"
                         "{'c':'app','n':'torn"));
        DiagnosticsLog log;
        log.record(DiagnosticsCategory::error, "early", {}, at(5000));
        log.flush();
        // "early" was recorded before the log had a file. On attach, the events from the file go
        // in front of it, so the list runs from the earlier run to this one.
        log.attach(path);
        log.record(DiagnosticsCategory::app, "launch", {}, at(6000));
        log.flush();
        QCOMPARE(names(log.recentEvents()), (QStringList{"old1", "old2", "early", "launch"}));
        // The file has been rewritten without the bad lines. Had the torn end been left in place,
        // the next appended line would have been joined to it.
        QCOMPARE(readAll(path),
                 (J("{'c':'app','n':'old1','t':1}\n") + J("{'c':'app','n':'old2','t':2}\n")
                  + J("{'c':'error','n':'early','t':5000}\n") + J("{'c':'app','n':'launch','t':6000}\n")));
    }

    void attachKeepsNewestCapacity()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        QByteArray content;
        for (int i = 1; i <= 500; ++i)
            content += *DiagnosticsLog::encodeLine({double(i), DiagnosticsCategory::sync, QString::number(i), {}});
        writeAll(path, content);
        QCOMPARE(DiagnosticsLog::loadEvents(path, 400).size(), 400);
        // The constructor with a path loads the earlier events too. Of 500, the last 400 stay, so
        // the first one is "101".
        DiagnosticsLog log(path, 400);
        const auto events = log.recentEvents();
        QCOMPARE(events.size(), 400);
        QCOMPARE(events.first().name, QStringLiteral("101"));
    }

    void attachIgnoresOversizedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        const QByteArray line = *DiagnosticsLog::encodeLine({1.0, DiagnosticsCategory::app, "big", {}});
        QByteArray content;
        // Stops at the first size above the read limit. Each line is valid, so size is the one
        // reason left for ignoring the file.
        while (content.size() <= DiagnosticsLog::maxReadBytes)
            content += line;
        writeAll(path, content);
        QVERIFY(DiagnosticsLog::loadEvents(path, 400).isEmpty());
        DiagnosticsLog log;
        log.record(DiagnosticsCategory::app, "fresh", {}, at(7));
        // There is no flush between attach() and the read below, so the test relies on attach()
        // having written the file by the time it returns. The oversized content is replaced by
        // what is in memory.
        log.attach(path);
        QCOMPARE(readAll(path), (J("{'c':'app','n':'fresh','t':7}\n")));
    }

    void filesAreTheUsersOnly()
    {
        QTemporaryDir dir;
        // Neither folder exists yet, so the log must create both levels. No event is recorded
        // either: the file has to be there, with its mode set, after construction alone.
        const QString folder = dir.filePath("data/Tavrin");
        const QString path = folder + "/events.jsonl";
        DiagnosticsLog log(path);
        QCOMPARE(mode(path), 0600u);
        QCOMPARE(mode(folder), 0700u);
    }

    void privateDataNeverReachesTheFileInClear()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("diagnostics-events.jsonl");
        DiagnosticsLog log(path);
        const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString homeFile = QDir::homePath() + "/Music/Private Set/track01.mp3";
        // Eight entries stay below the limit of twelve keys. With more than twelve, a value might
        // be missing because its key was dropped, and the checks below would prove nothing about
        // scrubbing.
        log.record(DiagnosticsCategory::relay, "pair.failed",
                   {{"header", "Authorization: Bearer s3cr3tValue"},
                    {"relaySecret", "sebofh=U8d1pJm3Eh"},
                    {"url", "https://relay.example/join?token=Zz81aa&x=1"},
                    {"mail", "Someone.Private@Example.org"},
                    {"device", uuid},
                    {"file", "cannot open " + homeFile},
                    {"media", "/media/someone/USBSTICK/set.flac"},
                    {"blob", "c2VjcmV0LWtleS0xMjM0NTY3ODkw"}});
        log.flush();
        const QByteArray bytes = readAll(path);
        // Without this check an empty or missing file would pass the whole loop below.
        QVERIFY(!bytes.isEmpty());
        // The search is case-sensitive, so the UUID is tried in capitals as well, and "someone"
        // from the media path is listed apart from "Someone.Private".
        for (const QString &clear :
             {QStringLiteral("s3cr3tValue"), QStringLiteral("K7d9xPq2Lm"), QStringLiteral("Zz81aa"),
              QStringLiteral("Someone.Private"), QStringLiteral("Example.org"), uuid, uuid.toUpper(), QDir::homePath(),
              QStringLiteral("Private Set"), QStringLiteral("track01"), QStringLiteral("someone"),
              QStringLiteral("USBSTICK"), QStringLiteral("c2VjcmV0LWtleS0xMjM0NTY3ODkw")})
            QVERIFY2(!bytes.contains(clear.toUtf8()), qPrintable(clear));
    }

    void recordsFromManyThreads()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("events.jsonl");
        // Four threads with 100 events each make 400, below the capacity, so a smaller count means
        // a lost event and not a full ring.
        DiagnosticsLog log(path, 1000, 1 << 20);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&log, t] {
                for (int i = 0; i < 100; ++i) {
                    log.record(DiagnosticsCategory::sync, QStringLiteral("t%1.e%2").arg(t).arg(i));
                    log.increment("n");
                }
            });
        // All threads must have finished before the flush, or events recorded after it would be
        // missing from the file.
        for (auto &thread : threads)
            thread.join();
        log.flush();
        QCOMPARE(log.recentEvents().size(), 400);
        QCOMPARE(log.counters().value("n"), 400);
        // Comparing whole lists checks the order too: the file must hold the events in the order
        // of the ring, however the threads took turns.
        QCOMPARE(DiagnosticsLog::loadEvents(path, 1000), log.recentEvents());
    }

    void unwritableFolderKeepsEventsInMemory()
    {
        QTemporaryDir dir;
        writeAll(dir.filePath("blocker"), "a file where a folder should be");
        // A plain file stands where the folder should be, so the folder can't be created and the
        // log can't open its file. Recording must go on in memory, and the blocking file must keep
        // its content.
        DiagnosticsLog log(dir.filePath("blocker/events.jsonl"));
        log.record(DiagnosticsCategory::app, "still here");
        log.flush();
        QCOMPARE(log.recentEvents().size(), 1);
        QCOMPARE(readAll(dir.filePath("blocker")), QByteArray("a file where a folder should be"));
    }

    void counters()
    {
        DiagnosticsLog log;
        log.increment("a", 5);
        log.increment("b");
        log.increment("b");
        QCOMPARE(log.counters(), (QMap<QString, qint64>{{"a", 5}, {"b", 2}}));
        // The first argument is the current state and the second the earlier one. "a" rose from 3
        // to 5 and gives 2, the unchanged "b" is left out, and so is "c", which exists only in the
        // earlier state.
        QCOMPARE(DiagnosticsLog::counterChanges(log.counters(), {{"a", 3}, {"b", 2}, {"c", 9}}),
                 (QMap<QString, qint64>{{"a", 2}}));
        // A counter missing from the earlier state counts from 0.
        QCOMPARE(DiagnosticsLog::counterChanges({{"x", 4}}, {}), (QMap<QString, qint64>{{"x", 4}}));
        // At the largest qint64 a counter stays where it is. A plain addition would overflow,
        // which is undefined for signed numbers in C++.
        log.increment("big", std::numeric_limits<qint64>::max());
        log.increment("big", 1);
        QCOMPARE(log.counters().value("big"), std::numeric_limits<qint64>::max());
    }

    void limitsHaveFloors()
    {
        // Both arguments are below the minimum and are raised, to a capacity of 1 and to 1024
        // bytes.
        DiagnosticsLog log(std::nullopt, 0, 10);
        QCOMPARE(log.capacity(), 1);
        QCOMPARE(log.maxFileBytes(), 1024);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDiagnosticsLog)
#include "tst_diagnosticslog.moc"
