/*
 * Forwards calls from QML to the TagManagerCopy, MyTagDragPayload and TagManagerGrid functions and
 * adapts the types on the way. Counts arrive as double and are cut to qint64, an optional list
 * arrives as a QVariant, and grid rows leave as maps. The objects keep no state of their own.
 */
#include "TagManagerObjects.h"

#include "MyTagDragPayload.h"
#include "TagManagerCopy.h"
#include "TagManagerGrid.h"

#include <QVariantMap>

QString TagManagerCopyObject::limitReached() const
{
    return TagManagerCopy::limitReached();
}
int TagManagerCopyObject::tagLimit() const
{
    return TagManagerCopy::tagLimit;
}

QString TagManagerCopyObject::usageCount(double n) const
{
    // The cast drops a fraction; a double holds whole numbers exactly up to 2^53.
    return TagManagerCopy::usageCount(qint64(n));
}
QString TagManagerCopyObject::trackCount(double n) const
{
    return TagManagerCopy::trackCount(qint64(n));
}
QString TagManagerCopyObject::tagCount(int n) const
{
    return TagManagerCopy::tagCount(n);
}
QString TagManagerCopyObject::tagCountLabel(int n) const
{
    return TagManagerCopy::tagCountLabel(n);
}
QString TagManagerCopyObject::deleteTitle(const QString &name) const
{
    return TagManagerCopy::deleteTitle(name);
}

QString TagManagerCopyObject::deleteMessage(double usage, const QVariant &smartPlaylists) const
{
    std::optional<QStringList> names;
    // null and undefined leave names unset, meaning unknown. An empty list still sets it, so "no
    // playlists" stays distinct.
    if (smartPlaylists.isValid() && !smartPlaylists.isNull())
        names = smartPlaylists.toStringList();
    return TagManagerCopy::deleteMessage(qint64(usage), names);
}

QString MyTagDragPayloadObject::make(const QString &categoryID, const QString &tagID) const
{
    return MyTagDragPayload::make(categoryID, tagID);
}

double TagManagerGridObject::spacing() const
{
    return TagManagerGrid::spacing;
}

int TagManagerGridObject::columns(double width, int categoryCount) const
{
    return TagManagerGrid::columns(width, categoryCount);
}

QVariantList TagManagerGridObject::rows(int categoryCount, int columns) const
{
    QVariantList out;
    // Row has no properties QML could read, hence the maps. 5 categories in 3 columns give {0, 3,
    // 0} and {3, 2, 1}.
    for (const TagManagerGrid::Row &row : TagManagerGrid::rows(categoryCount, columns))
        out.append(QVariantMap{{QStringLiteral("start"), row.start},
                               {QStringLiteral("count"), row.count},
                               {QStringLiteral("fillers"), row.fillers}});
    return out;
}

double TagManagerGridObject::cellWidth(double width, int columns) const
{
    return TagManagerGrid::cellWidth(width, columns);
}
