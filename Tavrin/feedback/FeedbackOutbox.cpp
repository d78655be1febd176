/*
 * Delivers feedback messages one after another and keeps those that cannot be delivered now in the
 * queue file. submit and resendQueued each schedule an operation, and runNext starts the next one
 * when the one before calls its finished callback, so their work on the queue does not overlap.
 * Both send through post, which turns the reply into sent, rejected or retry later; that outcome
 * decides whether a message is kept or dropped.
 */
#include "FeedbackOutbox.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>

FeedbackOutbox::FeedbackOutbox(const QUrl &baseURL, const FeedbackQueue &queue, Transport transport, QObject *parent)
    : QObject(parent), m_baseURL(baseURL), m_queue(queue), m_transport(std::move(transport))
{}

void FeedbackOutbox::schedule(Operation operation)
{
    m_operations.push_back(std::move(operation));
    if (!m_running)
        runNext();
}

// Each operation must call the callback it is given exactly once: without a call the later ones
// wait for good, and a second call would start another beside a running one.
void FeedbackOutbox::runNext()
{
    if (m_operations.empty()) {
        m_running = false;
        return;
    }
    m_running = true;
    // Taken out of the list before it runs, because it may finish at once and re-enter runNext.
    Operation operation = std::move(m_operations.front());
    m_operations.pop_front();
    operation([self = QPointer<FeedbackOutbox>(this)] {
        if (self)
            self->runNext();
    });
}

TelemetryService::Request FeedbackOutbox::request(const FeedbackPayload &payload) const
{
    QUrl url = m_baseURL;
    // A base path of "/v1" and one of "/v1/" both end as "/v1/feedback".
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("feedback"));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(requestTimeoutMs);
    return {request, QByteArrayLiteral("POST"), payload.jsonBody()};
}

FeedbackOutbox::PostOutcome FeedbackOutbox::outcome(int status, const QByteArray &body)
{
    // A reply is an object whose known keys, when present, have their types.
    std::optional<QJsonObject> reply;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        const auto fits = [&](const char *key, bool (QJsonValue::*is)() const) {
            const QJsonValue v = o.value(QLatin1String(key));
            return v.isUndefined() || v.isNull() || (v.*is)();
        };
        if (fits("ok", &QJsonValue::isBool) && fits("id", &QJsonValue::isString)
            && fits("error", &QJsonValue::isString))
            reply = o;
    }
    using Kind = PostOutcome::Kind;
    // A success status is enough for sent, even when the body is no usable reply; only an explicit
    // ok of false asks for a retry.
    if (status >= 200 && status <= 299) {
        if (!reply)
            return {Kind::sent, std::nullopt, {}};
        const QJsonValue ok = reply->value(QStringLiteral("ok"));
        if (ok.isBool() && !ok.toBool())
            return {Kind::retryLater, std::nullopt, {}};
        const QJsonValue id = reply->value(QStringLiteral("id"));
        return {Kind::sent, id.isString() ? std::optional(id.toString()) : std::nullopt, {}};
    }
    // These refusals are final: the message is neither queued by submit nor kept by a resend.
    if (status == 400 || status == 413 || status == 415 || status == 422) {
        const QJsonValue error = reply ? reply->value(QStringLiteral("error")) : QJsonValue();
        // A text with a space is taken as a sentence to show; a bare code such as "too_large"
        // gives way to the general sentence with the status.
        if (error.isString() && error.toString().contains(QLatin1Char(' ')))
            return {Kind::rejected, std::nullopt, error.toString()};
        return {Kind::rejected, std::nullopt,
                QStringLiteral("Tavrin Server didn\u2019t accept the message (%1).").arg(status)};
    }
    return {Kind::retryLater, std::nullopt, {}};
}

void FeedbackOutbox::post(const FeedbackPayload &payload, std::function<void(const PostOutcome &)> done)
{
    // Without a transport the message counts as undelivered, so submit still tries to queue it.
    if (!m_transport)
        return done({PostOutcome::Kind::retryLater, std::nullopt, {}});
    m_transport(request(payload), [done = std::move(done)](const TelemetryService::TransportResult &result) {
        if (!result || !result->statusCode)
            return done({PostOutcome::Kind::retryLater, std::nullopt, {}});
        done(outcome(*result->statusCode, result->body));
    });
}

// done is called before finished, so a submit made from within done waits its turn behind the
// operations already scheduled.
void FeedbackOutbox::submit(const FeedbackPayload &payload, std::function<void(const FeedbackSubmitResult &)> done)
{
    schedule([this, payload, done = std::move(done)](std::function<void()> finished) {
        post(payload, [this, payload, done, finished](const PostOutcome &posted) {
            switch (posted.kind) {
            case PostOutcome::Kind::sent:
                done(FeedbackSubmitResult::sent(posted.id));
                break;
            case PostOutcome::Kind::rejected:
                done(FeedbackSubmitResult::rejected(posted.text));
                break;
            case PostOutcome::Kind::retryLater:
                done(m_queue.enqueue(payload, now())
                         ? FeedbackSubmitResult::queued()
                         : FeedbackSubmitResult::failed(QStringLiteral("The message couldn\u2019t be sent or saved.")));
                break;
            }
            finished();
        });
    });
}

void FeedbackOutbox::resendQueued(std::function<void(int)> done)
{
    schedule([this, done = std::move(done)](std::function<void()> finished) {
        // Loaded when the operation runs, so it sees what earlier operations have queued.
        auto waiting = std::make_shared<QList<QueuedFeedback>>(m_queue.load());
        if (waiting->isEmpty()) {
            done(0);
            return finished();
        }
        auto handled = std::make_shared<QSet<QUuid>>();
        auto sent = std::make_shared<int>(0);
        // With three waiting, the first sent, the second rejected and the third to be retried,
        // handled holds two ids, done gets 1 and the file keeps the third.
        resendStep(waiting, handled, sent, [this, handled, sent, done, finished] {
            // Read again: keep whatever else is in the file now, drop only what went.
            QList<QueuedFeedback> remaining = m_queue.load();
            remaining.removeIf([&](const QueuedFeedback &m) { return handled->contains(m.id); });
            (void)m_queue.save(remaining);
            done(*sent);
            finished();
        });
    });
}

void FeedbackOutbox::resendStep(std::shared_ptr<QList<QueuedFeedback>> waiting, std::shared_ptr<QSet<QUuid>> handled,
                                std::shared_ptr<int> sent, std::function<void()> finish)
{
    if (waiting->isEmpty())
        return finish();
    const QueuedFeedback first = waiting->first();
    post(first.payload, [this, waiting, handled, sent, finish, first](const PostOutcome &posted) {
        // One message that must be retried ends the whole round; it and those after it stay in the
        // file.
        if (posted.kind == PostOutcome::Kind::retryLater)
            return finish();
        handled->insert(first.id);
        if (posted.kind == PostOutcome::Kind::sent)
            ++*sent;
        waiting->removeFirst();
        resendStep(waiting, handled, sent, finish);
    });
}
