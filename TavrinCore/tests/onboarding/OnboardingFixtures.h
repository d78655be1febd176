#pragma once
// Small My Tag libraries for the planner's tests.
#include "model/TagCategory.h"
#include "onboarding/StyleTagProposal.h"

#include <QStringList>

namespace onboardingtest {

// A category whose tags get the ids <id>t1, <id>t2, ... in order.
inline TagCategory category(const QString &id, const QString &name, int seq, const QStringList &tagNames = {})
{
    TagCategory c{id, name, seq, {}};
    for (qsizetype i = 0; i < tagNames.size(); ++i)
        c.tags.append(TagDef{id + QStringLiteral("t") + QString::number(i + 1), tagNames.at(i), int(i) + 1});
    return c;
}

inline QStringList numbered(const QString &prefix, int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(prefix + QString::number(i));
    return names;
}

// rekordbox's four empty categories with their placeholder names.
inline QList<TagCategory> freshLibrary()
{
    return {category("1", "Genre", 1), category("2", "Components", 2), category("3", "Situation", 3),
            category("4", "(Untitled)", 4)};
}

inline StyleTagProposal styles(const QStringList &names)
{
    StyleTagProposal proposal;
    for (const QString &name : names)
        proposal.styles.append({name, 10, {name}});
    return proposal;
}

} // namespace onboardingtest
