/*
 * Converts one tag between JSON and its record, and hashes it over the same three members that
 * equality compares.
 */
#include "TagDef.h"

#include "SnapshotFields.h"

#include <QHashFunctions>

Decoded<TagDef> TagDef::fromJson(const QJsonValue &json)
{
    const auto object = SnapshotFields::objectOf(json);
    if (!object)
        return std::unexpected(object.error());
    SnapshotFields fields(*object);
    TagDef tag;
    fields.required(QLatin1StringView("id"), tag.id);
    fields.required(QLatin1StringView("name"), tag.name);
    fields.required(QLatin1StringView("seq"), tag.seq);
    // Must come before the return: after a failure, tag still holds defaults such as a seq of 0,
    // which look like real values.
    if (fields.error())
        return std::unexpected(*fields.error());
    return tag;
}

QJsonObject TagDef::toJson() const
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("seq"), seq}};
}

size_t qHash(const TagDef &tag, size_t seed) noexcept
{
    return qHashMulti(seed, tag.id, tag.name, tag.seq);
}
