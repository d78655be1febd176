#include "AppDefaults.h"
#include "Log.h"
#include "TelemetryService.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace std::chrono_literals;

const QTimeZone berlinZone("Europe/Berlin");

QDateTime berlin(const char *text)
{
    QDateTime t = QDateTime::fromString(QLatin1String(text), Qt::ISODate);
    t.setTimeZone(berlinZone);
    return t;
}

// A clock the test moves by hand, with the one-shot timers that hang on it.
class FakeClock
{
public:
    explicit FakeClock(const QDateTime &start) : now(start) {}

    QDateTime now;

    TelemetryService::Scheduler scheduler()
    {
        return [this](std::chrono::milliseconds delay, std::function<void()> action) {
            auto alive = std::make_shared<bool>(true);
            m_entries.push_back({now.addMSecs(delay.count()), m_sequence++, std::move(action), alive});
            return std::unique_ptr<TelemetryService::ScheduledTask>(new Token(alive));
        };
    }

    // Moves the clock on, running every timer that comes due on the way, in order.
    void advance(std::chrono::milliseconds by) { advanceTo(now.addMSecs(by.count())); }
    void advanceTo(const QDateTime &target)
    {
        for (;;) {
            std::erase_if(m_entries, [](const Entry &e) { return !*e.alive; });
            auto next = std::min_element(m_entries.begin(), m_entries.end(), [](const Entry &a, const Entry &b) {
                return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
            });
            if (next == m_entries.end() || next->due > target)
                break;
            Entry entry = std::move(*next);
            m_entries.erase(next);
            if (entry.due > now)
                now = entry.due;
            entry.action();
        }
        now = target;
    }
    // Moves the clock without running timers (a computer that slept).
    void jump(std::chrono::milliseconds by) { now = now.addMSecs(by.count()); }

private:
    struct Token : TelemetryService::ScheduledTask {
        explicit Token(std::shared_ptr<bool> a) : alive(std::move(a)) {}
        ~Token() override { *alive = false; }
        std::shared_ptr<bool> alive;
    };
    struct Entry {
        QDateTime due;
        quint64 sequence;
        std::function<void()> action;
        std::shared_ptr<bool> alive;
    };
    std::vector<Entry> m_entries;
    quint64 m_sequence = 0;
};

// Keeps every request; the test answers them one by one.
class FakeTransport
{
public:
    QList<TelemetryService::Request> requests;

    TelemetryService::Transport transport()
    {
        return [this](const TelemetryService::Request &request, TelemetryService::Completion done) {
            requests.append(request);
            m_waiting.append(std::move(done));
        };
    }
    [[nodiscard]] bool waiting() const { return !m_waiting.isEmpty(); }
    void reply(int status, const QByteArray &body = {}) { answer(TelemetryService::Reply{status, body}); }
    void answer(const TelemetryService::TransportResult &result)
    {
        QVERIFY(!m_waiting.isEmpty());
        m_waiting.takeFirst()(result);
    }
    QStringList days() const
    {
        QStringList result;
        for (const auto &r : requests)
            result.append(QJsonDocument::fromJson(r.body).object().value(QStringLiteral("day")).toString());
        return result;
    }

private:
    QList<TelemetryService::Completion> m_waiting;
};

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

bool logged(const QString &message)
{
    const auto entries = Log::recentEntries();
    return std::any_of(entries.begin(), entries.end(), [&](const Log::Entry &e) {
        return e.category == QLatin1String("telemetry") && e.message == message;
    });
}

QByteArray body(const QString &installID, const QString &day, const QByteArray &counters)
{
    return QByteArray(R"({"app":"linux","counters":)") + counters + R"(,"day":")" + day.toUtf8() + R"(","installID":")"
           + installID.toUtf8() + R"j(","os":"TestOS 1","version":"9.9 (1)"})j";
}

const QRegularExpression lowerUUID(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));

} // namespace

