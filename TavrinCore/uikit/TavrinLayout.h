#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

// The three layout classes a view tree can be in. The height test comes first:
// a short container is `wide` however wide it is.
enum class TavrinLayout { compact, wide, regular };

namespace TavrinLayouts {

inline constexpr double shortHeightLimit = 520; // heights below this are short
inline constexpr double regularMinWidth = 820;

[[nodiscard]] TavrinLayout resolve(QSizeF size, bool isShortScreen);
[[nodiscard]] QString rawValue(TavrinLayout layout);
// Exactly "compact", "wide" or "regular"; anything else gives none.
[[nodiscard]] std::optional<TavrinLayout> fromRawValue(const QString &raw);
[[nodiscard]] constexpr bool usesDesktopCard(TavrinLayout layout)
{
    return layout == TavrinLayout::regular;
}
[[nodiscard]] constexpr bool isShort(TavrinLayout layout)
{
    return layout == TavrinLayout::wide;
}

} // namespace TavrinLayouts
