/*
 * Turns the report of an undo from bytes or a JSON object into a record, and back to JSON. The
 * overload for bytes only parses, then hands its object to the other one, so both apply the same
 * field rules. Reader, writer and hash list the members by hand in one order: a new member needs a
 * line in each, while the defaulted comparison picks it up by itself.
 */
#include "UndoReport.h"

#include "JsonFieldReader.h"
#include "RecordHash.h"

Decoded<UndoReport> UndoReport::fromJson(const QJsonObject &json)
{
    UndoReport record;
    JsonFieldReader reader(json);
    reader.required(QStringLiteral("ok"), record.ok);
    // The counts are optionals, so one that was not reported stays distinct from a reported 0.
    reader.optional(QStringLiteral("reverted"), record.reverted);
    reader.optional(QStringLiteral("restoredRows"), record.restoredRows);
    reader.optional(QStringLiteral("restoredFiles"), record.restoredFiles);
    reader.optional(QStringLiteral("untrashed"), record.untrashed);
    reader.optional(QStringLiteral("skipped"), record.skipped);
    reader.optional(QStringLiteral("warnings"), record.warnings);
    reader.optional(QStringLiteral("localUsnAfter"), record.localUsnAfter);
    reader.optional(QStringLiteral("error"), record.error);
    reader.optional(QStringLiteral("backupPath"), record.backupPath);
    return reader.result(std::move(record));
}

Decoded<UndoReport> UndoReport::fromJson(const QByteArray &bytes)
{
    const auto object = JsonFieldReader::parseObject(bytes);
    // Bytes that hold no JSON object end here with the parser's own error, before any field is
    // read.
    if (!object)
        return std::unexpected(object.error());
    return fromJson(*object);
}

QJsonObject UndoReport::toJson() const
{
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("ok"), ok);
    JsonFieldWriter::put(json, QStringLiteral("reverted"), reverted);
    JsonFieldWriter::put(json, QStringLiteral("restoredRows"), restoredRows);
    JsonFieldWriter::put(json, QStringLiteral("restoredFiles"), restoredFiles);
    JsonFieldWriter::put(json, QStringLiteral("untrashed"), untrashed);
    JsonFieldWriter::put(json, QStringLiteral("skipped"), skipped);
    JsonFieldWriter::put(json, QStringLiteral("warnings"), warnings);
    JsonFieldWriter::put(json, QStringLiteral("localUsnAfter"), localUsnAfter);
    JsonFieldWriter::put(json, QStringLiteral("error"), error);
    JsonFieldWriter::put(json, QStringLiteral("backupPath"), backupPath);
    return json;
}

size_t qHash(const UndoReport &value, size_t seed) noexcept
{
    RecordHash hash(seed);
    // Equal reports must hash alike, so only members that operator== compares may enter here.
    hash << value.ok << value.reverted << value.restoredRows << value.restoredFiles << value.untrashed << value.skipped
         << value.warnings << value.localUsnAfter << value.error << value.backupPath;
    return hash.value();
}
