#pragma once

#include <QString>

// The key under which the tag suggester compares genres and labels across
// tracks: case and diacritics folded without a locale, white space collapsed
// to single spaces, punctuation kept ("Drum & Bass" -> "drum & bass").
namespace TextKey {

[[nodiscard]] QString normalize(const QString &text);

} // namespace TextKey
