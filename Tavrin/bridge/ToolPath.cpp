/*
 * Turns a tool's name into the absolute path of an executable by trying folders in order. The
 * one-argument find passes the list from searchPath(), built once and then reused, to the
 * two-argument find, which returns the first candidate that isExecutableFile accepts.
 * absoluteEntries supplies the PATH part of that list, and its order decides which of two tools of
 * the same name wins.
 */
#include "ToolPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace ToolPath {

namespace {

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    // access() with X_OK also succeeds on folders that may be entered, so isFile() has to rule
    // those out.
    return info.isFile() && ::access(QFile::encodeName(path).constData(), X_OK) == 0;
}

} // namespace

QStringList absoluteEntries(const QString &pathVariable)
{
    QStringList folders;
    for (const QString &entry : pathVariable.split(u':', Qt::SkipEmptyParts)) {
        if (!QDir::isAbsolutePath(entry))
            continue;
        // Cleaning comes before the duplicate test, so "/usr/bin/:bin:/usr/bin" gives the single
        // entry "/usr/bin".
        const QString clean = QDir::cleanPath(entry);
        if (!folders.contains(clean))
            folders.append(clean);
    }
    return folders;
}

const QStringList &searchPath()
{
    static const QStringList folders = [] {
        QStringList f = absoluteEntries(QFile::decodeName(qgetenv("PATH")));
        for (const char *system : {"/usr/local/sbin", "/usr/local/bin", "/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
            const QString s = QString::fromLatin1(system);
            // Appended behind the PATH entries, so a system folder never overrides the user's
            // order.
            if (!f.contains(s))
                f.append(s);
        }
        return f;
    }();
    return folders;
}

std::optional<QString> find(const QString &name, const QStringList &folders)
{
    if (name.isEmpty())
        return std::nullopt;
    if (QDir::isAbsolutePath(name))
        return isExecutableFile(name) ? std::optional<QString>(QDir::cleanPath(name)) : std::nullopt;
    if (name.contains(u'/'))
        return std::nullopt;
    for (const QString &folder : folders) {
        if (!QDir::isAbsolutePath(folder))
            continue;
        const QString candidate = QDir(folder).filePath(name);
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> find(const QString &name)
{
    return find(name, searchPath());
}

QString notFoundText(const QString &name)
{
    return QStringLiteral("Couldn't find %1 on this computer. Install it, then try again.").arg(name);
}

} // namespace ToolPath
