/*
 * Converts the summary to and from JSON and computes its hash. Reading, writing and hashing each
 * name the fields separately, so a new field must be added to all three.
 */
#include "ApplyFileSummary.h"

#include "JsonFieldReader.h"
#include "RecordHash.h"

Decoded<ApplyFileSummary> ApplyFileSummary::fromJson(const QJsonObject &json)
{
    ApplyFileSummary record;
    JsonFieldReader reader(json);
    reader.required(QStringLiteral("trashed"), record.trashed);
    reader.required(QStringLiteral("tagsWritten"), record.tagsWritten);
    reader.required(QStringLiteral("artworkWritten"), record.artworkWritten);
    reader.required(QStringLiteral("removed"), record.removed);
    reader.required(QStringLiteral("warnings"), record.warnings);
    reader.required(QStringLiteral("undoAvailable"), record.undoAvailable);
    // The single calls are not checked above; success or failure is taken from the reader here,
    // once all fields have been asked for.
    return reader.result(std::move(record));
}

QJsonObject ApplyFileSummary::toJson() const
{
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("trashed"), trashed);
    JsonFieldWriter::put(json, QStringLiteral("tagsWritten"), tagsWritten);
    JsonFieldWriter::put(json, QStringLiteral("artworkWritten"), artworkWritten);
    JsonFieldWriter::put(json, QStringLiteral("removed"), removed);
    JsonFieldWriter::put(json, QStringLiteral("warnings"), warnings);
    JsonFieldWriter::put(json, QStringLiteral("undoAvailable"), undoAvailable);
    return json;
}

// Equality compares all fields and the hash takes in the same ones, so equal summaries hash alike
// under the same seed.
size_t qHash(const ApplyFileSummary &value, size_t seed) noexcept
{
    RecordHash hash(seed);
    hash << value.trashed << value.tagsWritten << value.artworkWritten << value.removed << value.warnings
         << value.undoAvailable;
    return hash.value();
}
