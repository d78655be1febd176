// The outbox over a fake transport: the answer mapping, the file's cap, a
// partial resend, refusals, a damaged file, and a message stored while a
// resend waits on the network.
#include "FeedbackLimits.h"
#include "FeedbackOutbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <sys/stat.h>

namespace {

using Completion = TelemetryService::Completion;
using Result = TelemetryService::TransportResult;

// Holds each request until the test answers it.
struct FakeServer {
    struct Pending {
        TelemetryService::Request request;
        Completion done;
    };
    std::deque<Pending> pending;

    TelemetryService::Transport transport()
    {
        return [this](const TelemetryService::Request &request, Completion done) {
            pending.push_back({request, std::move(done)});
        };
    }
    void answer(int status, const QByteArray &body = {})
    {
        Pending p = std::move(pending.front());
        pending.pop_front();
        p.done(Result(TelemetryService::Reply{status, body}));
    }
    void fail()
    {
        Pending p = std::move(pending.front());
        pending.pop_front();
        p.done(std::unexpected(QStringLiteral("offline")));
    }
};

FeedbackPayload payload(const QString &text)
{
    return {QStringLiteral("iid"),
            QStringLiteral("linux"),
            QStringLiteral("1.0 (1)"),
            QStringLiteral("Debian 12"),
            FeedbackKind::bug,
            text,
            std::nullopt,
            std::nullopt};
}

QStringList texts(const QList<QueuedFeedback> &messages)
{
    QStringList result;
    for (const auto &m : messages)
        result << m.payload.text;
    return result;
}

} // namespace

class TestFeedbackOutbox : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeServer m_server;
    std::unique_ptr<FeedbackOutbox> m_outbox;

    FeedbackQueue queue() const { return {m_dir.filePath(QStringLiteral("data/feedback-queue.json"))}; }

