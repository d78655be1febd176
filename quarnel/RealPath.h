#pragma once

#include <QString>

namespace quarnel {

// A path with every link resolved (where SQLite keeps a library's side files,
// and what tells two names of one file or folder apart); the cleaned absolute
// path when it cannot be resolved.
[[nodiscard]] QString realPath(const QString &path);

} // namespace quarnel
