/*
 * Reads a planned file move from JSON, writes it back and hashes it. Each function names the three
 * members by hand, so a new member has to be added to all of them.
 */
#include "TrashPlanItem.h"

#include "JsonFieldReader.h"
#include "RecordHash.h"

Decoded<TrashPlanItem> TrashPlanItem::fromJson(const QJsonObject &json)
{
    TrashPlanItem record;
    JsonFieldReader reader(json);
    reader.required(QStringLiteral("id"), record.id);
    reader.required(QStringLiteral("trackID"), record.trackID);
    reader.required(QStringLiteral("path"), record.path);
    // Nothing is checked between the reads, so a failed one can only surface here.
    return reader.result(std::move(record));
}

QJsonObject TrashPlanItem::toJson() const
{
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("id"), id);
    JsonFieldWriter::put(json, QStringLiteral("trackID"), trackID);
    JsonFieldWriter::put(json, QStringLiteral("path"), path);
    return json;
}

size_t qHash(const TrashPlanItem &value, size_t seed) noexcept
{
    RecordHash hash(seed);
    hash << value.id << value.trackID << value.path;
    return hash.value();
}
