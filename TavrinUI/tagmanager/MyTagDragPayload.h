#pragma once

#include <QString>
#include <optional>

// The plain text a dragged My Tag row carries: "tavrin.mytag", the category id
// and the tag id joined by U+001F. Other programs see it as plain text; the
// rows recognise their own by parse().
namespace MyTagDragPayload {

inline constexpr QChar separator = QChar(0x1F);
inline const QString prefix = QStringLiteral("tavrin.mytag");

struct Parsed {
    QString categoryID;
    QString tagID;
    bool operator==(const Parsed &) const = default;
};

[[nodiscard]] QString make(const QString &categoryID, const QString &tagID);
// None unless exactly three fields with the prefix, compared case-sensitively.
[[nodiscard]] std::optional<Parsed> parse(const QString &text);

} // namespace MyTagDragPayload
