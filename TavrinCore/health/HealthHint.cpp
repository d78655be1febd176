/*
 * Converts hints to and from their names, for plain text and JSON alike, through one table of
 * names.
 */
#include "HealthHint.h"

#include "EnumJson.h"

#include <array>

namespace {

// In the order of the enumerators, which the helpers receive no other mapping for; a new hint
// needs its name at the same position.
constexpr std::array<QStringView, 6> kNames{u"analyzeInRekordbox", u"relocateInRekordbox", u"setCuesInRekordbox",
                                            u"editInRekordbox",    u"energyInComment",     u"unifyGenres"};

} // namespace

const QList<HealthHint> &allHealthHints()
{
    // Built on the first call and shared afterwards. It is written out by hand, so a new hint must
    // be added here as well.
    static const QList<HealthHint> all{HealthHint::analyzeInRekordbox, HealthHint::relocateInRekordbox,
                                       HealthHint::setCuesInRekordbox, HealthHint::editInRekordbox,
                                       HealthHint::energyInComment,    HealthHint::unifyGenres};
    return all;
}

QString rawValue(HealthHint hint)
{
    return EnumJson::caseName(hint, kNames);
}

std::optional<HealthHint> healthHintFromRawValue(const QString &text)
{
    return EnumJson::caseFromName<HealthHint>(text, kNames);
}

QJsonValue toJson(HealthHint hint)
{
    return rawValue(hint);
}

Decoded<HealthHint> healthHintFromJson(const QJsonValue &json)
{
    return EnumJson::decodeName<HealthHint>(json, kNames, u"HealthHint");
}
