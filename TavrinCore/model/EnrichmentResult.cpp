#include "EnrichmentResult.h"

#include "JsonFieldReader.h"
#include "RecordHash.h"

Decoded<EnrichmentResult> EnrichmentResult::fromJson(const QJsonObject &json)
{
    EnrichmentResult record;
    JsonFieldReader reader(json);
    reader.required(QStringLiteral("trackID"), record.trackID);
    reader.required(QStringLiteral("candidates"), record.candidates);
    reader.required(QStringLiteral("searchedAt"), record.searchedAt);
    reader.optional(QStringLiteral("error"), record.error);
    return reader.result(std::move(record));
}

QJsonObject EnrichmentResult::toJson() const
{
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("trackID"), trackID);
    JsonFieldWriter::put(json, QStringLiteral("candidates"), candidates);
    JsonFieldWriter::put(json, QStringLiteral("searchedAt"), searchedAt);
    JsonFieldWriter::put(json, QStringLiteral("error"), error);
    return json;
}

size_t qHash(const EnrichmentResult &value, size_t seed) noexcept
{
    RecordHash hash(seed);
    hash << value.trackID << value.candidates << value.searchedAt << value.error;
    return hash.value();
}
