#include "TrackText.h"

namespace TrackText {

bool isAllowedChar(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) // C0 and C1 controls, DEL
        return false;
    // A surrogate alone is no character: written out it becomes "?".
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if (c > 0x10FFFF)
        return false;
    switch (c) {
    case 0x061C: // Arabic letter mark
    case 0x200E: // left-to-right mark
    case 0x200F: // right-to-left mark
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return false;
    default:
        break;
    }
    // Embeddings, overrides and isolates.
    return !((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069));
}

bool isAllowed(QStringView trimmedValue)
{
    for (qsizetype i = 0; i < trimmedValue.size(); ++i) {
        char32_t c = trimmedValue[i].unicode();
        // Only a high surrogate followed by a low one makes a character.
        if (QChar::isHighSurrogate(c) && i + 1 < trimmedValue.size() && trimmedValue[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(trimmedValue[i].unicode(), trimmedValue[i + 1].unicode());
            ++i;
        }
        if (!isAllowedChar(c))
            return false;
    }
    return true;
}

QString refusedText()
{
    return QStringLiteral("Titles, artists, albums and genres can't contain line breaks, tabs, control characters or "
                          "text direction marks. Nothing was changed.");
}

std::optional<QString> refusal(const QString &value)
{
    if (isAllowed(value.trimmed()))
        return std::nullopt;
    return refusedText();
}

} // namespace TrackText