private slots:
    void init()
    {
        QFile::remove(queue().filePath);
        m_server.pending.clear();
        m_outbox = std::make_unique<FeedbackOutbox>(QUrl(QStringLiteral("https://api.example.test/v1")), queue(),
                                                    m_server.transport());
    }

    void answers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("detail");
        using K = FeedbackSubmitResult::Kind;
        QTest::newRow("201 empty") << 201 << QByteArray() << int(K::sent) << "";
        QTest::newRow("200 ok id") << 200 << QByteArray("{\"ok\":true,\"id\":\"f-1\"}") << int(K::sent) << "f-1";
        QTest::newRow("200 ok false") << 200 << QByteArray("{\"ok\":false}") << int(K::queued) << "";
        QTest::newRow("200 wrong types") << 200 << QByteArray("{\"ok\":\"yes\",\"id\":\"x\"}") << int(K::sent) << "";
        QTest::newRow("422 sentence") << 422 << QByteArray("{\"error\":\"Text is too long.\"}") << int(K::rejected)
                                      << "Text is too long.";
        QTest::newRow("422 code word") << 422 << QByteArray("{\"error\":\"too_long\"}") << int(K::rejected)
                                       << "Tavrin Server didn\u2019t accept the message (422).";
        QTest::newRow("400 not json") << 400 << QByteArray("<html>") << int(K::rejected)
                                      << "Tavrin Server didn\u2019t accept the message (400).";
        QTest::newRow("401") << 401 << QByteArray() << int(K::queued) << "";
        QTest::newRow("404") << 404 << QByteArray() << int(K::queued) << "";
        QTest::newRow("429") << 429 << QByteArray() << int(K::queued) << "";
        QTest::newRow("500") << 500 << QByteArray("{\"error\":\"Some sentence here\"}") << int(K::queued) << "";
    }

    void answers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        QFETCH(QString, detail);
        std::optional<FeedbackSubmitResult> result;
        m_outbox->submit(payload(QStringLiteral("hello")), [&result](const FeedbackSubmitResult &r) { result = r; });
        QCOMPARE(m_server.pending.size(), 1u);
        const auto &request = m_server.pending.front().request;
        QCOMPARE(request.request.url(), QUrl(QStringLiteral("https://api.example.test/v1/feedback")));
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.request.header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("application/json"));
        QCOMPARE(request.body, payload(QStringLiteral("hello")).jsonBody());
        QCOMPARE(request.request.transferTimeout(), 20000);
        m_server.answer(status, body);
        QVERIFY(result);
        QCOMPARE(int(result->kind), kind);
        QCOMPARE(result->kind == FeedbackSubmitResult::Kind::sent ? result->id.value_or(QString()) : result->text,
                 detail);
        QCOMPARE(queue().load().size(), kind == int(FeedbackSubmitResult::Kind::queued) ? 1 : 0);
    }

    void queuedFileIsPrivateAndCapped()
    {
        for (int i = 0; i < FeedbackLimits::maxQueuedMessages + 1; ++i) {
            m_outbox->submit(payload(QString::number(i)), [](const FeedbackSubmitResult &) {});
            m_server.fail();
        }
        const auto messages = queue().load();
        QCOMPARE(messages.size(), FeedbackLimits::maxQueuedMessages);
        QCOMPARE(messages.first().payload.text, QStringLiteral("1"));
        QCOMPARE(messages.last().payload.text, QStringLiteral("20"));
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(queue().filePath).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
    }

    void partialResend()
    {
        for (const char *text : {"a", "b", "c"})
            QVERIFY(queue().enqueue(payload(QString::fromLatin1(text)), QDateTime::currentDateTimeUtc()));
        std::optional<int> sent;
        m_outbox->resendQueued([&sent](int n) { sent = n; });
        m_server.answer(200);
        m_server.fail();
        QVERIFY(m_server.pending.empty());
        QCOMPARE(sent, 1);
        QCOMPARE(texts(queue().load()), QStringList({"b", "c"}));
    }

    void allRefusedRemovesTheFile()
    {
        for (const char *text : {"a", "b"})
            QVERIFY(queue().enqueue(payload(QString::fromLatin1(text)), QDateTime::currentDateTimeUtc()));
        std::optional<int> sent;
        m_outbox->resendQueued([&sent](int n) { sent = n; });
        m_server.answer(422);
        m_server.answer(415);
        QCOMPARE(sent, 0);
        QVERIFY(!QFile::exists(queue().filePath));
    }

    void nothingWaitingAndDamagedFile()
    {
        std::optional<int> sent;
        m_outbox->resendQueued([&sent](int n) { sent = n; });
        QCOMPARE(sent, 0);
        QVERIFY(!QFile::exists(queue().filePath));

        QDir().mkpath(QFileInfo(queue().filePath).path());
        QFile damaged(queue().filePath);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("{not json");
        damaged.close();
        sent.reset();
        m_outbox->resendQueued([&sent](int n) { sent = n; });
        QCOMPARE(sent, 0);
        QVERIFY(QFile::exists(queue().filePath)); // left as it was
        m_outbox->submit(payload(QStringLiteral("new")), [](const FeedbackSubmitResult &) {});
        m_server.answer(503);
        QCOMPARE(texts(queue().load()), QStringList({"new"}));
    }

    // A message submitted while a resend waits on the network is kept.
    void submitDuringBlockedResendKeepsBoth()
    {
        QVERIFY(queue().enqueue(payload(QStringLiteral("old")), QDateTime::currentDateTimeUtc()));
        std::optional<int> sent;
        m_outbox->resendQueued([&sent](int n) { sent = n; });
        std::optional<FeedbackSubmitResult> submitted;
        m_outbox->submit(payload(QStringLiteral("new")),
                         [&submitted](const FeedbackSubmitResult &r) { submitted = r; });
        QCOMPARE(m_server.pending.size(), 1u); // the submit waits for the resend
        m_server.fail();
        QCOMPARE(sent, 0);
        QCOMPARE(m_server.pending.size(), 1u);
        m_server.fail();
        QCOMPARE(submitted, FeedbackSubmitResult::queued());
        QCOMPARE(texts(queue().load()), QStringList({"old", "new"}));
    }

    void unwritableFolderFails()
    {
        QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FeedbackOutbox outbox(QUrl(QStringLiteral("https://api.example.test")),
                              FeedbackQueue{m_dir.filePath(QStringLiteral("blocker/feedback-queue.json"))},
                              m_server.transport());
        std::optional<FeedbackSubmitResult> result;
        outbox.submit(payload(QStringLiteral("x")), [&result](const FeedbackSubmitResult &r) { result = r; });
        m_server.fail();
        QCOMPARE(result, FeedbackSubmitResult::failed(QStringLiteral("The message couldn\u2019t be sent or saved.")));
    }
};

QTEST_GUILESS_MAIN(TestFeedbackOutbox)
#include "tst_feedbackoutbox.moc"
