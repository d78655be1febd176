/*
 * Converts severities to and from their numbers, with separate errors for a wrong type and a wrong
 * value.
 */
#include "HealthSeverity.h"

#include "EnumJson.h"

std::optional<HealthSeverity> healthSeverityFromRawValue(qint64 value)
{
    if (value < 0 || value > 3)
        return std::nullopt;
    return static_cast<HealthSeverity>(value);
}

QJsonValue toJson(HealthSeverity severity)
{
    return rawValue(severity);
}

Decoded<HealthSeverity> healthSeverityFromJson(const QJsonValue &json)
{
    // A value that is no whole number fails as a type mismatch; a whole number such as 4 fails as
    // an invalid value.
    const std::optional<qint64> number = EnumJson::wholeNumber(json);
    if (!number)
        return std::unexpected(EnumJson::typeMismatch(u"Int", json));
    if (const auto severity = healthSeverityFromRawValue(*number))
        return *severity;
    return std::unexpected(EnumJson::invalidValue(u"HealthSeverity", QString::number(*number)));
}
