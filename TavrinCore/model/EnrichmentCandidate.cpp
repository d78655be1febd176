#include "EnrichmentCandidate.h"

#include "JsonFieldReader.h"
#include "RecordHash.h"

Decoded<EnrichmentCandidate> EnrichmentCandidate::fromJson(const QJsonObject &json)
{
    EnrichmentCandidate record;
    JsonFieldReader reader(json);
    reader.required(QStringLiteral("id"), record.id);
    reader.required(QStringLiteral("source"), record.source);
    reader.optional(QStringLiteral("title"), record.title);
    reader.optional(QStringLiteral("artist"), record.artist);
    reader.optional(QStringLiteral("album"), record.album);
    reader.optional(QStringLiteral("genre"), record.genre);
    reader.optional(QStringLiteral("year"), record.year);
    reader.optional(QStringLiteral("label"), record.label);
    reader.optional(QStringLiteral("artworkURL"), record.artworkURL);
    reader.required(QStringLiteral("artworkAvailable"), record.artworkAvailable);
    reader.required(QStringLiteral("confidence"), record.confidence);
    reader.optional(QStringLiteral("durationSeconds"), record.durationSeconds);
    reader.optional(QStringLiteral("artworkSize"), record.artworkSize);
    reader.optional(QStringLiteral("isrc"), record.isrc);
    reader.optional(QStringLiteral("sourceURL"), record.sourceURL);
    reader.optional(QStringLiteral("otherSources"), record.otherSources);
    return reader.result(std::move(record));
}

QJsonObject EnrichmentCandidate::toJson() const
{
    QJsonObject json;
    JsonFieldWriter::put(json, QStringLiteral("id"), id);
    JsonFieldWriter::put(json, QStringLiteral("source"), source);
    JsonFieldWriter::put(json, QStringLiteral("title"), title);
    JsonFieldWriter::put(json, QStringLiteral("artist"), artist);
    JsonFieldWriter::put(json, QStringLiteral("album"), album);
    JsonFieldWriter::put(json, QStringLiteral("genre"), genre);
    JsonFieldWriter::put(json, QStringLiteral("year"), year);
    JsonFieldWriter::put(json, QStringLiteral("label"), label);
    JsonFieldWriter::put(json, QStringLiteral("artworkURL"), artworkURL);
    JsonFieldWriter::put(json, QStringLiteral("artworkAvailable"), artworkAvailable);
    JsonFieldWriter::put(json, QStringLiteral("confidence"), confidence);
    JsonFieldWriter::put(json, QStringLiteral("durationSeconds"), durationSeconds);
    JsonFieldWriter::put(json, QStringLiteral("artworkSize"), artworkSize);
    JsonFieldWriter::put(json, QStringLiteral("isrc"), isrc);
    JsonFieldWriter::put(json, QStringLiteral("sourceURL"), sourceURL);
    JsonFieldWriter::put(json, QStringLiteral("otherSources"), otherSources);
    return json;
}

QString EnrichmentCandidate::sourcesText() const
{
    QStringList names{source};
    if (otherSources)
        names += *otherSources;
    return names.join(QStringLiteral(" \u00B7 "));
}

size_t qHash(const EnrichmentCandidate &value, size_t seed) noexcept
{
    RecordHash hash(seed);
    hash << value.id << value.source << value.title << value.artist << value.album << value.genre << value.year
         << value.label << value.artworkURL << value.artworkAvailable << value.confidence << value.durationSeconds
         << value.artworkSize << value.isrc << value.sourceURL << value.otherSources;
    return hash.value();
}
