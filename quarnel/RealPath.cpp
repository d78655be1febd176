/*
 * Asks the system to resolve a path, and falls back to tidying its text when that fails, as for a
 * missing file.
 */
#include "RealPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace quarnel {

QString realPath(const QString &path)
{
    // With a null buffer, realpath() allocates the result, which must go back through free().
    if (char *resolved = ::realpath(QFile::encodeName(path).constData(), nullptr)) {
        QString real = QFile::decodeName(resolved);
        ::free(resolved);
        return real;
    }
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace quarnel
