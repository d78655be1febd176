#pragma once

#include "CopyTable.h"

#include <QString>
#include <QStringList>
#include <optional>

// Texts of the My Tag manager. Names from the library pass through unchanged.
namespace TagManagerCopy {

inline constexpr int tagLimit = 50;

// The tag manager's constant texts, one row each: TagManagerCopy::title() in C++,
// TagManagerCopy.title in the views.
#define TAVRIN_TAG_MANAGER_TEXTS(X)                                                                                    \
    X(title, "Manage My Tags")                                                                                         \
    X(intro, "Changes go into the Change List and are only written to rekordbox when you apply. "                      \
             "You can use new tags in the deck right away.")                                                           \
    X(emptyTitle, "No My Tag Categories")                                                                              \
    X(emptyDetail, "rekordbox creates the four categories the first time you open the My Tag window. "                 \
                   "Then reload the library.")                                                                         \
    X(disabledTitle, "My Tags Are Off")                                                                                \
    X(disabledDetail, "Cards, filters, suggestions and Library Health don\u2019t show them right now. "                \
                      "Your tags in rekordbox are unchanged.")                                                         \
    X(reenableButton, "Use My Tags Again")                                                                             \
    X(deleteButton, "Delete Tag")                                                                                      \
    X(newTagPlaceholder, "New tag")
TAVRIN_TAG_MANAGER_TEXTS(TAVRIN_COPY_DECLARE)

// n with en_US grouping ("1,284"), whatever the process locale.
[[nodiscard]] QString usageCount(qint64 n);
// "1 track", else "<usageCount> tracks".
[[nodiscard]] QString trackCount(qint64 n);
// "12/50".
[[nodiscard]] QString tagCount(int n);
// "7 of 50 tags", the badge's accessibility label.
[[nodiscard]] QString tagCountLabel(int n);
// "Delete Tag “name”?".
[[nodiscard]] QString deleteTitle(const QString &name);
// The delete confirmation; `smartPlaylists` absent when the library does not
// tell which intelligent playlists use the tag.
[[nodiscard]] QString deleteMessage(qint64 usage, const std::optional<QStringList> &smartPlaylists);
// None for no names.
[[nodiscard]] std::optional<QString> smartPlaylistNote(const QStringList &names);
// "Limit reached (50)", the add field's text in a full category.
[[nodiscard]] QString limitReached();

// Each name between “ and ”: one alone, up to `limit` joined with ", " and
// " and " before the last; beyond `limit` the first `limit`, then " and N more".
[[nodiscard]] QString quotedList(const QStringList &names, int limit);

} // namespace TagManagerCopy
