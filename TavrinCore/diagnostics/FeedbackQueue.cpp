/*
 * Keeps waiting messages in one JSON file that is read whole and rewritten whole at each change.
 * enqueue loads the list, appends, trims and saves; encode and decode turn the list into bytes and
 * back, and PrivateFiles does the writing. No lock is held between the load and the save, so
 * enqueue calls on one file must not overlap.
 */
#include "FeedbackQueue.h"

#include "FeedbackLimits.h"
#include "PrivateFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

QByteArray FeedbackQueue::encode(const QList<QueuedFeedback> &messages)
{
    QJsonArray array;
    for (const QueuedFeedback &m : messages) {
        array.append(QJsonObject{{QStringLiteral("id"), m.id.toString(QUuid::WithoutBraces).toUpper()},
                                 {QStringLiteral("createdAt"), m.createdAt.toUTC().toString(Qt::ISODate)},
                                 {QStringLiteral("payload"), m.payload.toJson()}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

std::optional<QList<QueuedFeedback>> FeedbackQueue::decode(const QByteArray &bytes)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    QList<QueuedFeedback> messages;
    for (const QJsonValue &value : doc.array()) {
        const QJsonObject object = value.toObject();
        const QUuid id = QUuid::fromString(object.value(QStringLiteral("id")).toString());
        const QDateTime createdAt =
            QDateTime::fromString(object.value(QStringLiteral("createdAt")).toString(), Qt::ISODate);
        const auto payload = FeedbackPayload::fromJson(object.value(QStringLiteral("payload")).toObject());
        // All or nothing: one bad element rejects the whole array. The lines above can run before
        // the isObject check because toObject gives an empty object for any other value.
        if (!value.isObject() || id.isNull() || !createdAt.isValid() || !payload)
            return std::nullopt;
        messages.append({id, createdAt.toUTC(), *payload});
    }
    return messages;
}

QList<QueuedFeedback> FeedbackQueue::load() const
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(file.readAll()).value_or(QList<QueuedFeedback>{});
}

bool FeedbackQueue::save(const QList<QueuedFeedback> &messages) const
{
    if (messages.isEmpty()) {
        // The result of remove is ignored because it is also false when the file was already
        // absent; only the file's absence counts.
        QFile::remove(filePath);
        return !QFileInfo::exists(filePath);
    }
    if (!PrivateFiles::makeFolder(QFileInfo(filePath).path()))
        return false;
    return PrivateFiles::writeAtomically(filePath, encode(messages)).has_value();
}

bool FeedbackQueue::enqueue(const FeedbackPayload &payload, const QDateTime &createdAt) const
{
    QList<QueuedFeedback> messages = load();
    QDateTime when = createdAt.toUTC();
    // Qt::ISODate text carries no fraction, so 14:03:07.482 is cut to 14:03:07 here and the entry
    // still equals itself after a save and a load.
    when.setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    messages.append({QUuid::createUuid(), when, payload});
    // A loop, so that a file already holding more than the limit shrinks to it as well.
    while (messages.size() > FeedbackLimits::maxQueuedMessages)
        messages.removeFirst();
    return save(messages);
}
