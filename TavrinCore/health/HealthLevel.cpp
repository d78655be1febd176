/*
 * Grades a score into one of three levels and converts levels to and from their names.
 */
#include "HealthLevel.h"

#include "EnumJson.h"

#include <array>

namespace {

// Same order as the enumerators, so names and values line up.
constexpr std::array<QStringView, 3> kNames{u"beginner", u"advanced", u"pro"};

} // namespace

const QList<HealthLevel> &allHealthLevels()
{
    static const QList<HealthLevel> all{HealthLevel::beginner, HealthLevel::advanced, HealthLevel::pro};
    return all;
}

HealthLevel healthLevel(qint64 score)
{
    // Tested from the top down, lower bounds inclusive: 80 is pro, 79 and 55 are advanced, 54 and
    // anything below, negatives included, is beginner.
    if (score >= 80)
        return HealthLevel::pro;
    if (score >= 55)
        return HealthLevel::advanced;
    return HealthLevel::beginner;
}

QString rawValue(HealthLevel level)
{
    return EnumJson::caseName(level, kNames);
}

std::optional<HealthLevel> healthLevelFromRawValue(const QString &text)
{
    return EnumJson::caseFromName<HealthLevel>(text, kNames);
}

QJsonValue toJson(HealthLevel level)
{
    return rawValue(level);
}

Decoded<HealthLevel> healthLevelFromJson(const QJsonValue &json)
{
    return EnumJson::decodeName<HealthLevel>(json, kNames, u"HealthLevel");
}
