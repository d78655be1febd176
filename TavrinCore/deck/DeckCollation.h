#pragma once

#include <QCollator>

// The collation of titles and playlist names: the current locale (English
// when it has no rules), case ignored, runs of digits by value.
namespace DeckCollation {

[[nodiscard]] QCollator collator();

} // namespace DeckCollation
