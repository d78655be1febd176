/*
 * Picks a layout class from a container's size and converts the classes to and from their text
 * names. The lookup from text compares against the names produced by the other direction, so the
 * spelling lives in a single place.
 */
#include "TavrinLayout.h"

namespace TavrinLayouts {

TavrinLayout resolve(QSizeF size, bool isShortScreen)
{
    // Either condition is enough: the flag forces `wide` at any size. A height of exactly 520 is
    // not short, and 1200 x 500 is `wide` although its width would qualify for `regular`.
    if (isShortScreen || size.height() < shortHeightLimit)
        return TavrinLayout::wide;
    // The limit itself belongs to `regular`: 820 x 900 is `regular`, 819 x 900 is `compact`.
    if (size.width() >= regularMinWidth)
        return TavrinLayout::regular;
    return TavrinLayout::compact;
}

QString rawValue(TavrinLayout layout)
{
    // Without a default label, compilers that check enum switches can warn when a new layout has
    // no name here.
    switch (layout) {
    case TavrinLayout::compact:
        return QStringLiteral("compact");
    case TavrinLayout::wide:
        return QStringLiteral("wide");
    case TavrinLayout::regular:
        return QStringLiteral("regular");
    }
    // Reached only with a value outside the three enumerators, such as one cast from an integer;
    // the result is a null string.
    return {};
}

std::optional<TavrinLayout> fromRawValue(const QString &raw)
{
    // A new layout has to be added to this list as well as to the switch above, or its name would
    // not be recognised here.
    for (TavrinLayout layout : {TavrinLayout::compact, TavrinLayout::wide, TavrinLayout::regular}) {
        // The comparison is exact and case-sensitive: "Wide" or " wide" matches nothing.
        if (raw == rawValue(layout))
            return layout;
    }
    return std::nullopt;
}

} // namespace TavrinLayouts
