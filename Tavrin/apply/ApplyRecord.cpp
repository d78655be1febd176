#include "ApplyRecord.h"

#include "ApplyDiagnostics.h"
#include "ApplyWarningCodes.h"
#include "AppEvents.h"

#include <QJsonValue>

namespace {

QDateTime wholeSecondUtc(const QDateTime &date)
{
    const QDateTime utc = date.toUTC();
    return QDateTime::fromSecsSinceEpoch(utc.toSecsSinceEpoch(), Qt::UTC);
}

void applyContext(ApplyRecord &record, const ApplyContext &context)
{
    if (!context.source)
        return;
    record.source = context.source;
    record.submitted = context.submitted;
    record.fileTagsRequested = context.fileTagsRequested;
}

std::optional<QMap<QString, qint64>> readCounts(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    QMap<QString, qint64> counts;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isDouble())
            return std::nullopt;
        counts.insert(it.key(), it.value().toInteger());
    }
    return counts;
}

QJsonObject writeCounts(const QMap<QString, qint64> &counts)
{
    QJsonObject object;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

} // namespace

ApplyRecord ApplyRecord::success(const ApplyOutcome &outcome, const ApplyContext &context,
                                 std::optional<qint64> durationMs, const QDateTime &date)
{
    ApplyRecord record;
    record.date = wholeSecondUtc(date);
    record.result = QStringLiteral("success");
    applyContext(record, context);
    const ApplyReport &report = outcome.report;
    record.applied = report.applied.value_or(0);
    record.skipped = report.skipped ? report.skipped->size() : 0;
    if (report.skipped) {
        for (const SkippedEntry &entry : *report.skipped)
            ++record.skipReasons[ApplyDiagnostics::skipReasonKey(entry.reason)];
    }
    record.fileTagsWritten = outcome.files.tagsWritten;
    record.trashed = outcome.files.trashed;
    record.removed = outcome.files.removed;
    record.artworkWritten = outcome.files.artworkWritten;
    record.undoAvailable = outcome.files.undoAvailable;
    record.backup = report.backupPath.has_value();
    for (qsizetype i = 0; i < outcome.files.warnings.size(); ++i) {
        ++record.warningKinds[ApplyWarningCodes::warningKind(outcome.files.warnings, i,
                                                             report.warnings.value_or(QStringList()),
                                                             report.warningCodes.value_or(QStringList()))];
    }
    record.durationMs = durationMs;
    return record;
}

ApplyRecord ApplyRecord::failure(const ApplyFailure &failure, const ApplyContext &context,
                                 std::optional<qint64> durationMs, const QDateTime &date)
{
    ApplyRecord record;
    record.date = wholeSecondUtc(date);
    record.result = failure.kindName();
    record.failureKind = ::failureKind(failure.message);
    applyContext(record, context);
    record.durationMs = durationMs;
    return record;
}

QMap<QString, qint64> ApplyRecord::readableSkipReasons() const
{
    QMap<QString, qint64> labels;
    for (auto it = skipReasons.begin(); it != skipReasons.end(); ++it)
        labels[ApplyWarningCodes::skipReasonLabel(it.key())] += it.value();
    return labels;
}

std::optional<ApplyRecord> ApplyRecord::fromJson(const QJsonObject &json)
{
    ApplyRecord record;
    auto integer = [&](const char *key, qint64 &out) {
        const QJsonValue value = json.value(QLatin1StringView(key));
        if (!value.isDouble())
            return false;
        out = value.toInteger();
        return true;
    };
    auto flag = [&](const char *key, bool &out) {
        const QJsonValue value = json.value(QLatin1StringView(key));
        if (!value.isBool())
            return false;
        out = value.toBool();
        return true;
    };
    auto optionalValue = [&](const char *key, auto &out, auto isType, auto convert) {
        const QJsonValue value = json.value(QLatin1StringView(key));
        if (value.isUndefined() || value.isNull())
            return true;
        if (!isType(value))
            return false;
        out = convert(value);
        return true;
    };
    const auto isString = [](const QJsonValue &v) { return v.isString(); };
    const auto isNumber = [](const QJsonValue &v) { return v.isDouble(); };
    const auto isBool = [](const QJsonValue &v) { return v.isBool(); };
    const auto toString = [](const QJsonValue &v) { return v.toString(); };
    const auto toInteger = [](const QJsonValue &v) { return v.toInteger(); };
    const auto toBool = [](const QJsonValue &v) { return v.toBool(); };

    const QJsonValue date = json.value(QLatin1StringView("date"));
    if (!date.isString())
        return std::nullopt;
    record.date = QDateTime::fromString(date.toString(), Qt::ISODate);
    if (!record.date.isValid())
        return std::nullopt;
    record.date = record.date.toUTC();
    const QJsonValue result = json.value(QLatin1StringView("result"));
    if (!result.isString())
        return std::nullopt;
    record.result = result.toString();
    const auto skipReasons = readCounts(json.value(QLatin1StringView("skipReasons")));
    const auto warningKinds = readCounts(json.value(QLatin1StringView("warningKinds")));
    if (!skipReasons || !warningKinds)
        return std::nullopt;
    record.skipReasons = *skipReasons;
    record.warningKinds = *warningKinds;
    const bool ok = integer("applied", record.applied) && integer("skipped", record.skipped)
                    && integer("fileTagsWritten", record.fileTagsWritten) && integer("trashed", record.trashed)
                    && integer("removed", record.removed) && integer("artworkWritten", record.artworkWritten)
                    && flag("backup", record.backup) && flag("undoAvailable", record.undoAvailable)
                    && optionalValue("failureKind", record.failureKind, isString, toString)
                    && optionalValue("source", record.source, isString, toString)
                    && optionalValue("submitted", record.submitted, isNumber, toInteger)
                    && optionalValue("fileTagsRequested", record.fileTagsRequested, isBool, toBool)
                    && optionalValue("durationMs", record.durationMs, isNumber, toInteger);
    if (!ok)
        return std::nullopt;
    return record;
}

QJsonObject ApplyRecord::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("date"), date.toUTC().toString(Qt::ISODate));
    json.insert(QStringLiteral("result"), result);
    if (failureKind)
        json.insert(QStringLiteral("failureKind"), *failureKind);
    if (source)
        json.insert(QStringLiteral("source"), *source);
    if (submitted)
        json.insert(QStringLiteral("submitted"), *submitted);
    json.insert(QStringLiteral("applied"), applied);
    json.insert(QStringLiteral("skipped"), skipped);
    json.insert(QStringLiteral("skipReasons"), writeCounts(skipReasons));
    if (fileTagsRequested)
        json.insert(QStringLiteral("fileTagsRequested"), *fileTagsRequested);
    json.insert(QStringLiteral("fileTagsWritten"), fileTagsWritten);
    json.insert(QStringLiteral("warningKinds"), writeCounts(warningKinds));
    json.insert(QStringLiteral("trashed"), trashed);
    json.insert(QStringLiteral("removed"), removed);
    json.insert(QStringLiteral("artworkWritten"), artworkWritten);
    json.insert(QStringLiteral("backup"), backup);
    json.insert(QStringLiteral("undoAvailable"), undoAvailable);
    if (durationMs)
        json.insert(QStringLiteral("durationMs"), *durationMs);
    return json;
}
