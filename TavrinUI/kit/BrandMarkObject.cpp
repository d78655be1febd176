/*
 * Forwards each call to BrandMarkGeometry and keeps no state, so C++ and QML get equal results.
 * wedgePath() takes a flag, which isSmall() can supply from a size.
 */
#include "BrandMarkObject.h"

#include "BrandMarkGeometry.h"

bool BrandMarkObject::isSmall(double size) const
{
    return BrandMarkGeometry::isSmall(size);
}

QString BrandMarkObject::wedgePath(bool small) const
{
    return BrandMarkGeometry::wedgePath(small);
}

double BrandMarkObject::cornerRadius(double size) const
{
    return BrandMarkGeometry::cornerRadius(size);
}

double BrandMarkObject::borderWidth(double size) const
{
    return BrandMarkGeometry::borderWidth(size);
}
