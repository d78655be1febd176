#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The one rule for the text fields of a track (title, artist, album, genre)
// that every edit road applies after trimming the ends: a value that reaches
// rekordbox's database and the file tags carries no control character (line
// breaks and tabs included), no line or paragraph separator and no mark that
// changes the direction of the text around it, and is whole UTF-16: no
// surrogate without its partner.
namespace TrackText {

[[nodiscard]] bool isAllowedChar(char32_t c);
[[nodiscard]] bool isAllowed(QStringView trimmedValue);
// The sentence that refuses such a value; nothing is written.
[[nodiscard]] QString refusedText();
// The refusal for a value, after trimming its ends; none when allowed.
[[nodiscard]] std::optional<QString> refusal(const QString &value);

} // namespace TrackText
