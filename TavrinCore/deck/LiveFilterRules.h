#pragma once

#include "FilterCriterion.h"

#include <QList>
#include <QString>
#include <optional>

// How the deck's list of criteria changes. Pure.
namespace LiveFilterRules {

// myTag, missingTagIn and untagged.
[[nodiscard]] bool isMyTagCriterion(const FilterCriterion &criterion);

// The list with the criterion appended; nothing when the same filter is there
// already or it is a My Tag criterion while My Tags are off.
[[nodiscard]] std::optional<QList<FilterCriterion>> adding(const QList<FilterCriterion> &criteria,
                                                           const FilterCriterion &criterion, bool myTagsOn);
// Every criterion with that id removed, the others in order.
[[nodiscard]] QList<FilterCriterion> removing(const QList<FilterCriterion> &criteria, const QString &id);
// The playlist criteria replaced by `scope` (first), or removed when none.
[[nodiscard]] QList<FilterCriterion> withPlaylistScope(const QList<FilterCriterion> &criteria,
                                                       const std::optional<FilterCriterion> &scope);
// Only the playlist criteria.
[[nodiscard]] QList<FilterCriterion> keepingScope(const QList<FilterCriterion> &criteria);
// A companion's list: later repeats of an id dropped, My Tag criteria too while My Tags are off.
[[nodiscard]] QList<FilterCriterion> remote(const QList<FilterCriterion> &criteria, bool myTagsOn);
// The list a match count tries: a playlist criterion becomes the scope, any
// other is appended unless the same filter is there.
[[nodiscard]] QList<FilterCriterion> withCandidate(const QList<FilterCriterion> &criteria,
                                                   const FilterCriterion &candidate);

} // namespace LiveFilterRules
