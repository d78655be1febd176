#pragma once

#include "OmniboxSuggestion.h"
#include "RBPlaylist.h"
#include "TagCategory.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// What the omnibox reads of the library, filled by the filter bar after it has
// refreshed the derived lists. Implicitly shared lists: cheap to fill per key.
struct OmniboxInput {
    QStringList topGenres;                      // most frequent first, at most 24
    QStringList keys;                           // in key order
    QList<int> energies;                        // ascending
    std::optional<QList<RBPlaylist>> playlists; // stored order; absent without a working copy
    QList<TagCategory> categories;              // the resolved My Tag library, in its order
    bool myTagsOn = true;
};

// Typed omnibox text to suggestions: "key: value" queries (English and German
// keys) and free text (a number is a BPM, "8a" a key, the rest is searched
// and matched against genres, My Tags and playlists). Pure; main thread only
// because its input is read there.
namespace OmniboxParser {

inline constexpr qsizetype maxSuggestions = 8;

// Trimmed text to at most 8 suggestions with unique criterion ids.
[[nodiscard]] QList<OmniboxSuggestion> computeSuggestions(const OmniboxInput &input, const QString &text);
// A lower-cased key and its value; no list when the key is not known (an empty
// list is an answer: "artist:" suggests nothing rather than free text).
[[nodiscard]] std::optional<QList<OmniboxSuggestion>> parseQuery(const OmniboxInput &input, const QString &key,
                                                                 const QString &value);
[[nodiscard]] QList<OmniboxSuggestion> freeTextSuggestions(const OmniboxInput &input, const QString &text);
// Top genres containing the text (case ignored); those starting with it first.
[[nodiscard]] QStringList genreMatches(const OmniboxInput &input, const QString &text, qsizetype limit);
// Folders and plain playlists whose name contains the text, in stored order.
[[nodiscard]] QList<OmniboxSuggestion> playlistSuggestions(const OmniboxInput &input, const QString &text,
                                                           qsizetype limit);
[[nodiscard]] QList<OmniboxSuggestion> myTagSuggestions(const OmniboxInput &input, const QString &text,
                                                        qsizetype limit);
[[nodiscard]] OmniboxSuggestion ratingSuggestion(int rating);
// First suggestion of each criterion id, order kept.
[[nodiscard]] QList<OmniboxSuggestion> uniqueSuggestions(const QList<OmniboxSuggestion> &suggestions);

// An optional sign and ASCII digits only, within 64 bits; anything else
// (spaces, a decimal point, other numerals, overflow) is no number.
[[nodiscard]] std::optional<qint64> number(QStringView text);

} // namespace OmniboxParser
