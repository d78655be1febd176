#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// User-perceived characters (extended grapheme clusters) of a text.
namespace Graphemes {

// Offsets where characters start, plus the text's length at the end.
[[nodiscard]] QList<qsizetype> boundaries(QStringView text);
[[nodiscard]] qsizetype count(QStringView text);
// The first n characters (the whole text when it has fewer).
[[nodiscard]] QString left(QStringView text, qsizetype n);

} // namespace Graphemes
