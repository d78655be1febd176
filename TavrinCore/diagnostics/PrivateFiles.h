#pragma once

#include <QByteArray>
#include <QString>
#include <expected>

// Files of the data folder are the user's own: folders 0700, files 0600.
namespace PrivateFiles {

// Creates the folder and every missing parent, each new one readable by the
// user only. True when the folder exists afterwards.
[[nodiscard]] bool makeFolder(const QString &path);

// Writes the bytes to a temporary file beside the target (mode 0600) and puts
// it in the target's place in one step. The error is the file layer's
// description; on failure the old file stays as it was.
[[nodiscard]] std::expected<void, QString> writeAtomically(const QString &filePath, const QByteArray &bytes);

} // namespace PrivateFiles
