#include "TextFolding.h"

#include <algorithm>

namespace {

QString withoutNonSpacingMarks(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() != QChar::Mark_NonSpacing)
            kept.append(c);
    }
    return kept;
}

} // namespace

QString foldForComparison(const QString &text)
{
    // Plain ASCII has nothing to decompose or strip: folding is lower-casing.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return text.toLower();
    // toCaseFolded alone folds one code unit to one ("ß" stays); upper-casing
    // first applies the full mappings ("ß" -> "SS"), which may bring marks back.
    const QString bare = withoutNonSpacingMarks(text.normalized(QString::NormalizationForm_D));
    return withoutNonSpacingMarks(bare.toUpper().normalized(QString::NormalizationForm_D)).toCaseFolded();
}

QString lettersAndNumbersOnly(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    // Walk by code point so letters outside the BMP stay whole.
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text.at(i).unicode();
        qsizetype width = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (QChar::isLetterOrNumber(cp))
            kept.append(QStringView(text).mid(i, width));
        i += width;
    }
    return kept;
}

QString foldedAlphanumericKey(const QString &text)
{
    return lettersAndNumbersOnly(foldForComparison(text));
}
