#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads a whole file whose path came from the library. Only regular files of
// at most `maxBytes` are read: a path naming a FIFO, a device or a huge file
// must not hang the reader or fill memory. Anything else is no bytes.
namespace LibraryFile {

inline constexpr qint64 defaultMaxBytes = 32 * 1024 * 1024;

[[nodiscard]] std::optional<QByteArray> read(const QString &path, qint64 maxBytes = defaultMaxBytes);

} // namespace LibraryFile
