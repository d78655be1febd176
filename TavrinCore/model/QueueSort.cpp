#include "QueueSort.h"

#include "EnumJson.h"

namespace {

constexpr std::array<QStringView, 4> kNames = {u"dateAddedDesc", u"dateAddedAsc", u"titleAsc", u"bpmAsc"};

} // namespace

QString rawValue(QueueSort sort)
{
    return EnumJson::caseName(sort, kNames);
}

std::optional<QueueSort> queueSortFromRawValue(QStringView text)
{
    return EnumJson::caseFromName<QueueSort>(text, kNames);
}

QString label(QueueSort sort)
{
    switch (sort) {
    case QueueSort::dateAddedDesc: return QStringLiteral("Recently Added First");
    case QueueSort::dateAddedAsc: return QStringLiteral("Oldest First");
    case QueueSort::titleAsc: return QStringLiteral("Title A-Z");
    case QueueSort::bpmAsc: return QStringLiteral("BPM Ascending");
    }
    return {};
}

QString shortLabel(QueueSort sort)
{
    switch (sort) {
    case QueueSort::dateAddedDesc: return QStringLiteral("Newest");
    case QueueSort::dateAddedAsc: return QStringLiteral("Oldest");
    case QueueSort::titleAsc: return QStringLiteral("Title");
    case QueueSort::bpmAsc: return QStringLiteral("BPM");
    }
    return {};
}

QJsonValue toJson(QueueSort sort)
{
    return rawValue(sort);
}

Decoded<QueueSort> queueSortFromJson(const QJsonValue &json)
{
    return EnumJson::decodeName<QueueSort>(json, kNames, u"QueueSort");
}
