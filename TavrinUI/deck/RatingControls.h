#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of the star rating row: what each star draws, says and reports.
namespace StarRating {

enum class StarStyle { secondary, full, dimmed };

[[nodiscard]] bool isFilled(int star, int rating, std::optional<int> hoveredStar);
[[nodiscard]] StarStyle style(int star, int rating, std::optional<int> hoveredStar);
// Choosing the current rating again clears it.
[[nodiscard]] int choice(int star, int rating);
[[nodiscard]] QString tooltip(int star, int rating);
[[nodiscard]] QString starLabel(int star);
[[nodiscard]] QString accessibilityValue(int rating);
// The hovered star after the pointer left `star`: kept when another star took over.
[[nodiscard]] std::optional<int> afterLeaving(int star, std::optional<int> hoveredStar);

} // namespace StarRating

// The tables and rules of the colour swatch grid.
namespace ColorSwatches {

[[nodiscard]] const QStringList &colorIDs();
// The deck's colour keys inverted, letters upper-cased ("1" -> "P").
[[nodiscard]] const QHash<QString, QString> &letterByColorID();
[[nodiscard]] const QSet<QString> &darkLetterColorIDs();

[[nodiscard]] QString name(const QString &colorID, const QHash<QString, QString> &names);
[[nodiscard]] QString tooltip(const QString &colorID, const std::optional<QString> &activeColorID,
                              const QHash<QString, QString> &names);
// Choosing the active colour again removes it.
[[nodiscard]] std::optional<QString> choice(const QString &colorID, const std::optional<QString> &activeColorID);

} // namespace ColorSwatches
