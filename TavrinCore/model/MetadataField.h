#pragma once

#include "DecodeError.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// A field of a track that a look-up match can fill. Travels in JSON as its
// raw value, which is also its identity.
enum class MetadataField {
    title,
    artist,
    album,
    genre,
    artwork,
};

// Every case in declaration order: the look-up panel's rows.
[[nodiscard]] const QList<MetadataField> &allMetadataFields();

[[nodiscard]] QString rawValue(MetadataField field);
// Exact, case-sensitive match of a raw value; anything else gives no field.
[[nodiscard]] std::optional<MetadataField> metadataFieldFromRawValue(const QString &text);

[[nodiscard]] QJsonValue toJson(MetadataField field);
// Fails on anything but one of the five raw values ("Title" fails too).
[[nodiscard]] Decoded<MetadataField> metadataFieldFromJson(const QJsonValue &value);

[[nodiscard]] QString label(MetadataField field);
[[nodiscard]] QString symbolName(MetadataField field);

[[nodiscard]] inline size_t qHash(MetadataField field, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(field), seed);
}
