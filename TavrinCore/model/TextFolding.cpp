#include "TextFolding.h"

QString foldForComparison(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            kept.append(c);
    }
    return kept.toCaseFolded();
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
            kept.append(text.mid(i, width));
        i += width;
    }
    return kept;
}

QString foldedAlphanumericKey(const QString &text)
{
    return lettersAndNumbersOnly(foldForComparison(text));
}
