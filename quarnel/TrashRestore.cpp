#include "TrashRestore.h"

#include "FileTagWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace quarnel {

namespace {

QString infoPath(const QString &trashDir, const QString &name)
{
    return trashDir + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
}

// The "Path=" of a .trashinfo, absolute.
QString trashedFrom(const QString &info, const QString &trashDir)
{
    QFile file(info);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("Path="))
            continue;
        const QString path = QUrl::fromPercentEncoding(line.mid(5).trimmed());
        if (path.startsWith(u'/'))
            return QDir::cleanPath(path);
        // Trash folders on other volumes name paths from the volume's top.
        QDir top(trashDir);
        top.cdUp();
        if (QFileInfo(trashDir).fileName() != QStringLiteral(".Trash-%1").arg(quint64(::getuid())))
            top.cdUp();
        return QDir::cleanPath(top.absolutePath() + u'/' + path);
    }
    return {};
}

bool isTrashDir(const QString &dir)
{
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    if (canonical == QFileInfo(TrashRestore::homeTrash()).canonicalFilePath())
        return true;
    const QFileInfo info(canonical);
    const QString uid = QString::number(::getuid());
    if (info.fileName() == QStringLiteral(".Trash-") + uid)
        return true;
    return info.fileName() == uid && QFileInfo(info.absolutePath()).fileName() == QLatin1String(".Trash");
}

std::expected<void, QString> moveNoReplace(const QString &from, const QString &to)
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (::syscall(SYS_renameat2, AT_FDCWD, a.constData(), AT_FDCWD, b.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno == EEXIST)
        return std::unexpected(QStringLiteral("\"%1\" exists already.").arg(to));
    if (errno == EXDEV) {
        // Another volume: copy beside the target, then link it in place.
        const QFileInfo info(to);
        const QString temp = info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".untrash-")
                             + QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (auto copied = FileTagWriter::copyNew(from, temp); !copied)
            return copied;
        const bool linked = ::link(QFile::encodeName(temp).constData(), b.constData()) == 0;
        QFile::remove(temp);
        if (!linked)
            return std::unexpected(QStringLiteral("\"%1\" could not be put back.").arg(to));
        QFile::remove(from);
        return {};
    }
    if (::link(a.constData(), b.constData()) != 0)
        return std::unexpected(QStringLiteral("\"%1\" could not be put back.").arg(to));
    ::unlink(a.constData());
    return {};
}

} // namespace

QString TrashRestore::homeTrash()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

std::expected<void, QString> TrashRestore::restore(const QString &original, const QString &trash)
{
    if (!original.startsWith(u'/'))
        return std::unexpected(QStringLiteral("\"%1\" is not an absolute path.").arg(original));
    const QString target = QDir::cleanPath(original);
    struct stat info;
    if (::lstat(QFile::encodeName(target).constData(), &info) == 0 || errno != ENOENT)
        return std::unexpected(QStringLiteral("\"%1\" exists already; the file in the Trash stays there.").arg(target));

    QString source = trash;
    if (source.isEmpty()) {
        // Newest entry of the home Trash that came from original.
        const QString dir = homeTrash();
        QDateTime newest;
        const QFileInfoList infos = QDir(dir + QStringLiteral("/info"))
                                        .entryInfoList({QStringLiteral("*.trashinfo")}, QDir::Files | QDir::Hidden);
        for (const QFileInfo &i : infos) {
            if (trashedFrom(i.filePath(), dir) != target)
                continue;
            if (source.isEmpty() || i.lastModified() > newest) {
                newest = i.lastModified();
                source = dir + QStringLiteral("/files/") + i.completeBaseName();
            }
        }
        if (source.isEmpty())
            return std::unexpected(QStringLiteral("\"%1\" was not found in the Trash.").arg(target));
    }
    const QFileInfo sourceInfo(QDir::cleanPath(source));
    const QString filesDir = sourceInfo.absolutePath();
    const QString trashDir = QFileInfo(filesDir).absolutePath();
    if (!sourceInfo.isAbsolute() || QFileInfo(filesDir).fileName() != QLatin1String("files") || !isTrashDir(trashDir))
        return std::unexpected(QStringLiteral("\"%1\" is not inside the Trash.").arg(source));
    if (::lstat(QFile::encodeName(sourceInfo.filePath()).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::unexpected(QStringLiteral("\"%1\" is not a file in the Trash.").arg(source));
    const QString info_ = infoPath(trashDir, sourceInfo.fileName());
    if (QFileInfo::exists(info_) && trashedFrom(info_, trashDir) != target)
        return std::unexpected(QStringLiteral("\"%1\" came from another place than \"%2\".").arg(source, target));
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return std::unexpected(QStringLiteral("The folder of \"%1\" could not be made.").arg(target));
    if (auto moved = moveNoReplace(sourceInfo.filePath(), target); !moved)
        return moved;
    QFile::remove(info_);
    return {};
}

} // namespace quarnel
