#include "FilterCombinator.h"

#include "EnumJson.h"

namespace {

constexpr std::array<QStringView, 2> kNames = {u"and", u"or"};

} // namespace

QString rawValue(FilterCombinator combinator)
{
    return EnumJson::caseName(combinator, kNames);
}

std::optional<FilterCombinator> filterCombinatorFromRawValue(QStringView text)
{
    return EnumJson::caseFromName<FilterCombinator>(text, kNames);
}

QString label(FilterCombinator combinator)
{
    return combinator == FilterCombinator::and_ ? QStringLiteral("AND") : QStringLiteral("OR");
}

QJsonValue toJson(FilterCombinator combinator)
{
    return rawValue(combinator);
}

Decoded<FilterCombinator> filterCombinatorFromJson(const QJsonValue &json)
{
    return EnumJson::decodeName<FilterCombinator>(json, kNames, u"FilterCombinator");
}
