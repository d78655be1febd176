/*
 * Converts the report between raw bytes, a JSON object and the record. Bytes are first parsed to
 * an object and then take the same field-by-field path as an object handed in directly.
 */
#include "ResolveReport.h"

#include "JsonFieldReader.h"

Decoded<ResolveReport> ResolveReport::fromJson(const QJsonObject &json)
{
    ResolveReport record;
    JsonFieldReader reader(json);
    reader.required(QStringLiteral("ok"), record.ok);
    reader.optional(QStringLiteral("finished"), record.finished);
    reader.optional(QStringLiteral("discarded"), record.discarded);
    reader.optional(QStringLiteral("warnings"), record.warnings);
    reader.optional(QStringLiteral("unproven"), record.unproven);
    reader.optional(QStringLiteral("error"), record.error);
    // No field call is checked above; whether the caller gets the record or an error is settled
    // here.
    return reader.result(std::move(record));
}

Decoded<ResolveReport> ResolveReport::fromJson(const QByteArray &bytes)
{
    const auto object = JsonFieldReader::parseObject(bytes);
    // Bytes that do not parse to an object return the parser's error before a field is read.
    if (!object)
        return std::unexpected(object.error());
    return fromJson(*object);
}

QJsonObject ResolveReport::toJson() const
{
    // Uses the same six keys as fromJson(), so a renamed key must change in both.
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("ok"), ok);
    JsonFieldWriter::put(json, QStringLiteral("finished"), finished);
    JsonFieldWriter::put(json, QStringLiteral("discarded"), discarded);
    JsonFieldWriter::put(json, QStringLiteral("warnings"), warnings);
    JsonFieldWriter::put(json, QStringLiteral("unproven"), unproven);
    JsonFieldWriter::put(json, QStringLiteral("error"), error);
    return json;
}
