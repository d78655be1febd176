/*
 * Converts situations to fixed text and back, with rawValue() as the one place that holds the
 * strings.
 */
#include "OnboardingSituation.h"

QString rawValue(OnboardingSituation value)
{
    switch (value) {
    case OnboardingSituation::noCategories:
        return QStringLiteral("noCategories");
    case OnboardingSituation::noTags:
        return QStringLiteral("noTags");
    case OnboardingSituation::defaultNames:
        return QStringLiteral("defaultNames");
    case OnboardingSituation::established:
        return QStringLiteral("established");
    }
    return {};
}

std::optional<OnboardingSituation> onboardingSituationFromRawValue(const QString &text)
{
    // A new enumerator has to be added here as well as in the switch above, or its text will not
    // be read back.
    for (OnboardingSituation value : {OnboardingSituation::noCategories, OnboardingSituation::noTags,
                                      OnboardingSituation::defaultNames, OnboardingSituation::established}) {
        if (rawValue(value) == text)
            return value;
    }
    return std::nullopt;
}
