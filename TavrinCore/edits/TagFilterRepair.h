#pragma once

#include "model/FilterCriterion.h"
#include "mytag/TagCategoryOverlay.h"

#include <QList>
#include <optional>

// The deck's filter after the My Tag library changed: criteria on tags that
// no longer exist go, the others show the current names. Pure.
namespace TagFilterRepair {

// Positions (in filter order) of My Tag criteria whose tag is gone.
[[nodiscard]] QList<qsizetype> staleTagCriteria(const QList<FilterCriterion> &criteria,
                                                const TagCategoryOverlay::Resolved &library);

// The criteria with current tag and category names, or none when no label
// changed. For an id listed twice the first occurrence names it.
[[nodiscard]] std::optional<QList<FilterCriterion>> relabeled(const QList<FilterCriterion> &criteria,
                                                              const TagCategoryOverlay::Resolved &library);

} // namespace TagFilterRepair
