/*
 * Pins down the telemetry records from end to end: event names, day keys, the buffer that counts
 * events per day, the payload for one day, the judgement of the server's reply and the texts shown
 * to the user. Most tests are tables, where a _data slot fills the rows and the slot of the same
 * name runs once per row. Fixtures are written as JSON and decoded by buffer() and counters(), and
 * the days are reckoned in a fixed zone, so results do not hang on the machine's own.
 */
#include "TelemetryBuffer.h"
#include "TelemetryCopy.h"
#include "TelemetryCounterRow.h"
#include "TelemetryDay.h"
#include "TelemetryEvent.h"
#include "TelemetryPayload.h"
#include "TelemetrySendResult.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {

// Berlin has a clock change in spring and autumn, which gives the day arithmetic a 23-hour and a
// 25-hour day to get right.
const TelemetryDay::Calendar berlin = TelemetryDay::calendar(QTimeZone("Europe/Berlin"));

QDateTime local(const QString &text, const char *zone = "Europe/Berlin")
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODate);
    // Keeps the date and clock reading and changes the zone they are read in, so "12:00" means
    // noon in `zone`, not noon on this machine converted to it.
    t.setTimeZone(QTimeZone(zone));
    return t;
}

TelemetryBuffer buffer(const QByteArray &json)
{
    // Stops the whole program on a fixture that does not decode, since reading the value of a
    // failed result would be undefined and a typo here is no test result.
    auto decoded = TelemetryBuffer::fromJsonData(json);
    if (!decoded)
        qFatal("bad fixture %s: %s", json.constData(), qPrintable(decoded.error()));
    return *decoded;
}

TelemetryCounters counters(const QByteArray &json)
{
    TelemetryCounters result;
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    // Applies no filter of its own, so unknown names, zeros and negative counts can be handed to
    // the code under test. A value that is no whole number would turn into 0.
    for (auto it = object.begin(); it != object.end(); ++it)
        result.insert(it.key(), it.value().toInteger());
    return result;
}

// Known to this file alone, so wizardTemplateEvent() has to work with an enum type it has never
// heard of, going by the enumerators.
enum class Template { recommended, minimal, custom, noMyTags };

} // namespace

// Lets the enum be a column type in replyJudgement_data() and be read back by QFETCH.
Q_DECLARE_METATYPE(TelemetrySendResult)

class TestTelemetryRecords : public QObject
{
    Q_OBJECT

private slots:
    void eventVocabulary()
    {
        // Lower-case words joined by single underscores: "tag_set" fits, while "tag__set", "_tag"
        // or a name with a digit does not.
        const QRegularExpression snake(QStringLiteral("^[a-z]+(_[a-z]+)*$"));
        QSet<QString> seen;
        int companion = 0;
        for (TelemetryEvent event : allTelemetryEvents()) {
            const QString raw = rawValue(event);
            QVERIFY2(snake.match(raw).hasMatch(), qPrintable(raw));
            QVERIFY(telemetryEventFromRawValue(raw) == event);
            QVERIFY(telemetryEventFromJson(toJson(event)) == event);
            QCOMPARE(isCompanionEvent(event), raw.startsWith(QLatin1String("ios_")));
            // Adds 1 for a companion event and 0 for others.
            companion += isCompanionEvent(event);
            seen.insert(raw);
        }
        QCOMPARE(seen, knownTelemetryRawValues());
        // A set drops duplicates, so two events sharing a raw value would make this fall short of
        // 39. A new event needs this number raised, and the next one too if its name starts with
        // "ios_".
        QCOMPARE(seen.size(), 39);
        QCOMPARE(companion, 8);
        // Near misses: wrong case, nothing at all, a bare prefix, a leading blank and a hyphen.
        // Matching is exact, with no trimming or case folding.
        for (const char *unknown : {"Swipe", "", "ios_", " swipe", "session-start"})
            QVERIFY(!telemetryEventFromRawValue(QString::fromLatin1(unknown)));
        QVERIFY(!telemetryEventFromJson(QJsonValue(3)));
        QCOMPARE(wizardTemplateEvent(Template::recommended), TelemetryEvent::wizardTemplateRecommended);
        QCOMPARE(wizardTemplateEvent(Template::minimal), TelemetryEvent::wizardTemplateMinimal);
        QCOMPARE(wizardTemplateEvent(Template::custom), TelemetryEvent::wizardTemplateCustom);
        QCOMPARE(wizardTemplateEvent(Template::noMyTags), TelemetryEvent::wizardTemplateNone);
    }

