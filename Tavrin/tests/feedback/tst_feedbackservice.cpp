// The feedback service: refusals before anything is sent, a run that may not
// send, a queued message, the delayed resend after start-up, the real
// transport against a loopback HTTPS server and a model that is gone.
#include "FeedbackService.h"
#include "Log.h"
#include "UpdateFixtures.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct FakeServer {
    std::deque<std::pair<TelemetryService::Request, TelemetryService::Completion>> pending;
    TelemetryService::Transport transport()
    {
        return [this](const TelemetryService::Request &r, TelemetryService::Completion done) {
            pending.emplace_back(r, std::move(done));
        };
    }
    void answer(int status)
    {
        auto p = std::move(pending.front());
        pending.pop_front();
        p.second(TelemetryService::TransportResult(TelemetryService::Reply{status, {}}));
    }
};

// Keeps the delayed action until the test lets the time pass.
struct FakeClock {
    struct Task : TelemetryService::ScheduledTask {};
    std::optional<std::chrono::milliseconds> delay;
    std::function<void()> action;
    TelemetryService::Scheduler scheduler()
    {
        return [this](std::chrono::milliseconds d, std::function<void()> a) {
            delay = d;
            action = std::move(a);
            return std::make_unique<Task>();
        };
    }
};

FeedbackPayload payload(const QString &text)
{
    return {QStringLiteral("iid"), QStringLiteral("linux"),
            QStringLiteral("1"),   QStringLiteral("os"),
            FeedbackKind::bug,     text,
            std::nullopt,          std::nullopt};
}

} // namespace

class TestFeedbackService : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<QObject> m_owner;
    int m_countedSent = 0;
    FakeServer m_server;

    FeedbackQueue queue() const { return {m_folder.filePath(QStringLiteral("data/feedback-queue.json"))}; }

    // What the application hands the service; no bridge answers its check.
    FeedbackService::Dependencies dependencies()
    {
        FeedbackService::Dependencies deps;
        deps.owner = m_owner.get();
        deps.dataFolder = m_folder.filePath(QStringLiteral("data"));
        deps.installID = [] { return QStringLiteral("iid"); };
        deps.countSent = [this] { ++m_countedSent; };
        BridgeClient::Options bridge;
        bridge.executableDir = m_folder.filePath(QStringLiteral("no-bridge"));
        deps.bridgeClient = [bridge] {
            BridgeClient client;
            client.options = bridge;
            return client;
        };
        deps.databasePath = [] { return QString(); };
        deps.serviceState = [](const std::optional<CheckReport> &, const QString &) { return MacDiagnosticsInfo{}; };
        return deps;
    }

    FeedbackService *makeService(bool enabled)
    {
        auto *outbox = new FeedbackOutbox(QUrl(QStringLiteral("https://127.0.0.1:9")), queue(), m_server.transport());
        return new FeedbackService(dependencies(), outbox, enabled, m_owner.get());
    }

