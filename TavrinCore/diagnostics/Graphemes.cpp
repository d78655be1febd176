/*
 * Finds character borders with Qt's grapheme finder. count relies on boundaries, while left walks
 * only as far as it must.
 */
#include "Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

QList<qsizetype> boundaries(QStringView text)
{
    QList<qsizetype> result;
    result.reserve(text.size() + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    result.append(0);
    while (text.size() > 0) {
        const qsizetype next = finder.toNextBoundary();
        if (next <= 0)
            break;
        result.append(next);
        if (next >= text.size())
            break;
    }
    // Keeps the text's length as the last offset even if the finder stopped early. Empty text
    // gives just {0}.
    if (result.last() != text.size())
        result.append(text.size());
    return result;
}

qsizetype count(QStringView text)
{
    // There is one more offset than characters: "e" plus a combining accent gives {0, 2}, so the
    // count is 1.
    return boundaries(text).size() - 1;
}

QString left(QStringView text, qsizetype n)
{
    if (n <= 0)
        return {};
    if (text.size() <= n) // a character takes at least one code unit
        return text.toString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype end = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // The text ran out before n characters, so all of it is returned.
        if (next <= 0)
            return text.toString();
        end = next;
    }
    return text.left(end).toString();
}

} // namespace Graphemes
