#pragma once

#include "OnboardingWizardModel.h"

// A small My Tag library and style proposals for the setup assistant's tests.
namespace onboardingtest {

inline TagCategory category(const QString &id, const QString &name, int seq, const QStringList &tags = {})
{
    TagCategory c{id, name, seq, {}};
    for (qsizetype i = 0; i < tags.size(); ++i)
        c.tags.append({id + QStringLiteral("t") + QString::number(i + 1), tags.at(i), int(i) + 1});
    return c;
}

inline QList<TagCategory> library()
{
    return {category("1", "Genre", 1), category("2", "Moods", 2, {"Dark", "Happy"}), category("3", "Situation", 3)};
}

inline StyleTagProposal proposal(const QStringList &names)
{
    StyleTagProposal p;
    for (const QString &name : names)
        p.styles.append({name, 1, {name}});
    return p;
}

} // namespace onboardingtest
