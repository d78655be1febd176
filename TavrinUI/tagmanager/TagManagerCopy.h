#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Texts of the My Tag manager. Names from the library pass through unchanged.
namespace TagManagerCopy {

inline constexpr int tagLimit = 50;

[[nodiscard]] QString title();
[[nodiscard]] QString intro();
[[nodiscard]] QString emptyTitle();
[[nodiscard]] QString emptyDetail();
[[nodiscard]] QString disabledTitle();
[[nodiscard]] QString disabledDetail();
[[nodiscard]] QString reenableButton();
[[nodiscard]] QString deleteButton();
[[nodiscard]] QString newTagPlaceholder();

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