    void dayKey_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << local("2025-03-05T12:00:00") << "2025-03-05";
        // The year is padded to four digits, which keeps the keys in date order when they are
        // sorted as text.
        QTest::newRow("year below 1000") << local("0987-01-02T08:00:00") << "0987-01-02";
        // 23:30 UTC is 00:30 the next morning in Berlin, so the key is the 6th: the calendar's
        // zone decides, not the zone the date came with.
        QTest::newRow("in the calendar's zone") << QDateTime(QDate(2025, 3, 5), QTime(23, 30), Qt::UTC) << "2025-03-06";
        QTest::newRow("last second") << local("2025-12-31T23:59:59") << "2025-12-31";
    }

    void dayKey()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, key);
        QCOMPARE(TelemetryDay::key(date, berlin), key);
    }

    void dateForKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << "2025-03-05" << true;
        QTest::newRow("leap day") << "2024-02-29" << true;
        // Both month and day need two digits; otherwise one day could have two keys and be counted
        // in two places.
        QTest::newRow("short month") << "2025-3-05" << false;
        // Has the right shape but names no real day, so checking digits and dashes is not enough.
        // The next row needs the leap year rule as well.
        QTest::newRow("30 February") << "2025-02-30" << false;
        QTest::newRow("29 February, no leap year") << "2025-02-29" << false;
        QTest::newRow("month 13") << "2025-13-01" << false;
        QTest::newRow("four pieces") << "2025-03-05-01" << false;
        // Four characters long and a number to a lenient parser, yet not four digits.
        QTest::newRow("sign") << "+025-03-05" << false;
        QTest::newRow("leading blank") << " 2025-03-05" << false;
        QTest::newRow("slashes") << "2025/03/05" << false;
        QTest::newRow("letters") << "2025-0a-05" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("doubled dash") << "2025--03-05" << false;
    }

    void dateForKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        const auto date = TelemetryDay::date(key, berlin);
        QCOMPARE(date.has_value(), valid);
        if (valid) {
            // A key stands for the first instant of its day in the calendar's zone, and turning
            // that instant back must give the same key.
            QCOMPARE(*date, QDate::fromString(key, Qt::ISODate).startOfDay(berlin.timeZone));
            QCOMPARE(TelemetryDay::key(*date, berlin), key);
        }
    }

    void addingDays_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("expected"); // empty: none
        // Thirteen days back is the oldest day of a fourteen-day window that includes today, the
        // same edge that prune() is tested on.
        QTest::newRow("-13") << "2025-03-15" << -13 << "2025-03-02";
        QTest::newRow("-13 over the year") << "2025-01-05" << -13 << "2024-12-23";
        QTest::newRow("into a leap day") << "2024-02-28" << 1 << "2024-02-29";
        // Passes over 30 March 2025, which has 23 hours in Berlin; the step counts calendar days.
        QTest::newRow("across the clock change") << "2025-03-29" << 2 << "2025-03-31";
        QTest::newRow("zero") << "2025-03-15" << 0 << "2025-03-15";
        QTest::newRow("no day") << "2025-02-30" << 1 << "";
    }

    void addingDays()
    {
        QFETCH(QString, key);
        QFETCH(int, days);
        QFETCH(QString, expected);
        // A missing result becomes a null QString, which compares equal to the empty text in the
        // "no day" row.
        QCOMPARE(TelemetryDay::key(days, key, berlin).value_or(QString()), expected);
    }

    void nextDayStart_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDateTime>("expected");
        QTest::addColumn<qint64>("hoursFromDayStart");
        QTest::newRow("last second") << local("2025-03-05T23:59:59") << "Europe/Berlin" << local("2025-03-06T00:00:00")
                                     << qint64(24);
        // Midnight belongs to the day it opens, so the next start is a full day later and not the
        // same instant.
        QTest::newRow("first instant") << local("2025-03-05T00:00:00") << "Europe/Berlin"
                                       << local("2025-03-06T00:00:00") << qint64(24);
        // The clocks jump from 02:00 to 03:00 on this day, so it lasts 23 hours; adding 24 to its
        // start would land at 01:00 on the 31st.
        QTest::newRow("spring forward") << local("2025-03-30T10:00:00") << "Europe/Berlin"
                                        << local("2025-03-31T00:00:00") << qint64(23);
        // Here 02:00 to 03:00 happens twice, so the day lasts 25 hours. At 01:30 the change is
        // still ahead, and the result must allow for it.
        QTest::newRow("fall back") << local("2025-10-26T01:30:00") << "Europe/Berlin" << local("2025-10-27T00:00:00")
                                   << qint64(25);
        // Chile moves its clocks at midnight: that day starts at 01:00.
        QTest::newRow("midnight skipped") << local("2024-09-07T12:00:00", "America/Santiago") << "America/Santiago"
                                          << local("2024-09-08T01:00:00", "America/Santiago") << qint64(24);
    }

    void nextDayStart()
    {
        QFETCH(QDateTime, date);
        QFETCH(QString, zone);
        QFETCH(QDateTime, expected);
        QFETCH(qint64, hoursFromDayStart);
        const auto calendar = TelemetryDay::calendar(QTimeZone(zone.toUtf8()));
        const QDateTime next = TelemetryDay::nextDayStart(date, calendar);
        QCOMPARE(next, expected);
        // startOfDay() gives the first instant that exists on that date, which is midnight unless
        // the clocks skip it.
        const QDateTime dayStart = date.date().startOfDay(calendar.timeZone);
        // Measures real elapsed time, not the difference of clock readings: the spring row expects
        // 23 * 3600 = 82800 seconds.
        QCOMPARE(dayStart.secsTo(next), hoursFromDayStart * 3600);
        // The instant found must already carry the following day's key, so nothing counted from
        // then on falls into the old day.
        QCOMPARE(TelemetryDay::key(next, calendar), TelemetryDay::key(date.addDays(1), calendar));
    }

    void merge_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("counts");
        QTest::addColumn<QByteArray>("after");
        const QByteArray empty = R"({"days":{}})";
        // Of the three counts one survives: "tag_set" is zero and "no_such_event" is not in the
        // vocabulary.
        QTest::newRow("filters into an absent day")
            << empty << QByteArray(R"({"swipe":3,"tag_set":0,"no_such_event":5})")
            << QByteArray(R"({"days":{"2025-03-15":{"swipe":3}}})");
        // The day must not appear as an empty object when no count is left after filtering.
        QTest::newRow("nothing valid leaves the day absent") << empty << QByteArray(R"({"tag_set":0})") << empty;
        QTest::newRow("no counts") << empty << QByteArray("{}") << empty;
        QTest::newRow("negative") << empty << QByteArray(R"({"swipe":-4})") << empty;
        // 2 + 3 gives 5 for "swipe", "apply" is new to that day, and the count of the 14th stays
        // untouched although it has the same name.
        QTest::newRow("adds to a present day")
            << QByteArray(R"({"days":{"2025-03-15":{"swipe":2},"2025-03-14":{"apply":1}}})")
            << QByteArray(R"({"swipe":3,"apply":1})")
            << QByteArray(R"({"days":{"2025-03-14":{"apply":1},"2025-03-15":{"apply":1,"swipe":5}}})");
        // Starts at the largest qint64, so one more has to leave the count there and not wrap
        // round to a negative number.
        QTest::newRow("saturates") << QByteArray(R"({"days":{"2025-03-15":{"swipe":9223372036854775807}}})")
                                   << QByteArray(R"({"swipe":1})")
                                   << QByteArray(R"({"days":{"2025-03-15":{"swipe":9223372036854775807}}})");
        // Both numbers fit into 64 bits but their sum does not, so the limit must hold for a large
        // step as well as for a step of one.
        QTest::newRow("saturates a large add")
            << QByteArray(R"({"days":{"2025-03-15":{"swipe":9223372036854775000}}})")
            << QByteArray(R"({"swipe":9223372036854775000})")
            << QByteArray(R"({"days":{"2025-03-15":{"swipe":9223372036854775807}}})");
    }

    void merge()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, counts);
        QFETCH(QByteArray, after);
        TelemetryBuffer b = buffer(before);
        b.merge(counters(counts), QStringLiteral("2025-03-15"));
        // Compares bytes, so the sorted keys and the compact form without blanks are part of what
        // is expected.
        QCOMPARE(b.jsonData(), after);
        // Reading back must give an equal buffer, also for counts near the 64-bit limit, where a
        // detour through a double would lose the last digits.
        QCOMPARE(TelemetryBuffer::fromJsonData(b.jsonData()).value(), b);
    }

    void prune_data()
    {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("removed");
        // Six days, four of which must go for different reasons: the 1st is too old, the 16th lies
        // after today, "yesterday" is no day key, and the 10th is inside the window but has no
        // counts.
        const QByteArray mixed = R"({"days":{"2025-03-01":{"swipe":1},"2025-03-02":{"swipe":2},)"
                                 R"("2025-03-15":{"apply":1},"2025-03-16":{"swipe":1},)"
                                 R"("yesterday":{"swipe":1},"2025-03-10":{}}})";
        // The window runs from 2 to 15 March with both ends kept: 15 - 13 = 2.
        QTest::newRow("window of fourteen days")
            << "2025-03-15" << mixed << QByteArray(R"({"days":{"2025-03-02":{"swipe":2},"2025-03-15":{"apply":1}}})")
            << 4;
        // Without a usable today there is no window to measure against, so nothing is removed, not
        // even the entries that would go on any valid day.
        QTest::newRow("today is no day key") << "2025-3-15" << mixed << mixed << 0;
        QTest::newRow("nothing to do") << "2025-03-15" << QByteArray(R"({"days":{}})") << QByteArray(R"({"days":{}})")
                                       << 0;
    }

    void prune()
    {
        QFETCH(QString, today);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(int, removed);
        TelemetryBuffer b = buffer(before);
        QCOMPARE(b.prune(today, berlin), removed);
        QCOMPARE(b, buffer(after));
    }

    void pendingDays()
    {
        const TelemetryBuffer b = buffer(R"({"days":{"2025-03-14":{"swipe":1},"2025-03-15":{"swipe":1},)"
                                         R"("2025-03-10":{"swipe":1}}})");
        // Days before today come back oldest first. Today itself is left out because it can still
        // gain counts.
        QCOMPARE(b.pendingDays(QStringLiteral("2025-03-15")), (QStringList{"2025-03-10", "2025-03-14"}));
        // The comparison is strict: the 10th is not pending on the 10th, and the later days are
        // not pending either.
        QCOMPARE(b.pendingDays(QStringLiteral("2025-03-10")), QStringList{});
        TelemetryBuffer copy = b;
        copy.removeDay(QStringLiteral("2025-03-10"));
        // Removing a day that is not stored has no effect.
        copy.removeDay(QStringLiteral("2025-01-01"));
        QCOMPARE(copy.pendingDays(QStringLiteral("2025-03-15")), QStringList{"2025-03-14"});
    }

    void bufferDecoding_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        // An unknown name and a zero count do not make decoding fail; it is the shape and the
        // number type that decide.
        QTest::newRow("valid") << QByteArray(R"({"days":{"2025-03-15":{"swipe":2,"bogus":0}}})") << true;
        QTest::newRow("no days") << QByteArray(R"({"days":{}})") << true;
        QTest::newRow("missing key") << QByteArray(R"({"day":{}})") << false;
        QTest::newRow("days an array") << QByteArray(R"({"days":[]})") << false;
        QTest::newRow("day a number") << QByteArray(R"({"days":{"2025-03-15":3}})") << false;
        QTest::newRow("count a string") << QByteArray(R"({"days":{"2025-03-15":{"swipe":"3"}}})") << false;
        // Counts must be whole and fit into 64 bits. This row and the next must be refused, not
        // rounded or cut to the limit.
        QTest::newRow("count a fraction") << QByteArray(R"({"days":{"2025-03-15":{"swipe":2.5}}})") << false;
        QTest::newRow("count beyond 64 bits") << QByteArray(R"({"days":{"2025-03-15":{"swipe":1e30}}})") << false;
        QTest::newRow("not JSON") << QByteArray("{\"days\":") << false;
        QTest::newRow("top-level array") << QByteArray("[]") << false;
    }

    void bufferDecoding()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QCOMPARE(TelemetryBuffer::fromJsonData(json).has_value(), decodes);
    }

    void payloadJSON()
    {
        const TelemetryPayload payload(QStringLiteral("6f1c2b9e-0000-4000-8000-00000000abcd"), QStringLiteral("linux"),
                                       QStringLiteral("1.4 (210)"), QStringLiteral("Debian GNU/Linux 12"),
                                       QStringLiteral("2025-03-05"),
                                       counters(R"({"swipe":2,"apply":0,"unknown":4,"tag_set":1})"));
        // The constructor filters the counts itself: the zero and the unknown name are gone before
        // anything is written out.
        QCOMPARE(payload.counters, counters(R"({"swipe":2,"tag_set":1})"));
        // Keys stand in alphabetical order, as QJsonObject keeps them. The last piece uses the
        // delimiter j because its text contains a bracket followed by a quote, which would end a
        // plain raw string too early.
        const QByteArray expected = R"({"app":"linux","counters":{"swipe":2,"tag_set":1},"day":"2025-03-05",)"
                                    R"("installID":"6f1c2b9e-0000-4000-8000-00000000abcd",)"
                                    R"j("os":"Debian GNU/Linux 12","version":"1.4 (210)"})j";
        QCOMPARE(payload.jsonData(), expected);
        QCOMPARE(TelemetryPayload::fromJson(payload.toJson()).value(), payload);

        QJsonObject missing = payload.toJson();
        missing.remove(QStringLiteral("os"));
        // One absent field is enough to refuse the object; no default is filled in.
        QVERIFY(!TelemetryPayload::fromJson(missing));

        // Empty texts are taken as they are, and a payload may end up with no counters at all.
        const TelemetryPayload none(QString(), QString(), QString(), QString(), QString(), counters(R"({"apply":0})"));
        QVERIFY(none.counters.isEmpty());
    }

    void replyJudgement_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<TelemetrySendResult>("result");
        const auto accepted = TelemetrySendResult::accepted;
        const auto rejected = TelemetrySendResult::rejected;
        const auto retry = TelemetrySendResult::retryLater;
        QTest::newRow("200 ok true") << 200 << QByteArray(R"({"ok":true})") << accepted;
        // An empty or unreadable body does not spoil a 2xx status. Of the 2xx rows here, just the
        // one with a boolean false under "ok" asks for another try.
        QTest::newRow("200 empty") << 200 << QByteArray() << accepted;
        QTest::newRow("204") << 204 << QByteArray() << accepted;
        QTest::newRow("299 not JSON") << 299 << QByteArray("thanks") << accepted;
        QTest::newRow("200 no ok") << 200 << QByteArray(R"({"stored":1})") << accepted;
        // The text "false" is not the boolean, so it does not count as a refusal.
        QTest::newRow("200 ok not a Bool") << 200 << QByteArray(R"({"ok":"false"})") << accepted;
        QTest::newRow("200 array") << 200 << QByteArray("[false]") << accepted;
        // The one case where the body overrules a good status.
        QTest::newRow("200 ok false") << 200 << QByteArray(R"({"ok":false,"error":"busy"})") << retry;
        QTest::newRow("400") << 400 << QByteArray() << rejected;
        QTest::newRow("413") << 413 << QByteArray() << rejected;
        QTest::newRow("415") << 415 << QByteArray() << rejected;
        // With an error status the body has no say: "ok" being true does not turn 422 into a
        // success.
        QTest::newRow("422") << 422 << QByteArray(R"({"ok":true})") << rejected;
        // Just below the 2xx range. It and the redirect lead to a later try, as neither says that
        // the payload itself was refused.
        QTest::newRow("199") << 199 << QByteArray() << retry;
        QTest::newRow("301") << 301 << QByteArray() << retry;
        // Client errors outside the four rejected ones, such as 401 or 404, are retried just like
        // server errors.
        for (int status : {401, 403, 404, 414, 429, 500, 503})
            QTest::newRow(qPrintable(QString::number(status))) << status << QByteArray() << retry;
    }

    void replyJudgement()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(TelemetrySendResult, result);
        QCOMPARE(telemetrySendResult(status, body), result);
    }

    void copyTexts_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("waiting");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("one") << 1 << QStringLiteral("1 finished day is waiting to be sent.");
        QTest::newRow("two") << 2 << QStringLiteral("2 finished days are waiting to be sent.");
        // The number is written without a thousands separator, so 1200 does not become "1,200".
        QTest::newRow("no grouping") << 1200 << QStringLiteral("1200 finished days are waiting to be sent.");
    }

    void copyTexts()
    {
        QFETCH(int, days);
        QFETCH(QString, waiting);
        QCOMPARE(TelemetryCopy::waitingText(days).value_or(QString()), waiting);
    }

    void everyEventHasItsOwnLabel()
    {
        QSet<QString> labels;
        for (TelemetryEvent event : allTelemetryEvents())
            labels.insert(TelemetryCopy::label(event));
        // Labels that are the same would merge in the set and leave it smaller than the number of
        // events.
        QCOMPARE(labels.size(), qsizetype(telemetryEventCount));
        QCOMPARE(TelemetryCopy::label(TelemetryEvent::healthFix), QStringLiteral("\u201cFix Now\u201d used"));
        QCOMPARE(TelemetryCopy::label(TelemetryEvent::iosSessionRemote),
                 QStringLiteral("Sessions on iPhone/iPad (Remote Access)"));
    }

    void settingsStatusByConsent()
    {
        const QString explanation = TelemetryCopy::settingsExplanation();
        QCOMPARE(TelemetryCopy::settingsStatus(true), explanation);
        // Unless consent was given, a sentence on the current state comes before the same
        // explanation, so the user reads first that nothing is sent.
        QCOMPARE(TelemetryCopy::settingsStatus(false),
                 QStringLiteral("Off. Nothing is counted or sent. ") + explanation);
        // No value is a third state, not a synonym for off: the user has yet to answer, and the
        // text says so.
        QCOMPARE(TelemetryCopy::settingsStatus(std::nullopt),
                 QStringLiteral("Not decided yet. Nothing is counted or sent until you agree. ") + explanation);
    }

    void counterRowsCompareByEventAndCount()
    {
        const TelemetryCounterRow a{TelemetryEvent::swipe, 3};
        QCOMPARE(a.id(), QStringLiteral("swipe"));
        QVERIFY(a == (TelemetryCounterRow{TelemetryEvent::swipe, 3}));
        QVERIFY(a != (TelemetryCounterRow{TelemetryEvent::swipe, 4}));
        // The count takes part in the hash as it does in the comparison, so the hash changes when
        // a row's number does.
        QVERIFY(qHash(a) != qHash(TelemetryCounterRow{TelemetryEvent::swipe, 4}));
    }
};

QTEST_GUILESS_MAIN(TestTelemetryRecords)
#include "tst_telemetryrecords.moc"
