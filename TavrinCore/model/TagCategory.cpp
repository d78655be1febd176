/*
 * Converts a tag category between JSON and its record, and hashes it. Reading and writing hand
 * each nested tag to TagDef, so the keys of a tag are defined there and not here.
 */
#include "TagCategory.h"

#include "SnapshotFields.h"

#include <QHashFunctions>
#include <QJsonArray>

Decoded<TagCategory> TagCategory::fromJson(const QJsonValue &json)
{
    const auto object = SnapshotFields::objectOf(json);
    if (!object)
        return std::unexpected(object.error());
    SnapshotFields fields(*object);
    TagCategory category;
    fields.required(QLatin1StringView("id"), category.id);
    fields.required(QLatin1StringView("name"), category.name);
    fields.required(QLatin1StringView("seq"), category.seq);
    fields.requiredList(QLatin1StringView("tags"), category.tags);
    // One check covers the four reads above, since a failed read makes the later ones do nothing.
    // The half-filled category is dropped.
    if (fields.error())
        return std::unexpected(*fields.error());
    return category;
}

QJsonObject TagCategory::toJson() const
{
    QJsonArray tagArray;
    for (const TagDef &tag : tags)
        tagArray.append(tag.toJson());
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("seq"), seq},
            {QStringLiteral("tags"), tagArray}};
}

size_t qHash(const TagCategory &category, size_t seed) noexcept
{
    // The tags are hashed in list order, matching operator==, for which the same tags in another
    // order are a different category.
    return qHashMulti(seed, category.id, category.name, category.seq,
                      qHashRange(category.tags.begin(), category.tags.end()));
}
