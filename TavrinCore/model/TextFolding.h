#pragma once

#include <QString>

// Locale-independent folding for comparisons that ignore case and accents:
// canonical decomposition, combining marks dropped, then full case folding.
[[nodiscard]] QString foldForComparison(const QString &text);

// Only the letters and numbers of a text (Unicode categories), in order.
[[nodiscard]] QString lettersAndNumbersOnly(const QString &text);

// foldForComparison followed by lettersAndNumbersOnly: a key that ignores
// case, accents, spaces, punctuation and symbols.
[[nodiscard]] QString foldedAlphanumericKey(const QString &text);
