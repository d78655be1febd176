#pragma once

#include "model/TagCategory.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The My Tag library as it will be once the pending tag-library entries of
// the Change List are applied.
namespace TagCategoryOverlay {

struct Resolved {
    QList<TagCategory> categories;
    QSet<QString> deletedTagIDs;        // removed by pending deleteTag entries
    QHash<QString, QString> aliases;    // id of a pending creation -> existing tag of that name

    // A track's tag ids seen through the overlay: aliased ids replaced,
    // deleted and repeated ids dropped, order of first occurrence kept.
    [[nodiscard]] QList<QString> mapTagIDs(const QList<QString> &ids) const;

    bool operator==(const Resolved &) const = default;
};

} // namespace TagCategoryOverlay
