/*
 * Turns a pillar into its name, weight and JSON value and back, using tables indexed by the enum's
 * numeric value.
 */
#include "HealthPillar.h"

#include "EnumJson.h"

#include <array>

namespace {

// The order of both tables must follow the enum's declaration: organization has value 1 and so
// reads the second name and the weight 0.35.
constexpr std::array<QStringView, 3> kNames{u"foundation", u"organization", u"polish"};
constexpr std::array<double, 3> kWeights{0.5, 0.35, 0.15};

} // namespace

const QList<HealthPillar> &allHealthPillars()
{
    static const QList<HealthPillar> all{HealthPillar::foundation, HealthPillar::organization, HealthPillar::polish};
    return all;
}

QString rawValue(HealthPillar pillar)
{
    return EnumJson::caseName(pillar, kNames);
}

std::optional<HealthPillar> healthPillarFromRawValue(const QString &text)
{
    return EnumJson::caseFromName<HealthPillar>(text, kNames);
}

double weight(HealthPillar pillar)
{
    return kWeights[static_cast<std::size_t>(pillar)];
}

QJsonValue toJson(HealthPillar pillar)
{
    return rawValue(pillar);
}

Decoded<HealthPillar> healthPillarFromJson(const QJsonValue &json)
{
    return EnumJson::decodeName<HealthPillar>(json, kNames, u"HealthPillar");
}
