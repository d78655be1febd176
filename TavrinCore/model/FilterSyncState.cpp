/*
 * Turns the filter record into JSON and back. Plain fields go through a JsonFieldReader, while the
 * combinator and the criteria are taken from the object directly, with their errors placed under
 * their own key by hand. Reading stops at the first failure, in the order revision, combinator,
 * criteria, rev.
 */
#include "FilterSyncState.h"

#include "EnumJson.h"
#include "JsonFieldReader.h"

#include <QJsonArray>

Decoded<FilterSyncState> FilterSyncState::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::unexpected(EnumJson::typeMismatch(u"Dictionary<String, Any>", json));
    const QJsonObject object = json.toObject();
    FilterSyncState state;
    JsonFieldReader reader(object);
    reader.required(QStringLiteral("revision"), state.revision);
    // Checked here because the direct reads below bypass the reader; without it a bad combinator
    // would be reported ahead of a bad revision.
    if (reader.error())
        return std::unexpected(*reader.error());

    const QJsonValue combinator = object.value(u"combinator");
    if (combinator.isUndefined())
        return std::unexpected(EnumJson::keyNotFound(u"combinator"));
    const auto decodedCombinator = filterCombinatorFromJson(combinator);
    if (!decodedCombinator)
        return std::unexpected(decodedCombinator.error().within(QStringLiteral("combinator")));
    state.combinator = *decodedCombinator;

    const QJsonValue criteria = object.value(u"criteria");
    if (criteria.isUndefined())
        return std::unexpected(EnumJson::keyNotFound(u"criteria"));
    if (!criteria.isArray())
        return std::unexpected(EnumJson::typeMismatch(u"Array<Any>", criteria).within(QStringLiteral("criteria")));
    // Order is kept among the criteria that decode: of three with an unreadable second, the first
    // and third remain, and toJson() then writes just those two.
    for (const QJsonValue element : criteria.toArray()) {
        // Another version's criteria must not cost the companion the whole filter.
        if (auto criterion = FilterCriterion::fromJson(element))
            state.criteria.append(std::move(*criterion));
    }

    // A mistyped value is held in the reader and surfaces in result() on the next line.
    reader.optional(QStringLiteral("rev"), state.rev);
    return reader.result(std::move(state));
}

QJsonObject FilterSyncState::toJson() const
{
    QJsonArray array;
    for (const FilterCriterion &criterion : criteria)
        array.append(criterion.toJson());
    QJsonObject json{
        {QStringLiteral("revision"), revision},
        {QStringLiteral("combinator"), ::toJson(combinator)},
        {QStringLiteral("criteria"), array},
    };
    if (rev)
        json.insert(QStringLiteral("rev"), *rev);
    return json;
}
