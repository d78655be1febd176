/*
 * Reads an apply report from JSON bytes or an object, writes it back and hashes it. Bytes are
 * first parsed into an object and then take the same path as an object passed in directly, so both
 * entries apply the same field rules. The key names in the reader and the writer must match for a
 * report to survive a round trip.
 */
#include "ApplyReport.h"

#include "JsonFieldReader.h"
#include "RecordHash.h"

Decoded<ApplyReport> ApplyReport::fromJson(const QJsonObject &json)
{
    ApplyReport record;
    JsonFieldReader reader(json);
    // The only field that must be present. All others are read as optional, so a short report
    // holding just this key is not refused for lacking them.
    reader.required(QStringLiteral("ok"), record.ok);
    reader.optional(QStringLiteral("dryRun"), record.dryRun);
    reader.optional(QStringLiteral("applied"), record.applied);
    reader.optional(QStringLiteral("skipped"), record.skipped);
    reader.optional(QStringLiteral("backupPath"), record.backupPath);
    reader.optional(QStringLiteral("localUsnAfter"), record.localUsnAfter);
    reader.optional(QStringLiteral("error"), record.error);
    reader.optional(QStringLiteral("appliedIDs"), record.appliedIDs);
    reader.optional(QStringLiteral("trashPlan"), record.trashPlan);
    reader.optional(QStringLiteral("fileWrites"), record.fileWrites);
    reader.optional(QStringLiteral("warnings"), record.warnings);
    reader.optional(QStringLiteral("warningCodes"), record.warningCodes);
    reader.optional(QStringLiteral("undoPlan"), record.undoPlan);
    reader.optional(QStringLiteral("affectedTracks"), record.affectedTracks);
    reader.optional(QStringLiteral("tagDeletes"), record.tagDeletes);
    reader.optional(QStringLiteral("idRemap"), record.idRemap);
    return reader.result(std::move(record));
}

Decoded<ApplyReport> ApplyReport::fromJson(const QByteArray &bytes)
{
    // Bytes that do not parse into an object end here with the parser's error, before any field is
    // looked at.
    const auto object = JsonFieldReader::parseObject(bytes);
    if (!object)
        return std::unexpected(object.error());
    return fromJson(*object);
}

// Hands over every field, including those without a value; how an absent one is written is left to
// JsonFieldWriter::put().
QJsonObject ApplyReport::toJson() const
{
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("ok"), ok);
    JsonFieldWriter::put(json, QStringLiteral("dryRun"), dryRun);
    JsonFieldWriter::put(json, QStringLiteral("applied"), applied);
    JsonFieldWriter::put(json, QStringLiteral("skipped"), skipped);
    JsonFieldWriter::put(json, QStringLiteral("backupPath"), backupPath);
    JsonFieldWriter::put(json, QStringLiteral("localUsnAfter"), localUsnAfter);
    JsonFieldWriter::put(json, QStringLiteral("error"), error);
    JsonFieldWriter::put(json, QStringLiteral("appliedIDs"), appliedIDs);
    JsonFieldWriter::put(json, QStringLiteral("trashPlan"), trashPlan);
    JsonFieldWriter::put(json, QStringLiteral("fileWrites"), fileWrites);
    JsonFieldWriter::put(json, QStringLiteral("warnings"), warnings);
    JsonFieldWriter::put(json, QStringLiteral("warningCodes"), warningCodes);
    JsonFieldWriter::put(json, QStringLiteral("undoPlan"), undoPlan);
    JsonFieldWriter::put(json, QStringLiteral("affectedTracks"), affectedTracks);
    JsonFieldWriter::put(json, QStringLiteral("tagDeletes"), tagDeletes);
    JsonFieldWriter::put(json, QStringLiteral("idRemap"), idRemap);
    return json;
}

size_t qHash(const ApplyReport &value, size_t seed) noexcept
{
    RecordHash hash(seed);
    // The order of the fields is part of the result. A field that equality ignores must not be
    // added, or equal reports could get different hashes.
    hash << value.ok << value.dryRun << value.applied << value.skipped << value.backupPath << value.localUsnAfter
         << value.error << value.appliedIDs << value.trashPlan << value.fileWrites << value.warnings
         << value.warningCodes << value.undoPlan << value.affectedTracks << value.tagDeletes;
    // A map hashes by its pairs in key order, so key order in the JSON does not matter.
    hash << value.idRemap.has_value();
    // The flag hashed just before tells a missing map from an empty one, which has no pairs to
    // add. Keys and values come out in the same order, so the two lists still match position by
    // position.
    if (value.idRemap)
        hash << value.idRemap->keys() << value.idRemap->values();
    return hash.value();
}
