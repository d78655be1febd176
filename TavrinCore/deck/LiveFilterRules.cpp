/*
 * Works out the criteria list that follows from a change to the deck's filter, leaving the list
 * passed in untouched. Two notions run through it: criteria with equal ids are the same filter,
 * and playlist criteria form the scope, which can be swapped or kept apart from the rest.
 */
#include "LiveFilterRules.h"

#include <QSet>

using Kind = FilterCriterion::Kind;

namespace {

bool hasID(const QList<FilterCriterion> &criteria, const QString &id)
{
    return std::any_of(criteria.cbegin(), criteria.cend(), [&](const FilterCriterion &c) { return c.id() == id; });
}

} // namespace

bool LiveFilterRules::isMyTagCriterion(const FilterCriterion &criterion)
{
    return FilterCriterion::isMyTagKind(criterion.kind());
}

// An empty optional tells the caller that nothing changes, which a returned list could not show by
// itself.
std::optional<QList<FilterCriterion>> LiveFilterRules::adding(const QList<FilterCriterion> &criteria,
                                                              const FilterCriterion &criterion, bool myTagsOn)
{
    if (hasID(criteria, criterion.id()))
        return std::nullopt;
    if (!myTagsOn && isMyTagCriterion(criterion))
        return std::nullopt;
    QList<FilterCriterion> result = criteria;
    result.append(criterion);
    return result;
}

QList<FilterCriterion> LiveFilterRules::removing(const QList<FilterCriterion> &criteria, const QString &id)
{
    QList<FilterCriterion> result;
    for (const FilterCriterion &c : criteria) {
        if (c.id() != id)
            result.append(c);
    }
    return result;
}

// Passing no scope clears it. With [genre, playlist A] and scope B the result is [B, genre]: the
// scope moves to the front and the others keep their order.
QList<FilterCriterion> LiveFilterRules::withPlaylistScope(const QList<FilterCriterion> &criteria,
                                                          const std::optional<FilterCriterion> &scope)
{
    QList<FilterCriterion> result;
    if (scope)
        result.append(*scope);
    for (const FilterCriterion &c : criteria) {
        if (c.kind() != Kind::playlist)
            result.append(c);
    }
    return result;
}

QList<FilterCriterion> LiveFilterRules::keepingScope(const QList<FilterCriterion> &criteria)
{
    QList<FilterCriterion> result;
    for (const FilterCriterion &c : criteria) {
        if (c.kind() == Kind::playlist)
            result.append(c);
    }
    return result;
}

// The first criterion with an id wins. Repeats are dropped before the My Tag filter, so the
// criteria that remain are in the order received.
QList<FilterCriterion> LiveFilterRules::remote(const QList<FilterCriterion> &criteria, bool myTagsOn)
{
    QList<FilterCriterion> result;
    QSet<QString> seen;
    for (const FilterCriterion &c : criteria) {
        const QString id = c.id();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        result.append(c);
    }
    return myTagsOn ? result : FilterCriterion::removingMyTagCriteria(result);
}

// Unlike `adding`, this returns the list unchanged for a filter already present and does not ask
// whether My Tags are on. Trying a playlist replaces the current scope rather than adding a second
// one.
QList<FilterCriterion> LiveFilterRules::withCandidate(const QList<FilterCriterion> &criteria,
                                                      const FilterCriterion &candidate)
{
    if (candidate.kind() == Kind::playlist)
        return withPlaylistScope(criteria, candidate);
    if (hasID(criteria, candidate.id()))
        return criteria;
    QList<FilterCriterion> result = criteria;
    result.append(candidate);
    return result;
}
