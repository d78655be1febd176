/*
 * Builds the ring's spoken text from the score, which is not clamped.
 */
#include "LibraryHealthCopyObject.h"

#include "health/LibraryHealthCopy.h"

QString LibraryHealthCopyObject::ringAccessibleName(int score) const
{
    return QStringLiteral("Library Health ") + QString::number(score) + QLatin1Char(' ') + ofHundred();
}
