/*
 * Keeps the latest attempt and the latest success on disk as one JSON document. save() puts a task
 * on the queue, and that task runs update(), which reads the old document, replaces what changed
 * and writes the whole back. Each update builds on what the one before it wrote, so two must not
 * overlap for the same path.
 */
#include "ApplyRecordFile.h"

#include "PrivateFiles.h"
#include "ThreadPools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>
#include <QThreadPool>

std::optional<ApplyRecordFile> ApplyRecordFile::decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject json = document.object();
    ApplyRecordFile file;
    for (auto [key, field] :
         {std::pair{"lastSuccess", &file.lastSuccess}, std::pair{"lastAttempt", &file.lastAttempt}}) {
        const QJsonValue value = json.value(QLatin1StringView(key));
        // An absent or null member leaves its field empty. Any other value that is not an object
        // voids the whole document, even a member already read.
        if (value.isUndefined() || value.isNull())
            continue;
        if (!value.isObject())
            return std::nullopt;
        *field = ApplyRecord::fromJson(value.toObject());
        if (!*field)
            return std::nullopt;
    }
    return file;
}

QByteArray ApplyRecordFile::encode() const
{
    QJsonObject json; // keeps its keys sorted
    if (lastSuccess)
        json.insert(QStringLiteral("lastSuccess"), lastSuccess->toJson());
    if (lastAttempt)
        json.insert(QStringLiteral("lastAttempt"), lastAttempt->toJson());
    return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

QThreadPool &ApplyRecordFile::queue()
{
    return ThreadPools::shared(ThreadPools::Kind::lastApply);
}

void ApplyRecordFile::save(const ApplyRecord &record, const QString &path)
{
    // Captured by value, because the task may run after the caller's objects are gone.
    queue().start([record, path] { update(path, record); });
}

void ApplyRecordFile::waitForPendingWrites()
{
    queue().waitForDone();
}

void ApplyRecordFile::update(const QString &path, const ApplyRecord &record)
{
    ApplyRecordFile file;
    QFile existing(path);
    // A file of exactly 262144 bytes already counts as too large.
    if (existing.open(QIODevice::ReadOnly) && existing.size() < maxReadBytes) {
        if (auto decoded = decode(existing.read(maxReadBytes)))
            file = *decoded;
    }
    existing.close();

    file.lastAttempt = record;
    // Any other result leaves the lastSuccess read above in place.
    if (record.result == QLatin1StringView("success"))
        file.lastSuccess = record;
    (void)PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    (void)PrivateFiles::writeAtomically(path, file.encode());
}
