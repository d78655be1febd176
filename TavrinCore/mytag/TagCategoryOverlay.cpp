#include "TagCategoryOverlay.h"

namespace TagCategoryOverlay {

QList<QString> Resolved::mapTagIDs(const QList<QString> &ids) const
{
    // Nothing to map: repeated ids stay as they are.
    if (deletedTagIDs.isEmpty() && aliases.isEmpty())
        return ids;
    QList<QString> mapped;
    mapped.reserve(ids.size());
    QSet<QString> seen;
    for (const QString &id : ids) {
        const QString target = aliases.value(id, id);
        if (deletedTagIDs.contains(target) || seen.contains(target))
            continue;
        seen.insert(target);
        mapped.append(target);
    }
    return mapped;
}

} // namespace TagCategoryOverlay
