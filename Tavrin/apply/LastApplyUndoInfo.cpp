#include "LastApplyUndoInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

const QString contentTable = QStringLiteral("DjmdContent");

std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Beyond 2^53 a double no longer tells integers apart; such counts are not real.
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 9007199254740992.0)
        return std::nullopt;
    return qint64(number);
}

qint64 arrayLength(const QJsonValue &value)
{
    return value.isArray() ? value.toArray().size() : 0;
}

} // namespace

qint64 LastApplyUndoInfo::removedTrackCount(const QJsonValue &tombstoned)
{
    if (tombstoned.isObject()) {
        const QJsonObject tables = tombstoned.toObject();
        // The exact spelling first, so the answer does not depend on key order.
        if (tables.contains(contentTable))
            return arrayLength(tables.value(contentTable));
        for (auto it = tables.begin(); it != tables.end(); ++it) {
            if (it.key().compare(contentTable, Qt::CaseInsensitive) == 0)
                return arrayLength(it.value());
        }
        return 0;
    }
    if (!tombstoned.isArray())
        return 0;
    const QJsonArray rows = tombstoned.toArray();
    for (const QJsonValue &row : rows) {
        if (!row.isObject())
            return 0;
    }
    qint64 count = 0;
    for (const QJsonValue &row : rows) {
        const QJsonObject element = row.toObject();
        const QJsonValue table = element.value(QStringLiteral("table"));
        if (!table.isString() || table.toString().compare(contentTable, Qt::CaseInsensitive) != 0)
            continue;
        const QJsonValue ids = element.value(QStringLiteral("ids"));
        if (ids.isArray())
            count += ids.toArray().size();
        else if (element.contains(QStringLiteral("id")))
            count += 1;
    }
    return count;
}

std::optional<LastApplyUndoInfo> LastApplyUndoInfo::fromManifest(const QByteArray &manifestData,
                                                                 const QString &manifestURL,
                                                                 const QDateTime &fallbackDate)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(manifestData, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject manifest = document.object();
    const QJsonValue appliedJournal = manifest.value(QStringLiteral("appliedJournal"));
    if (!appliedJournal.isString() || appliedJournal.toString().isEmpty())
        return std::nullopt;

    LastApplyUndoInfo info;
    info.manifestURL = manifestURL;
    info.appliedJournalURL = appliedJournal.toString();

    info.date = fallbackDate;
    const QJsonValue createdAt = manifest.value(QStringLiteral("createdAt"));
    if (createdAt.isString()) {
        const QDateTime parsed = QDateTime::fromString(createdAt.toString(), Qt::ISODateWithMs);
        if (parsed.isValid())
            info.date = parsed;
    }

    std::optional<qint64> removed;
    std::optional<qint64> filesWritten;
    const QJsonValue summary = manifest.value(QStringLiteral("macSummary"));
    if (summary.isObject()) {
        removed = integerValue(summary.toObject().value(QStringLiteral("removed")));
        filesWritten = integerValue(summary.toObject().value(QStringLiteral("filesWritten")));
    }
    info.removed = removed ? *removed : removedTrackCount(manifest.value(QStringLiteral("tombstoned")));

    info.trashed = arrayLength(manifest.value(QStringLiteral("trashed")));
    // A run adopted after the fact carries the files it really wrote: its plan
    // may still list the ones it never got to.
    info.filesWritten = filesWritten ? *filesWritten : arrayLength(manifest.value(QStringLiteral("fileBackups")));
    info.localUsnAfter = integerValue(manifest.value(QStringLiteral("localUsnAfter")));
    return info;
}
