/*
 * Reads, writes and hashes a skipped entry, whose id and reason must both be present.
 */
#include "SkippedEntry.h"

#include "JsonFieldReader.h"
#include "RecordHash.h"

Decoded<SkippedEntry> SkippedEntry::fromJson(const QJsonObject &json)
{
    SkippedEntry record;
    JsonFieldReader reader(json);
    reader.required(QStringLiteral("id"), record.id);
    reader.required(QStringLiteral("reason"), record.reason);
    return reader.result(std::move(record));
}

QJsonObject SkippedEntry::toJson() const
{
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("id"), id);
    JsonFieldWriter::put(json, QStringLiteral("reason"), reason);
    return json;
}

size_t qHash(const SkippedEntry &value, size_t seed) noexcept
{
    RecordHash hash(seed);
    // Covers the two fields that the defaulted == compares, so equal entries hash alike. Both are
    // hashed as written, letter case included.
    hash << value.id << value.reason;
    return hash.value();
}
