/*
 * Measures wrapped text with QTextLayout and shortens it in the middle by searching for the
 * longest cut that fits.
 */
#include "KitText.h"

#include <QTextLayout>

int KitText::lineCount(const QString &text, const QFont &font, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QString KitText::elideMiddle(const QString &text, const QFont &font, double width, int maxLines)
{
    // A width of zero or less, as before a view is laid out, returns the text uncut.
    if (width <= 0 || maxLines < 1 || lineCount(text, font, width) <= maxLines)
        return text;
    const auto cut = [&text](qsizetype kept) {
        // The odd character goes to the head: 5 kept of "abcdefgh" gives "abc…gh".
        const qsizetype head = (kept + 1) / 2;
        return text.left(head) + QChar(0x2026) + text.right(kept - head);
    };
    // The longest cut that still fits: kept characters found by halving.
    qsizetype low = 0, high = text.size() - 1;
    while (low < high) {
        // Rounds up so the search ends: with low 0 and high 1, rounding down would try 0 for ever.
        // If nothing fits, low stays 0 and the ellipsis alone is returned.
        const qsizetype mid = (low + high + 1) / 2;
        if (lineCount(cut(mid), font, width) <= maxLines)
            low = mid;
        else
            high = mid - 1;
    }
    return cut(low);
}
