/*
 * Compares a filter's criteria with the library's tags and categories by id, as names may change.
 * The two functions are independent: one returns positions to remove, the other a renamed copy,
 * and the input list stays untouched.
 */
#include "TagFilterRepair.h"

#include <QHash>
#include <QSet>

namespace TagFilterRepair {

QList<qsizetype> staleTagCriteria(const QList<FilterCriterion> &criteria, const TagCategoryOverlay::Resolved &library)
{
    QSet<QString> tagIDs;
    for (const TagCategory &category : library.categories) {
        for (const TagDef &tag : category.tags)
            tagIDs.insert(tag.id);
    }
    // Positions come out ascending and refer to the list as passed. Remove from the last one back,
    // or the earlier removals shift the later positions.
    QList<qsizetype> stale;
    for (qsizetype i = 0; i < criteria.size(); ++i) {
        const auto *tag = std::get_if<FilterCriterion::MyTag>(&criteria[i].payload);
        if (tag && !tagIDs.contains(tag->id))
            stale.append(i);
    }
    return stale;
}

std::optional<QList<FilterCriterion>> relabeled(const QList<FilterCriterion> &criteria,
                                                const TagCategoryOverlay::Resolved &library)
{
    QHash<QString, QString> tagNames;
    QHash<QString, QString> categoryNames;
    for (const TagCategory &category : library.categories) {
        // insert would overwrite an existing key, so this check is what lets the first occurrence
        // win.
        if (!categoryNames.contains(category.id))
            categoryNames.insert(category.id, category.name);
        for (const TagDef &tag : category.tags) {
            if (!tagNames.contains(tag.id))
                tagNames.insert(tag.id, tag.name);
        }
    }
    QList<FilterCriterion> result = criteria;
    bool changed = false;
    for (FilterCriterion &criterion : result) {
        if (auto *tag = std::get_if<FilterCriterion::MyTag>(&criterion.payload)) {
            const auto name = tagNames.constFind(tag->id);
            // An unknown id keeps its old label and does not count as a change.
            if (name != tagNames.cend() && *name != tag->name) {
                tag->name = *name;
                changed = true;
            }
        } else if (auto *missing = std::get_if<FilterCriterion::MissingTagIn>(&criterion.payload)) {
            const auto name = categoryNames.constFind(missing->categoryID);
            if (name != categoryNames.cend() && *name != missing->name) {
                missing->name = *name;
                changed = true;
            }
        }
    }
    // If the library calls a tag "Peak" and its criterion says "Top", the copy with "Peak" is
    // returned; if both already agree, the result is none.
    return changed ? std::optional(result) : std::nullopt;
}

} // namespace TagFilterRepair
