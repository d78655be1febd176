// Finding a view's items by object name as a test or benchmark sees them,
// and where a click on one lands.
#pragma once

#include <QQuickItem>
#include <QString>

namespace QuickItems {

// Searched along the visual tree: items a loader makes are its children by
// parent item only, so a search of object children misses them.
inline QQuickItem *find(QQuickItem *under, const QString &name)
{
    for (QQuickItem *child : under->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = find(child, name))
            return found;
    }
    return nullptr;
}

// The middle of an item, in its window's coordinates: where a click aims.
inline QPoint centre(const QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace QuickItems
