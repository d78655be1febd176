#include "TrackText.h"

#include <algorithm>

namespace TrackText {

bool isAllowedChar(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))  // C0 and C1 controls, DEL
        return false;
    switch (c) {
    case 0x061C:  // Arabic letter mark
    case 0x200E:  // left-to-right mark
    case 0x200F:  // right-to-left mark
    case 0x2028:  // line separator
    case 0x2029:  // paragraph separator
        return false;
    default:
        break;
    }
    // Embeddings, overrides and isolates.
    return !((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069));
}

bool isAllowed(QStringView trimmedValue)
{
    // Every refused character lies in the basic plane: code units suffice.
    return std::all_of(trimmedValue.cbegin(), trimmedValue.cend(), [](QChar c) { return isAllowedChar(c.unicode()); });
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