class TestTelemetryService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeTransport> m_transport;
    QString m_file;

    std::unique_ptr<TelemetryService> makeService(bool enabled = true)
    {
        TelemetryService::Dependencies d;
        d.defaults = m_defaults.get();
        d.fileURL = m_file;
        d.baseURL = QUrl(QStringLiteral("https://stats.example.test"));
        d.transport = m_transport->transport();
        d.context = [] { return TelemetryService::Context{QStringLiteral("9.9 (1)"), QStringLiteral("TestOS 1")}; };
        d.calendar = TelemetryDay::calendar(berlinZone);
        d.now = [clock = m_clock.get()] { return clock->now; };
        d.scheduler = m_clock->scheduler();
        d.isEnabled = enabled;
        return std::make_unique<TelemetryService>(std::move(d));
    }

    // What a later launch would read from the settings file.
    AppDefaults stored() const { return AppDefaults(m_defaults->filePath()); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        const QString root = m_dir.path() + QLatin1Char('/') + QTest::currentTestFunction()
                             + QString::fromLatin1(QTest::currentDataTag());
        m_defaults = std::make_unique<AppDefaults>(root + QStringLiteral("/config/com.tavrin.mac.conf"));
        m_file = root + QStringLiteral("/data/Tavrin/telemetry.json");
        m_clock = std::make_unique<FakeClock>(berlin("2025-03-14T09:00:00"));
        m_transport = std::make_unique<FakeTransport>();
    }

    void scriptedUsageRun()
    {
        auto service = makeService();
        QSignalSpy passes(service.get(), &TelemetryService::sendPassFinished);
        QVERIFY(service->promptDueThisLaunch());
        service->start(); // undecided: nothing counts
        service->record(TelemetryEvent::swipe);
        service->setConsent(true);
        QVERIFY(!service->promptDueThisLaunch());
        QVERIFY(service->promptShown());
        QCOMPARE(stored().object(QStringLiteral("tavrin.telemetryConsent")).toString(), "true");
        QCOMPARE(stored().object(QStringLiteral("tavrin.telemetryPromptShown")).toString(), "true");

        service->record(TelemetryEvent::swipe);
        service->record(TelemetryEvent::swipe, 2);
        service->record(TelemetryEvent::tagSet);
        service->record(TelemetryEvent::ratingSet, 0);
        m_clock->advance(9s);
        QVERIFY(!QFile::exists(m_file)); // one delayed write for the burst
        m_clock->advance(1s);
        const QByteArray firstDay = R"({"days":{"2025-03-14":{"session_start":1,"swipe":3,"tag_set":1}}})";
        QCOMPARE(readFile(m_file), firstDay);
        QVERIFY(m_transport->requests.isEmpty()); // consent sends nothing by itself

        // Midnight: the finished day goes out; the service is busy.
        m_clock->advanceTo(berlin("2025-03-15T00:00:01"));
        QCOMPARE(service->liveDay(), "2025-03-15");
        QCOMPARE(m_transport->requests.size(), 1);
        const TelemetryService::Request &request = m_transport->requests.first();
        QCOMPARE(request.request.url(), QUrl(QStringLiteral("https://stats.example.test/telemetry")));
        QCOMPARE(request.method, "POST");
        QCOMPARE(request.request.rawHeader("Content-Type"), "application/json");
        QCOMPARE(request.request.rawHeaderList(), QList<QByteArray>{"Content-Type"});
        QCOMPARE(request.request.transferTimeout(), 15000);
        const QString id = stored().stringValue(QStringLiteral("tavrin.telemetryInstallID")).value_or(QString());
        QVERIFY2(lowerUUID.match(id).hasMatch(), qPrintable(id));
        QCOMPARE(request.body, body(id, "2025-03-14", R"({"session_start":1,"swipe":3,"tag_set":1})"));
        QVERIFY(service->isSending());
        m_transport->reply(503);
        QVERIFY(!service->isSending());
        QCOMPARE(readFile(m_file), firstDay);
        QCOMPARE(service->pendingDayCount(), 1);

        service->record(TelemetryEvent::apply);
        service->record(TelemetryEvent::applyTracks, 12);
        m_clock->advance(10s);
        QCOMPARE(readFile(m_file), R"({"days":{"2025-03-14":{"session_start":1,"swipe":3,"tag_set":1},)"
                                   R"("2025-03-15":{"apply":1,"apply_tracks":12}}})");

        // The next midnight sends both days, oldest first.
        m_clock->advanceTo(berlin("2025-03-16T00:00:01"));
        QCOMPARE(m_transport->requests.size(), 2);
        QCOMPARE(m_transport->requests[1].body, m_transport->requests[0].body);
        m_transport->reply(200, R"({"ok":true})");
        QCOMPARE(m_transport->requests.size(), 3);
        QCOMPARE(m_transport->requests[2].body, body(id, "2025-03-15", R"({"apply":1,"apply_tracks":12})"));
        m_transport->reply(200);
        QVERIFY(!QFile::exists(m_file)); // nothing left to keep
        QCOMPARE(service->pendingDayCount(), 0);

        service->record(TelemetryEvent::healthOpen);
        m_clock->advance(10s);
        QCOMPARE(readFile(m_file), R"({"days":{"2025-03-16":{"health_open":1}}})");
        QCOMPARE(passes.size(), 2);
        QCOMPARE(passes[0][0].toInt(), 0);
        QCOMPARE(passes[1][0].toInt(), 2);
    }

    void sendPass_data()
    {
        QTest::addColumn<QByteArray>("seed");
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<QStringList>("sentDays");
        QTest::addColumn<QStringList>("leftDays");
        QTest::addColumn<QByteArray>("firstCounters");
        const QByteArray twoDays = R"({"days":{"2025-03-13":{"swipe":2},"2025-03-14":{"apply":1}}})";
        const QStringList both{"2025-03-13", "2025-03-14"};
        const QStringList first{"2025-03-13"};
        const QByteArray swipe2 = R"({"swipe":2})";
        QTest::newRow("503 stops the pass") << twoDays << QStringList{"503"} << first << both << swipe2;
        QTest::newRow("422 drops the day and goes on")
            << twoDays << QStringList{"422", "200"} << both << QStringList{} << swipe2;
        QTest::newRow("ok false keeps it") << twoDays << QStringList{"200 ok false"} << first << both << swipe2;
        QTest::newRow("no network") << twoDays << QStringList{"error"} << first << both << swipe2;
        QTest::newRow("no HTTP reply") << twoDays << QStringList{"not http"} << first << both << swipe2;
        QTest::newRow("all accepted") << twoDays << QStringList{"200", "204"} << both << QStringList{} << swipe2;
        QTest::newRow("second day retried")
            << twoDays << QStringList{"200", "500"} << both << QStringList{"2025-03-14"} << swipe2;
        QTest::newRow("too old, never sent")
            << QByteArray(R"({"days":{"2025-03-01":{"swipe":9},"2025-03-13":{"swipe":2}}})") << QStringList{"200"}
            << first << QStringList{} << swipe2;
        QTest::newRow("unknown names and bad counts dropped on loading")
            << QByteArray(R"({"days":{"2025-03-13":{"swipe":2,"bogus":4,"apply":0},"2025-03-12":{"apply":-1}}})")
            << QStringList{"200"} << first << QStringList{} << swipe2;
        QTest::newRow("damaged file starts afresh") << QByteArray(R"({"days":{"2025-03-13":{"swipe":"2"}}})")
                                                    << QStringList{} << QStringList{} << QStringList{} << QByteArray();
    }

    void sendPass()
    {
        QFETCH(QByteArray, seed);
        QFETCH(QStringList, replies);
        QFETCH(QStringList, sentDays);
        QFETCH(QStringList, leftDays);
        QFETCH(QByteArray, firstCounters);
        m_clock->now = berlin("2025-03-15T10:00:00");
        m_defaults->setValue(QStringLiteral("tavrin.telemetryConsent"), true);
        m_defaults->setValue(QStringLiteral("tavrin.telemetryPromptShown"), true);
        writeFile(m_file, seed);
        auto service = makeService();
        QVERIFY(!service->promptDueThisLaunch());
        service->start();
        QVERIFY(m_transport->requests.isEmpty()); // the pass runs after start returns
        m_clock->advance(0ms);
        for (const QString &reply : replies) {
            if (reply == QLatin1String("error"))
                m_transport->answer(std::unexpected(QStringLiteral("The network connection was lost.")));
            else if (reply == QLatin1String("not http"))
                m_transport->answer(TelemetryService::Reply{std::nullopt, {}});
            else if (reply == QLatin1String("200 ok false"))
                m_transport->reply(200, R"({"ok":false})");
            else
                m_transport->reply(reply.toInt());
        }
        QVERIFY(!m_transport->waiting());
        QVERIFY(!service->isSending());
        QCOMPARE(m_transport->days(), sentDays);
        if (!firstCounters.isEmpty())
            QCOMPARE(QJsonDocument(QJsonDocument::fromJson(m_transport->requests.first().body)
                                       .object()
                                       .value(QStringLiteral("counters"))
                                       .toObject())
                         .toJson(QJsonDocument::Compact),
                     firstCounters);
        if (replies.contains(QLatin1String("422")))
            QVERIFY(logged(QStringLiteral("Usage statistics for 2025-03-13 refused by the server, discarded")));

        // The file holds the days left plus today's session start.
        const auto onDisk = TelemetryBuffer::fromJsonData(readFile(m_file));
        QVERIFY(onDisk);
        QCOMPARE(onDisk->pendingDays(QStringLiteral("2025-03-15")), leftDays);
        QCOMPARE(onDisk->days.value(QStringLiteral("2025-03-15")), (TelemetryCounters{{"session_start", 1}}));
    }

    void consentWithdrawnDuringRequest()
    {
        m_clock->now = berlin("2025-03-15T10:00:00");
        m_defaults->setValue(QStringLiteral("tavrin.telemetryConsent"), true);
        writeFile(m_file, R"({"days":{"2025-03-13":{"swipe":2},"2025-03-14":{"apply":1}}})");
        auto service = makeService();
        service->start();
        m_clock->advance(0ms);
        QCOMPARE(m_transport->requests.size(), 1);
        service->setConsent(false);
        QVERIFY(!QFile::exists(m_file));
        QVERIFY(!stored().contains(QStringLiteral("tavrin.telemetryInstallID")));
        m_transport->reply(200);
        QCOMPARE(m_transport->requests.size(), 1);
        QVERIFY(!service->isSending());
        QVERIFY(!QFile::exists(m_file));
        QVERIFY(service->buffer().isEmpty());
        QVERIFY(!stored().contains(QStringLiteral("tavrin.telemetryInstallID")));

        // A new consent starts over with a new identifier and sends nothing old.
        service->setConsent(true);
        m_clock->advanceTo(berlin("2025-03-16T00:00:01"));
        QCOMPARE(m_transport->requests.size(), 2);
        QCOMPARE(m_transport->days().last(), "2025-03-15");
        QVERIFY(!m_transport->requests.last().body.contains("swipe"));
    }

    void dayChangeFoundByRecord()
    {
        m_clock->now = berlin("2025-03-14T23:59:50");
        auto service = makeService();
        service->setConsent(true);
        service->record(TelemetryEvent::swipe);
        m_clock->jump(20s); // the timers did not run: the computer slept
        service->record(TelemetryEvent::tagSet);
        QCOMPARE(service->liveDay(), "2025-03-15");
        QCOMPARE(readFile(m_file), R"({"days":{"2025-03-14":{"session_start":1,"swipe":1}}})");
        QCOMPARE(service->todayCounters(), (QList<TelemetryCounterRow>{{TelemetryEvent::tagSet, 1}}));
        QVERIFY(m_transport->requests.isEmpty());
        m_clock->advance(0ms);
        QCOMPARE(m_transport->days(), QStringList{"2025-03-14"});
    }

    void consentTransitions_data()
    {
        QTest::addColumn<QVariant>("from");
        QTest::addColumn<QVariant>("to");
        QTest::addColumn<int>("sessionStarts");
        QTest::addColumn<bool>("fileKept");
        QTest::addColumn<bool>("idKept");
        QTest::addColumn<QString>("storedConsent");
        const QVariant none;
        QTest::newRow("true to true") << QVariant(true) << QVariant(true) << 1 << true << true << "true";
        QTest::newRow("true to none") << QVariant(true) << none << 0 << false << false << "";
        QTest::newRow("true to false") << QVariant(true) << QVariant(false) << 0 << false << false << "false";
        QTest::newRow("none to true") << none << QVariant(true) << 1 << false << false << "true";
        QTest::newRow("false to true") << QVariant(false) << QVariant(true) << 1 << false << false << "true";
        QTest::newRow("none to false") << none << QVariant(false) << 0 << false << false << "false";
        QTest::newRow("none to none") << none << none << 0 << false << false << "";
    }

    void consentTransitions()
    {
        QFETCH(QVariant, from);
        QFETCH(QVariant, to);
        QFETCH(int, sessionStarts);
        QFETCH(bool, fileKept);
        QFETCH(bool, idKept);
        QFETCH(QString, storedConsent);
        const QByteArray seed = R"({"days":{"2025-03-14":{"swipe":1}}})";
        if (from.isValid())
            m_defaults->setValue(QStringLiteral("tavrin.telemetryConsent"), from);
        if (from == QVariant(true)) {
            m_defaults->setValue(QStringLiteral("tavrin.telemetryInstallID"),
                                 QStringLiteral("0b7e3c52-55a1-4f0e-9d57-3c1f3e0e9a10"));
            writeFile(m_file, seed);
        }
        auto service = makeService();
        service->start();
        QSignalSpy changed(service.get(), &TelemetryService::consentChanged);
        service->setConsent(to.isValid() ? std::optional<bool>(to.toBool()) : std::nullopt);
        QCOMPARE(changed.size(), from == to ? 0 : 1);
        QCOMPARE(service->consentValue(), to);
        QVERIFY(service->promptShown());
        QVERIFY(stored().boolValue(QStringLiteral("tavrin.telemetryPromptShown")));
        QCOMPARE(stored().object(QStringLiteral("tavrin.telemetryConsent")).toString(), storedConsent);
        QCOMPARE(stored().contains(QStringLiteral("tavrin.telemetryInstallID")), idKept);
        QCOMPARE(QFile::exists(m_file), fileKept);
        int starts = 0;
        for (const auto &[event, count] : service->todayCounters())
            starts += event == TelemetryEvent::sessionStart ? int(count) : 0;
        QCOMPARE(starts, sessionStarts);
        QCOMPARE(service->isArmed(), to == QVariant(true));
        QVERIFY(m_transport->requests.isEmpty());
    }

    void disabledRunStoresNothing()
    {
        auto service = makeService(false);
        QVERIFY(!service->promptDueThisLaunch());
        service->start();
        service->setConsent(true);
        QCOMPARE(service->consent(), std::optional<bool>(true)); // for this run only
        service->record(TelemetryEvent::swipe);
        m_clock->advance(20s);
        QVERIFY(service->todayCounters().isEmpty());
        const QString a = service->installID();
        const QString b = service->installID();
        QVERIFY(lowerUUID.match(a).hasMatch());
        QVERIFY(a != b);
        service->setConsent(false);
        service->applicationWillTerminate();
        QVERIFY(stored().allKeys().isEmpty());
        QVERIFY(!QFile::exists(m_file));
        QVERIFY(m_transport->requests.isEmpty());
    }

    void realInstanceIsOffInTests()
    {
        QVERIFY(!TelemetryService::isEnabledInThisRun());
        TelemetryService service;
        QVERIFY(!service.promptDueThisLaunch());
        service.setConsent(true);
        service.record(TelemetryEvent::swipe);
        QVERIFY(!service.isArmed());
        QVERIFY(service.todayCounters().isEmpty());
        QVERIFY(!QFile::exists(service.fileURL()));
    }

    void enabledInThisRun_data()
    {
        QTest::addColumn<QStringList>("envKeys");
        QTest::addColumn<QString>("process");
        QTest::addColumn<bool>("framework");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("plain launch") << QStringList{} << "tavrin" << false << true;
        for (const char *key : {"TAVRIN_TEST", "TAVRIN_UI_PREVIEW", "TAVRIN_RELAY_ACTION",
                                "XCTestConfigurationFilePath", "XCTestBundlePath", "XCTestSessionIdentifier"})
            QTest::newRow(key) << QStringList{QLatin1String(key)} << "tavrin" << false << false;
        QTest::newRow("unrelated variable") << QStringList{"TAVRIN_DEBUG"} << "tavrin" << false << true;
        QTest::newRow("test process") << QStringList{} << "tst_telemetryservice" << false << false;
        QTest::newRow("xctest process") << QStringList{} << "TavrinXCTest" << false << false;
        QTest::newRow("test library loaded") << QStringList{} << "tavrin" << true << false;
    }

    void enabledInThisRun()
    {
        QFETCH(QStringList, envKeys);
        QFETCH(QString, process);
        QFETCH(bool, framework);
        QFETCH(bool, enabled);
        Environment env{{QStringLiteral("HOME"), QStringLiteral("/home/dj")}};
        for (const QString &key : envKeys)
            env.insert(key, QString()); // presence counts, not the value
        QCOMPARE(TelemetryService::isEnabledInThisRun(env, process, framework), enabled);
    }

    void installID_data()
    {
        QTest::addColumn<QVariant>("storedValue");
        QTest::addColumn<bool>("kept");
        QTest::newRow("none") << QVariant() << false;
        QTest::newRow("lower case") << QVariant(QStringLiteral("0b7e3c52-55a1-4f0e-9d57-3c1f3e0e9a10")) << true;
        QTest::newRow("upper case kept unchanged")
            << QVariant(QStringLiteral("0B7E3C52-55A1-4F0E-9D57-3C1F3E0E9A10")) << true;
        QTest::newRow("no UUID") << QVariant(QStringLiteral("not-a-uuid")) << false;
        QTest::newRow("braces") << QVariant(QStringLiteral("{0b7e3c52-55a1-4f0e-9d57-3c1f3e0e9a10}")) << false;
        QTest::newRow("empty") << QVariant(QString()) << false;
    }

    void installID()
    {
        QFETCH(QVariant, storedValue);
        QFETCH(bool, kept);
        if (storedValue.isValid())
            m_defaults->setValue(QStringLiteral("tavrin.telemetryInstallID"), storedValue);
        auto service = makeService();
        const QString id = service->installID();
        if (kept) {
            QCOMPARE(id, storedValue.toString());
        } else {
            QVERIFY2(lowerUUID.match(id).hasMatch(), qPrintable(id));
            QCOMPARE(stored().stringValue(QStringLiteral("tavrin.telemetryInstallID")), std::optional<QString>(id));
        }
        QCOMPARE(service->installID(), id);
    }

    void previewPayload()
    {
        auto service = makeService();
        service->setConsent(true);
        service->record(TelemetryEvent::swipe, 4);
        const TelemetryPayload preview = service->previewPayload();
        QCOMPARE(preview.installID, TelemetryService::placeholderInstallID);
        QCOMPARE(preview.installID, "(created on first send)");
        QVERIFY(!stored().contains(QStringLiteral("tavrin.telemetryInstallID")));
        QCOMPARE(service->previewPayloadText().toUtf8(),
                 body("(created on first send)", "2025-03-14", R"({"session_start":1,"swipe":4})"));
        const QString id = service->installID();
        QCOMPARE(service->previewPayload().installID, id);
    }

    void quitSavesTheDay()
    {
        auto service = makeService();
        service->setConsent(true);
        service->record(TelemetryEvent::swipe);
        m_clock->advance(5s);
        QVERIFY(!QFile::exists(m_file));
        service->applicationWillTerminate();
        QCOMPARE(readFile(m_file), R"({"days":{"2025-03-14":{"session_start":1,"swipe":1}}})");
        QCOMPARE(QFile::permissions(m_file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QVERIFY(m_transport->requests.isEmpty());
    }

    void unwritableBufferKeepsCounting()
    {
        // A file where the folder should be.
        writeFile(QFileInfo(m_file).absolutePath(), "x");
        auto service = makeService();
        service->setConsent(true);
        service->record(TelemetryEvent::swipe);
        m_clock->advance(10s);
        const auto entries = Log::recentEntries();
        QVERIFY(std::any_of(entries.cbegin(), entries.cend(), [](const Log::Entry &e) {
            return e.category == QLatin1String("telemetry")
                   && e.message.startsWith(QLatin1String("Usage statistics buffer not writable: "));
        }));
        QCOMPARE(service->todayCounters().size(), 2);
    }

    void networkTransportRefusesPlainHTTP()
    {
        QNetworkAccessManager manager;
        const auto transport = TelemetryService::networkTransport(&manager);
        std::optional<TelemetryService::TransportResult> result;
        transport({QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:9/telemetry"))), "POST", "{}"},
                  [&](const TelemetryService::TransportResult &r) { result = r; });
        QVERIFY(result);
        QVERIFY(!result->has_value());
    }
};

QTEST_GUILESS_MAIN(TestTelemetryService)
#include "tst_telemetryservice.moc"