private slots:
    void init()
    {
        const QString data = m_folder.filePath(QStringLiteral("data"));
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        m_server.pending.clear();
        m_countedSent = 0;
        m_owner = std::make_unique<QObject>();
    }

    void cleanup() { m_owner.reset(); }

    void refusalsComeFirst()
    {
        FeedbackService *service = makeService(true);
        std::optional<FeedbackSubmitResult> result;
        service->submit(FeedbackDraft::make(FeedbackKind::bug, QStringLiteral("  \n ")), std::nullopt,
                        [&result](const FeedbackSubmitResult &r) { result = r; });
        QCOMPARE(result, FeedbackSubmitResult::rejected(QStringLiteral("Write a few words about what\u2019s up.")));
        QVERIFY(m_server.pending.empty());
    }

    void disabledRunSendsNothing()
    {
        FeedbackService *service = makeService(false);
        QVERIFY(queue().enqueue(payload(QStringLiteral("waiting")), QDateTime::currentDateTimeUtc()));
        FakeClock clock;
        service->setScheduler(clock.scheduler());
        service->resendPending();
        QVERIFY(!clock.action);
        std::optional<FeedbackSubmitResult> result;
        service->submit(FeedbackDraft::make(FeedbackKind::idea, QStringLiteral("Nice")), std::nullopt,
                        [&result](const FeedbackSubmitResult &r) { result = r; });
        QCOMPARE(result, FeedbackSubmitResult::sent());
        QVERIFY(m_server.pending.empty());
        QCOMPARE(queue().load().size(), 1);
    }

    void queuedWhenTheServerFails()
    {
        FeedbackService *service = makeService(true);
        std::optional<FeedbackSubmitResult> result;
        service->submit(
            FeedbackDraft::make(FeedbackKind::bug, QStringLiteral("It broke"), QStringLiteral("dj@example.com")),
            QStringLiteral("report"), [&result](const FeedbackSubmitResult &r) { result = r; });
        QCOMPARE(m_server.pending.size(), 1u);
        const QByteArray body = m_server.pending.front().first.body;
        QVERIFY(body.contains("\"app\":\"linux\""));
        QVERIFY(body.contains("\"diagnostics\":\"report\""));
        m_server.answer(503);
        QCOMPARE(result, FeedbackSubmitResult::queued());
        QCOMPARE(m_countedSent, 1); // a kept message counts as sent
        QCOMPARE(queue().load().size(), 1);
        QCOMPARE(queue().load().first().payload.email, QStringLiteral("dj@example.com"));
    }

    void resendAfterEightSeconds()
    {
        FeedbackService *service = makeService(true);
        QVERIFY(queue().enqueue(payload(QStringLiteral("a")), QDateTime::currentDateTimeUtc()));
        QVERIFY(queue().enqueue(payload(QStringLiteral("b")), QDateTime::currentDateTimeUtc()));
        FakeClock clock;
        service->setScheduler(clock.scheduler());
        Log::clearRecent();
        service->resendPending();
        QCOMPARE(clock.delay, std::optional(std::chrono::milliseconds(8000)));
        QVERIFY(m_server.pending.empty()); // nothing before the time has passed
        clock.action();
        m_server.answer(200);
        m_server.answer(201);
        QVERIFY(!QFile::exists(queue().filePath));
        const QStringList lines = Log::recentLines();
        QCOMPARE(lines.filter(QStringLiteral("waiting feedback message(s) sent")).size(), 1);
        QVERIFY(lines.last().endsWith(QStringLiteral("I [feedback] 2 waiting feedback message(s) sent")));
    }

    // Through the real HTTPS transport: a 503 keeps the message (0600), a
    // restart that still fails keeps it, the next one sends the same bytes
    // after 8 s and removes the file.
    void loopbackHttpsQueuesAndResendsAfterRestart()
    {
        Log::clearRecent();
        UpdateFixtures::FakeReleaseServer server;
        server.route(QStringLiteral("/feedback"), {503, "{}", {}, true});
        QNetworkAccessManager manager;
        const auto transport = [network = TelemetryService::networkTransport(&manager),
                                certificate = server.certificate()](const TelemetryService::Request &request,
                                                                    TelemetryService::Completion done) {
            // Only this test trusts the server's throw-away certificate.
            TelemetryService::Request trusted = request;
            QSslConfiguration tls = trusted.request.sslConfiguration();
            tls.addCaCertificates({certificate});
            trusted.request.setSslConfiguration(tls);
            network(trusted, std::move(done));
        };
        const QUrl base = server.url(QString());
        auto launch = [&] {
            auto *outbox = new FeedbackOutbox(base, queue(), transport);
            return new FeedbackService(dependencies(), outbox, true, m_owner.get());
        };

        std::optional<FeedbackSubmitResult> result;
        launch()->submit(FeedbackDraft::make(FeedbackKind::bug, QStringLiteral("Crashed on apply"),
                                             QStringLiteral("dj@example.com")),
                         QStringLiteral("== App ==\npath: /x"),
                         [&result](const FeedbackSubmitResult &r) { result = r; });
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, FeedbackSubmitResult::queued());
        const QList<QueuedFeedback> waiting = queue().load();
        QCOMPARE(waiting.size(), 1);
        const QByteArray body = waiting.first().payload.jsonBody();
        QCOMPARE(server.bodies(QStringLiteral("/feedback")), QList<QByteArray>{body});
        QVERIFY(body.contains("\"diagnostics\":\"== App ==\\npath: /x\""));
        QCOMPARE(QFile(queue().filePath).permissions(),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

        auto restart = [&](int expectedPosts) {
            FakeClock clock;
            FeedbackService *service = launch();
            service->setScheduler(clock.scheduler());
            service->resendPending();
            QCOMPARE(clock.delay, std::optional(std::chrono::milliseconds(8000)));
            QCOMPARE(server.hits(QStringLiteral("/feedback")), expectedPosts - 1);
            clock.action();
            QTRY_COMPARE(server.hits(QStringLiteral("/feedback")), expectedPosts);
        };
        restart(2);
        QCOMPARE(queue().load().size(), 1);
        QVERIFY(Log::recentLines().filter(QStringLiteral("waiting feedback message")).isEmpty());

        server.route(QStringLiteral("/feedback"), {200, "{\"ok\":true,\"id\":\"fb-1\"}", {}, true});
        Log::clearRecent();
        restart(3);
        QTRY_VERIFY(!QFile::exists(queue().filePath));
        QCOMPARE(server.bodies(QStringLiteral("/feedback")).last(), body);
        QCOMPARE(Log::recentLines().filter(QStringLiteral("1 waiting feedback message(s) sent")).size(), 1);
    }

    void presentedFlagNotifiesOnChangeOnly()
    {
        FeedbackService *service = makeService(false);
        int changes = 0;
        connect(service, &FeedbackService::isPresentedChanged, this, [&changes] { ++changes; });
        service->setIsPresented(false);
        service->setIsPresented(true);
        service->setIsPresented(true);
        QCOMPARE(changes, 1);
    }

    void goneModel()
    {
        FeedbackService service(dependencies(), nullptr, true);
        m_owner.reset();
        std::optional<FeedbackSubmitResult> result;
        service.submit(FeedbackDraft::make(FeedbackKind::bug, QStringLiteral("x")), std::nullopt,
                       [&result](const FeedbackSubmitResult &r) { result = r; });
        QCOMPARE(result, FeedbackSubmitResult::failed(QStringLiteral("Internal error.")));
        std::optional<QString> text;
        service.diagnosticsText([&text](const QString &t) { text = t; });
        QCOMPARE(text, QString());
    }
};

QTEST_MAIN(TestFeedbackService)
#include "tst_feedbackservice.moc"
