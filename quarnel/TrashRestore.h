#pragma once

#include <QString>

#include <expected>

namespace quarnel {

// Moves a file back out of the freedesktop Trash: only from inside a Trash's
// files/ folder, only a regular file, never over an existing file; its
// .trashinfo goes with it.
class TrashRestore
{
public:
    // trash may be empty: the home Trash is then searched for the newest
    // entry whose .trashinfo names original.
    [[nodiscard]] static std::expected<void, QString> restore(const QString &original, const QString &trash);
    // The home Trash: $XDG_DATA_HOME/Trash.
    [[nodiscard]] static QString homeTrash();
};

} // namespace quarnel
