#pragma once

#include "FeedbackPayload.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// One message waiting in the outbox.
struct QueuedFeedback {
    QUuid id;
    QDateTime createdAt; // UTC, whole seconds
    FeedbackPayload payload;
    bool operator==(const QueuedFeedback &) const = default;
};

// The outbox file, "feedback-queue.json": a JSON array, oldest first, at most
// FeedbackLimits::maxQueuedMessages after a store, absent while nothing waits.
// It holds e-mail addresses: written readable by the user only.
struct FeedbackQueue {
    static constexpr QLatin1StringView fileName{"feedback-queue.json"};

    QString filePath;

    // A missing, unreadable or damaged file gives an empty list.
    [[nodiscard]] QList<QueuedFeedback> load() const;
    // An empty list removes the file. True when the file now holds the list.
    [[nodiscard]] bool save(const QList<QueuedFeedback> &messages) const;
    // Appends with a fresh id, drops the oldest beyond the limit, saves.
    [[nodiscard]] bool enqueue(const FeedbackPayload &payload, const QDateTime &createdAt) const;

    [[nodiscard]] static QByteArray encode(const QList<QueuedFeedback> &messages);
    [[nodiscard]] static std::optional<QList<QueuedFeedback>> decode(const QByteArray &bytes);
};
