#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Where the system tools the application starts are found. A tool is always
// started by an absolute path: posix_spawn does no search, and a bare name
// would be taken relative to the child's working folder, where anyone who can
// write there could plant a program of that name.
namespace ToolPath {

// The folders searched: the absolute entries of PATH as it was when first
// asked (relative and empty entries dropped), then the usual system folders.
[[nodiscard]] const QStringList &searchPath();
// The folders of a PATH value, in order, without relative or empty entries.
[[nodiscard]] QStringList absoluteEntries(const QString &pathVariable);

// The absolute path of an executable file named `name` in `folders`; a name
// that is already an absolute path stands for itself. A relative name with a
// slash in it is never resolved.
[[nodiscard]] std::optional<QString> find(const QString &name, const QStringList &folders);
[[nodiscard]] std::optional<QString> find(const QString &name);

// "Couldn't find systemctl on this computer. …"
[[nodiscard]] QString notFoundText(const QString &name);

} // namespace ToolPath
