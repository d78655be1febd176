#include "LibraryHealthCopyObject.h"

#include "health/LibraryHealthCopy.h"

QString LibraryHealthCopyObject::title() const
{
    return LibraryHealthCopy::title();
}

QString LibraryHealthCopyObject::analyzing() const
{
    return LibraryHealthCopy::analyzing();
}

QString LibraryHealthCopyObject::emptyTitle() const
{
    return LibraryHealthCopy::emptyTitle();
}

QString LibraryHealthCopyObject::emptyMessage() const
{
    return LibraryHealthCopy::emptyMessage();
}

QString LibraryHealthCopyObject::biggestGapsTitle() const
{
    return LibraryHealthCopy::biggestGapsTitle();
}

QString LibraryHealthCopyObject::allGoodMessage() const
{
    return LibraryHealthCopy::allGoodMessage();
}

QString LibraryHealthCopyObject::ringAccessibleName(int score) const
{
    return QStringLiteral("Library Health ") + QString::number(score) + QLatin1Char(' ') + ofHundred();
}
