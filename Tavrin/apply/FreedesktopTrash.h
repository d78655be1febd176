#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <expected>
#include <optional>

// Moving a file to the freedesktop Trash: the home Trash when the file lies on
// the data folder's volume, else the Trash at the top of the file's own volume.
// Its .trashinfo holds the original path percent-encoded, as that format asks,
// so file managers and our undo read a name holding "%" or "#" back as it was.
// Qt 6.4's QFile::moveToTrash writes the path unencoded.
namespace FreedesktopTrash {

// Where the file went inside the Trash's files/ folder, or the platform's
// description of why it stayed. Never replaces a file; a name taken in the
// Trash gets a number (".2") before its extension.
[[nodiscard]] std::expected<QString, QString> moveToTrash(const QString &path);

// Where a file moved to the Trash at `notBefore` or later now lies (inside a
// Trash's files/ folder: the home Trash or that of the file's volume), by its
// .trashinfo; the latest such move when there are several. Nothing when none.
[[nodiscard]] std::optional<QString> findTrashed(const QString &original, const QDateTime &notBefore);

// The value of Path= for a file: every byte outside the unreserved characters
// and "/" percent-encoded, from UTF-8.
[[nodiscard]] QByteArray encodedPath(const QString &path);

} // namespace FreedesktopTrash
