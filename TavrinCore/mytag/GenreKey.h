#pragma once

#include <QString>

// Whether two genres are the same for playlist suggestions: case and
// diacritics folded without a locale, then only letters and numbers kept
// ("Deep-House" and "deep house" both give "deephouse").
namespace GenreKey {

[[nodiscard]] QString normalize(const QString &genre);

} // namespace GenreKey
