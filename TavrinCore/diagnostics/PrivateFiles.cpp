/*
 * Creates folders one level at a time and replaces files through QSaveFile, reporting failure by
 * return value.
 */
#include "PrivateFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace PrivateFiles {

bool makeFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    // Walk down from the root so every folder we create gets 0700; folders
    // that exist keep their mode.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString &part : parts) {
        current += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(current);
        // EEXIST also covers a folder made meanwhile by someone else. If a plain file has the
        // name, the next mkdir or the final isDir check fails.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return QFileInfo(clean).isDir();
}

std::expected<void, QString> writeAtomically(const QString &filePath, const QByteArray &bytes)
{
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly))
        return std::unexpected(file.errorString());
    // Set before the first byte is written, so the content is at no time in a file with wider
    // permissions.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelWriting, so that the text describes the failed write.
        const QString error = file.errorString();
        file.cancelWriting();
        return std::unexpected(error);
    }
    if (!file.commit())
        return std::unexpected(file.errorString());
    return {};
}

} // namespace PrivateFiles
