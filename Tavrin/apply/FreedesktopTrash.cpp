#include "FreedesktopTrash.h"

#include "JournalFileOps.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <ctime>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FreedesktopTrash {

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

QString errorText(int code)
{
    return qt_error_string(code);
}

// A folder of ours: made 0700 when missing, and it must be a real folder.
bool ensureFolder(const QString &path)
{
    if (::mkdir(native(path).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat status {};
    if (::lstat(native(path).constData(), &status) != 0)
        return false;
    if (!S_ISDIR(status.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return true;
}

bool ensureTrash(const QString &trash)
{
    return ensureFolder(trash) && ensureFolder(trash + QStringLiteral("/files"))
           && ensureFolder(trash + QStringLiteral("/info"));
}

// The top of the volume a folder lies on: its highest ancestor on the same device.
QString volumeTop(const QString &folder, dev_t device)
{
    QString top = folder;
    while (top != QStringLiteral("/")) {
        const QString parent = QFileInfo(top).absolutePath();
        struct stat status {};
        if (::stat(native(parent).constData(), &status) != 0 || status.st_dev != device)
            break;
        top = parent;
    }
    return top;
}

// The Trash of a volume: $top/.Trash/$uid when the administrator made a shared
// .Trash (a real, sticky folder), else $top/.Trash-$uid. Empty when neither
// can be used; errno tells why.
QString volumeTrash(const QString &top)
{
    const QString base = top == QStringLiteral("/") ? QString() : top;
    const QString uid = QString::number(::getuid());
    const QString shared = base + QStringLiteral("/.Trash");
    struct stat status {};
    if (::lstat(native(shared).constData(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX)) {
        const QString own = shared + u'/' + uid;
        if (ensureTrash(own))
            return own;
    }
    const QString own = base + QStringLiteral("/.Trash-") + uid;
    if (!ensureTrash(own))
        return {};
    if (::lstat(native(own).constData(), &status) != 0 || status.st_uid != ::getuid()) {
        errno = EACCES;
        return {};
    }
    return own;
}

// "name.mp3", then "name.2.mp3", "name.3.mp3", ...
QString numberedName(const QString &name, int n)
{
    if (n < 2)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot <= 0)
        return name + u'.' + QString::number(n);
    return name.left(dot) + u'.' + QString::number(n) + name.mid(dot);
}

// A move to the Trash: where the file went, and when, newest last. DeletionDate
// keeps whole seconds only; the .trashinfo's own modification time (to the
// nanosecond, as moveToTrash stamps it) orders moves within one second.
struct Trashed {
    QString path;
    QDateTime deleted;
    qint64 infoSeconds = 0;
    qint64 infoNanoseconds = 0;

    [[nodiscard]] bool isBefore(const Trashed &other) const
    {
        return std::tie(deleted, infoSeconds, infoNanoseconds)
               < std::tie(other.deleted, other.infoSeconds, other.infoNanoseconds);
    }
};

// The Trash of a file in `trash` whose Path= is `recorded`, deleted at
// `notBefore` or later: the latest such move.
std::optional<Trashed> trashedIn(const QString &trash, const QByteArray &recorded, const QDateTime &notBefore)
{
    std::optional<Trashed> found;
    const QDir info(trash + QStringLiteral("/info"));
    for (const QString &name : info.entryList({QStringLiteral("*.trashinfo")}, QDir::Files)) {
        QFile file(info.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray path;
        QDateTime deleted;
        for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
            if (line.startsWith("Path="))
                path = line.mid(5);
            else if (line.startsWith("DeletionDate="))
                deleted = QDateTime::fromString(QString::fromLatin1(line.mid(13)), Qt::ISODate);
        }
        if (path != recorded || !deleted.isValid() || deleted < notBefore)
            continue;
        struct stat infoStatus {};
        if (::fstat(file.handle(), &infoStatus) != 0)
            continue;
        Trashed candidate{trash + QStringLiteral("/files/") + name.chopped(int(qstrlen(".trashinfo"))), deleted,
                          qint64(infoStatus.st_mtim.tv_sec), qint64(infoStatus.st_mtim.tv_nsec)};
        if (found && candidate.isBefore(*found))
            continue;
        struct stat status {};
        if (::lstat(native(candidate.path).constData(), &status) == 0 && S_ISREG(status.st_mode))
            found = std::move(candidate);
    }
    return found;
}

} // namespace

std::optional<QString> findTrashed(const QString &original, const QDateTime &notBefore)
{
    const QString source = QDir::cleanPath(QFileInfo(original).absoluteFilePath());
    // The Trash keeps whole seconds of local time.
    const QDateTime since = notBefore.toLocalTime().addMSecs(-notBefore.time().msec());
    std::optional<Trashed> found;
    const auto take = [&found](const std::optional<Trashed> &candidate) {
        if (candidate && (!found || found->isBefore(*candidate)))
            found = candidate;
    };
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    take(trashedIn(dataHome + QStringLiteral("/Trash"), encodedPath(source), since));
    // The volume's own Trash, read from the volume's top, as moveToTrash writes it.
    const QString folder = QFileInfo(QFileInfo(source).absolutePath()).canonicalFilePath();
    struct stat status {};
    if (!folder.isEmpty() && ::stat(native(folder).constData(), &status) == 0) {
        const QString top = volumeTop(folder, status.st_dev);
        const QString base = top == QStringLiteral("/") ? QString() : top;
        const QString prefix = top == QStringLiteral("/") ? top : top + u'/';
        const QByteArray recorded = encodedPath(source.startsWith(prefix) ? source.mid(prefix.size()) : source);
        const QString uid = QString::number(::getuid());
        take(trashedIn(base + QStringLiteral("/.Trash/") + uid, recorded, since));
        take(trashedIn(base + QStringLiteral("/.Trash-") + uid, recorded, since));
    }
    if (!found)
        return std::nullopt;
    return found->path;
}

QByteArray encodedPath(const QString &path)
{
    return native(path).toPercentEncoding("/");
}

std::expected<QString, QString> moveToTrash(const QString &path)
{
    const QFileInfo info(path);
    const QString source = QDir::cleanPath(info.absoluteFilePath());
    struct stat file {};
    if (::lstat(native(source).constData(), &file) != 0)
        return std::unexpected(errorText(errno));

    // The home Trash when the file shares the data folder's volume.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QString trash;
    QByteArray recorded;
    struct stat home {};
    if (QDir().mkpath(dataHome) && ::stat(native(dataHome).constData(), &home) == 0 && home.st_dev == file.st_dev) {
        trash = dataHome + QStringLiteral("/Trash");
        if (!ensureTrash(trash))
            return std::unexpected(errorText(errno));
        recorded = encodedPath(source);
    } else {
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        if (folder.isEmpty())
            return std::unexpected(errorText(errno));
        const QString top = volumeTop(folder, file.st_dev);
        trash = volumeTrash(top);
        if (trash.isEmpty())
            return std::unexpected(errorText(errno));
        // Paths in a volume's Trash are read from the volume's top.
        const QString prefix = top == QStringLiteral("/") ? top : top + u'/';
        recorded = encodedPath(source.startsWith(prefix) ? source.mid(prefix.size()) : source);
    }

    const QByteArray entry = QByteArrayLiteral("[Trash Info]\nPath=") + recorded + QByteArrayLiteral("\nDeletionDate=")
                             + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toUtf8()
                             + '\n';
    const std::shared_ptr<JournalFileOps> ops = JournalFileOps::system();
    for (int n = 1; n < 10000; ++n) {
        const QString name = numberedName(info.fileName(), n);
        // The info file, made exclusively, reserves the name.
        const QString infoPath = trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
        const int fd = ::open(native(infoPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return std::unexpected(errorText(errno));
        }
        const bool written = ops->writeAll(fd, entry);
        const int writeError = errno;
        // Its modification time to the nanosecond tells two moves within one
        // second apart (the file system's own clock may be coarser). A file
        // system that keeps no such time still gets the move.
        if (written) {
            struct timespec stamp {};
            ::clock_gettime(CLOCK_REALTIME, &stamp);
            const struct timespec times[2] = {stamp, stamp};
            (void)::futimens(fd, times);
        }
        ::close(fd);
        if (!written) {
            ::unlink(native(infoPath).constData());
            return std::unexpected(errorText(writeError));
        }
        const QString target = trash + QStringLiteral("/files/") + name;
        if (ops->renameNoReplace(source, target) == 0)
            return target;
        const int moveError = errno;
        ::unlink(native(infoPath).constData());
        if (moveError != EEXIST)
            return std::unexpected(errorText(moveError));
    }
    return std::unexpected(errorText(EEXIST));
}

} // namespace FreedesktopTrash
