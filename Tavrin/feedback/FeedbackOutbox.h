#pragma once

#include "FeedbackDraft.h"
#include "FeedbackQueue.h"
#include "TelemetryService.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>
#include <QSet>
#include <deque>
#include <functional>

// Posts feedback to the web service and keeps what cannot go now in the
// outbox file for a later resend. Its operations run one after the other, so
// a message stored while a resend waits on the network is never written over.
// Main thread.
class FeedbackOutbox : public QObject
{
    Q_OBJECT
public:
    using Transport = TelemetryService::Transport;
    static constexpr int requestTimeoutMs = 20000;

    struct PostOutcome {
        enum class Kind { sent, rejected, retryLater };
        Kind kind = Kind::retryLater;
        std::optional<QString> id;
        QString text;
        bool operator==(const PostOutcome &) const = default;
    };

    FeedbackOutbox(const QUrl &baseURL, const FeedbackQueue &queue, Transport transport, QObject *parent = nullptr);

    [[nodiscard]] const QUrl &baseURL() const { return m_baseURL; }
    [[nodiscard]] const FeedbackQueue &queue() const { return m_queue; }
    // The clock of the stored messages' dates.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    // Sent, refused, kept for later (queued), or neither sent nor kept (failed).
    void submit(const FeedbackPayload &payload, std::function<void(const FeedbackSubmitResult &)> done);
    // Sends what waits, oldest first, until one must wait again; the count sent.
    void resendQueued(std::function<void(int)> done);

    [[nodiscard]] static PostOutcome outcome(int status, const QByteArray &body);
    [[nodiscard]] TelemetryService::Request request(const FeedbackPayload &payload) const;

private:
    using Operation = std::function<void(std::function<void()> finished)>;
    void schedule(Operation operation);
    void runNext();
    void post(const FeedbackPayload &payload, std::function<void(const PostOutcome &)> done);
    void resendStep(std::shared_ptr<QList<QueuedFeedback>> waiting, std::shared_ptr<QSet<QUuid>> handled,
                    std::shared_ptr<int> sent, std::function<void()> finish);

    QUrl m_baseURL;
    FeedbackQueue m_queue;
    Transport m_transport;
    std::deque<Operation> m_operations;
    bool m_running = false;
};
