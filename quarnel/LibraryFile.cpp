#include "LibraryFile.h"

#include "FolderSync.h"
#include "SqlCipher.h"
#include "SystemError.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel {

namespace {

QString userName(uid_t uid)
{
    const passwd *user = ::getpwuid(uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid)
{
    const group *g = ::getgrgid(gid);
    return g ? QString::fromLocal8Bit(g->gr_name) : QString::number(gid);
}

// Whether a file this process makes can be given `owner` and `group`: root
// gives any; another user only its own uid, and a group it belongs to.
bool canGive(uid_t owner, gid_t group)
{
    if (::geteuid() == 0)
        return true;
    if (owner != ::geteuid())
        return false;
    if (group == ::getegid())
        return true;
    std::vector<gid_t> groups(size_t(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(size_t(std::max(::getgroups(int(groups.size()), groups.data()), 0)));
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

QByteArray lockNameOf(const QByteArray &real)
{
    return real + ".quarnel-lock";
}

enum class Access { writable, readOnly, readOnlyDisk, denied };

// Root may write anything, so a mode that lets nobody write counts on its own:
// the user the library belongs to could not write it either.
Access writeAccess(const QByteArray &path, const struct stat &info, int how)
{
    if ((info.st_mode & 0222) == 0)
        return Access::readOnly;
    if (::faccessat(AT_FDCWD, path.constData(), how, AT_EACCESS) == 0)
        return Access::writable;
    return errno == EROFS ? Access::readOnlyDisk : Access::denied;
}

} // namespace

std::expected<LibraryFile, QString> LibraryFile::forWriting(const QString &dbPath)
{
    auto found = forReading(dbPath);
    if (!found)
        return found;
    LibraryFile file = std::move(*found);
    const QString &shown = file.m_shown;
    struct stat info;
    if (::stat(file.name().constData(), &info) != 0)
        return std::unexpected(QStringLiteral("The library %1 could not be found: %2.").arg(shown, errorWords(errno)));
    if (info.st_nlink > 1)
        return std::unexpected(
            QStringLiteral("The library %1 has another name (a hard link; %2 names share the file), so a write under "
                           "one name would leave the other on the old library. Keep one name only (delete the other, "
                           "or copy the library to a file of its own) and try again.")
                .arg(shown)
                .arg(info.st_nlink));
    // An encrypted library is rewritten as a new file, which must get the
    // library's owner and group.
    if (SqlCipher::probe(file.m_path) == SqlCipher::FileKind::encrypted && !canGive(info.st_uid, info.st_gid))
        return std::unexpected(file.ownerText());
    switch (writeAccess(file.name(), info, W_OK)) {
    case Access::writable:
        break;
    case Access::readOnly:
        return std::unexpected(QStringLiteral("The library %1 is read-only, so the bridge cannot write it. Allow "
                                              "writing to it (for example with chmod u+w) and try again.")
                                   .arg(shown));
    case Access::readOnlyDisk:
        return std::unexpected(QStringLiteral("The library %1 is on a disk mounted read-only, so the bridge cannot "
                                              "write it. Mount the disk for writing and try again.")
                                   .arg(shown));
    case Access::denied:
        return std::unexpected(QStringLiteral("You have no permission to write the library %1 (it belongs to %2). "
                                              "Give your user write permission to it and try again.")
                                   .arg(shown, userName(info.st_uid)));
    }

    // The lock file, SQLite's journal and the replacement are all made here.
    const QByteArray folder = QFile::encodeName(file.m_folder);
    struct stat folderInfo;
    if (::stat(folder.constData(), &folderInfo) != 0)
        return std::unexpected(QStringLiteral("The folder \"%1\" of the library could not be read: %2.")
                                   .arg(file.m_folder, errorWords(errno)));
    const QString needed = QStringLiteral("so the bridge cannot make its lock file and the new library file there");
    switch (writeAccess(folder, folderInfo, W_OK | X_OK)) {
    case Access::writable:
        break;
    case Access::readOnly:
        return std::unexpected(QStringLiteral("The folder \"%1\" that holds the library is read-only, %2. Allow "
                                              "writing to the folder (for example with chmod u+w) and try again.")
                                   .arg(file.m_folder, needed));
    case Access::readOnlyDisk:
        return std::unexpected(QStringLiteral("The folder \"%1\" that holds the library is on a disk mounted "
                                              "read-only, %2. Mount the disk for writing and try again.")
                                   .arg(file.m_folder, needed));
    case Access::denied:
        return std::unexpected(QStringLiteral("You have no permission to write in the folder \"%1\" that holds the "
                                              "library (it belongs to %2), %3. Give your user write permission to "
                                              "the folder and try again.")
                                   .arg(file.m_folder, userName(folderInfo.st_uid), needed));
    }
    return file;
}

std::expected<LibraryFile, QString> LibraryFile::forReading(const QString &dbPath)
{
    const QByteArray given = QFile::encodeName(dbPath);
    char *resolved = ::realpath(given.constData(), nullptr);
    if (!resolved)
        return std::unexpected(
            QStringLiteral("The library \"%1\" could not be found: %2.").arg(dbPath, errorWords(errno)));
    LibraryFile file;
    file.m_path = QFile::decodeName(resolved);
    ::free(resolved);
    file.m_folder = QFileInfo(file.m_path).path();
    // Named as the user gave it, and where it really is when a link leads there.
    struct stat linkInfo;
    const bool givenIsLink = ::lstat(given.constData(), &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
    file.m_shown = file.m_path == QFileInfo(dbPath).absoluteFilePath() ? QStringLiteral("\"%1\"").arg(file.m_path)
                   : givenIsLink
                       ? QStringLiteral("\"%1\" (the file the link \"%2\" points to)").arg(file.m_path, dbPath)
                       : QStringLiteral("\"%1\" (reached as \"%2\" through a linked folder)").arg(file.m_path, dbPath);
    // What a lock file made here is given.
    struct stat info;
    if (::stat(file.name().constData(), &info) != 0)
        return std::unexpected(
            QStringLiteral("The library %1 could not be found: %2.").arg(file.m_shown, errorWords(errno)));
    file.m_owner = info.st_uid;
    file.m_group = info.st_gid;
    file.m_mode = info.st_mode & 07777;
    return file;
}

QByteArray LibraryFile::name() const
{
    return QFile::encodeName(m_path);
}

QByteArray LibraryFile::replacementName() const
{
    return name() + ".quarnel-new";
}

QString LibraryFile::ownerText() const
{
    return QStringLiteral("The library %1 belongs to user %2 and group %3, which the bridge, running as %4, cannot "
                          "give to the rewritten library. Run Tavrin as the library's owner, or give the library to "
                          "your user and group (chown), and try again.")
        .arg(m_shown, userName(m_owner), groupName(m_group), userName(::geteuid()));
}

QByteArray LibraryFile::lockName() const
{
    return lockNameOf(name());
}

namespace {

// The processes /proc/locks lists as holding a whole-file write lock (flock)
// on a file with this inode number; nullopt when that list cannot be read.
// The device it names is the file system's own, which is not always the one
// stat() gives (a btrfs subvolume, an overlay), so only the inode is matched
// here and the holder is asked below.
std::optional<QList<pid_t>> flockHolders(ino_t inode)
{
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    // "1: FLOCK  ADVISORY  WRITE 4242 fd:01:10953137 0 EOF"; a "->" line is
    // a waiter, not a holder.
    const QByteArray number = ':' + QByteArray::number(quint64(inode));
    QList<pid_t> holders;
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() >= 6 && words[1] == "FLOCK" && words[3] == "WRITE" && words[5].endsWith(number))
            holders << pid_t(words[4].toInt());
    }
    return holders;
}

// Whether one of the descriptors of process `pid` that lead to the file
// `lock` holds a write flock on it, as the descriptor's fdinfo lists it;
// nullopt when its descriptors cannot be seen (another user's process).
std::optional<bool> holdsFlockOn(pid_t pid, const struct stat &lock)
{
    const QByteArray base = "/proc/" + QByteArray::number(pid);
    DIR *dir = ::opendir((base + "/fd").constData());
    if (!dir)
        return errno == ENOENT ? std::optional<bool>(false) : std::nullopt;
    bool held = false;
    while (const dirent *item = ::readdir(dir)) {
        struct stat info;
        if (item->d_name[0] == '.' || ::fstatat(::dirfd(dir), item->d_name, &info, 0) != 0 || info.st_dev != lock.st_dev
            || info.st_ino != lock.st_ino)
            continue;
        QFile fdinfo(QFile::decodeName(base + "/fdinfo/" + item->d_name));
        if (!fdinfo.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QByteArray &line : fdinfo.readAll().split('\n')) {
            const QList<QByteArray> words = line.simplified().split(' ');
            if (words.size() >= 5 && words[0] == "lock:" && words[2] == "FLOCK" && words[4] == "WRITE")
                held = true;
        }
        if (held)
            break;
    }
    ::closedir(dir);
    return held;
}

// The lock files this process holds the bridge's lock on, by device and
// inode: while it holds one, no other writer can hold it.
std::mutex g_heldMutex;
std::vector<std::pair<dev_t, ino_t>> g_held;

std::optional<std::pair<dev_t, ino_t>> fileOf(int fd)
{
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return std::nullopt;
    return std::pair{info.st_dev, info.st_ino};
}

bool heldHere(const struct stat &lock)
{
    const std::lock_guard guard(g_heldMutex);
    return std::ranges::find(g_held, std::pair{lock.st_dev, lock.st_ino}) != g_held.end();
}

QString lockOpenText(const QByteArray &lock, int error)
{
    return error == EACCES && QFileInfo::exists(QFile::decodeName(lock))
               ? QStringLiteral("The bridge's lock file \"%1\" could not be opened: permission is denied. If no "
                                "apply or undo is running, delete the lock file and try again.")
                     .arg(QFile::decodeName(lock))
               : QStringLiteral("The bridge's lock file \"%1\" could not be created: %2.")
                     .arg(QFile::decodeName(lock), errorWords(error));
}

} // namespace

std::expected<int, QString> LibraryFile::openLock() const
{
    // A lock is taken on a descriptor open for reading as well as on one open
    // for writing, so the file only has to be readable by whoever may write
    // the library, whoever made it.
    const QByteArray lock = lockName();
    bool made = false;
    int fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(lock.constData(), O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        made = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return std::unexpected(lockOpenText(lock, errno));
    if (made) {
        // The library's owner and group where they can be given (root), else
        // the group alone (a member of it); the library's permissions, and
        // readable by its owner when the lock could not be given to them.
        mode_t mode = (m_mode & 0666) | 0400;
        if (::fchown(fd, m_owner, m_group) != 0) {
            (void)::fchown(fd, uid_t(-1), m_group);
            mode |= 0444;
        }
        (void)::fchmod(fd, mode);
    }
    return fd;
}

bool LibraryFile::writerAtWork(const QString &real)
{
    const QByteArray lock = lockNameOf(QFile::encodeName(real));
    struct stat info;
    if (::stat(lock.constData(), &info) != 0 || heldHere(info))
        return false;
    if (const auto holders = flockHolders(info.st_ino)) {
        bool unseen = false;
        for (const pid_t pid : *holders) {
            const auto held = pid > 0 ? holdsFlockOn(pid, info) : std::nullopt;
            if (held.value_or(false))
                return true;
            unseen = unseen || !held;
        }
        if (!unseen)
            return false;
    }
    // Without the list, or with a holder whose descriptors cannot be seen, a
    // shared lock taken for an instant tells it.
    const int fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

bool LibraryFile::takeLock(int fd)
{
    const auto file = fileOf(fd);
    if (!file || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    const std::lock_guard guard(g_heldMutex);
    g_held.push_back(*file);
    return true;
}

void LibraryFile::releaseLock(int fd)
{
    if (const auto file = fileOf(fd)) {
        const std::lock_guard guard(g_heldMutex);
        if (const auto it = std::ranges::find(g_held, *file); it != g_held.end())
            g_held.erase(it);
    }
    ::close(fd);
}

std::expected<void, QString> LibraryFile::checkLock() const
{
    const QByteArray lock = lockName();
    const int fd = ::open(lock.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? std::expected<void, QString>() : std::unexpected(lockOpenText(lock, errno));
    ::close(fd);
    if (writerAtWork(m_path))
        return std::unexpected(QStringLiteral("bridge_busy"));
    return {};
}

std::expected<std::optional<int>, QString> LibraryFile::openLockToRead() const
{
    auto fd = openLock();
    if (fd)
        return *fd;
    struct stat info;
    if (::stat(lockName().constData(), &info) != 0 && errno == ENOENT
        && ::access(QFile::encodeName(m_folder).constData(), W_OK) != 0 && errno == EROFS)
        return std::nullopt;
    return std::unexpected(fd.error());
}

std::expected<LibraryFile::Replacement, QString> LibraryFile::createReplacement() const
{
    const QByteArray temp = replacementName();
    ::unlink(temp.constData());
    // Without a name until the commit, so a killed writer leaves nothing of
    // the library's size beside it; a file system without unnamed files gets
    // the name at once.
    Replacement replacement;
    const QByteArray folder = QFile::encodeName(m_folder);
    if (::access("/proc/self/fd", X_OK) == 0)
        replacement.fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (replacement.fd < 0) {
        replacement.fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        replacement.named = true;
    }
    const int fd = replacement.fd;
    if (fd < 0)
        return std::unexpected(QStringLiteral("The new library file \"%1\" could not be created: %2.")
                                   .arg(QFile::decodeName(temp), errorWords(errno)));
    const auto drop = [&](const QString &why) {
        ::close(fd);
        if (replacement.named)
            ::unlink(temp.constData());
        return std::unexpected(why);
    };
    struct stat made;
    if (::fstat(fd, &made) != 0)
        return drop(QStringLiteral("The new library file \"%1\" could not be read back: %2.")
                        .arg(QFile::decodeName(temp), errorWords(errno)));
    // Owner before mode: a change of owner clears the set-id bits.
    if ((made.st_uid != m_owner || made.st_gid != m_group) && ::fchown(fd, m_owner, m_group) != 0)
        return drop(ownerText());
    if (::fchmod(fd, m_mode) != 0)
        return drop(QStringLiteral("The new library file \"%1\" could not be given the library's permissions: %2.")
                        .arg(QFile::decodeName(temp), errorWords(errno)));
    return replacement;
}

std::expected<void, QString> LibraryFile::nameReplacement(const Replacement &replacement) const
{
    if (replacement.named)
        return {};
    const QByteArray temp = replacementName();
    ::unlink(temp.constData());
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(replacement.fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) != 0)
        return std::unexpected(errorWords(errno));
    return {};
}

std::expected<void, QString> LibraryFile::syncFolder() const
{
    return quarnel::syncFolder(m_folder);
}

} // namespace quarnel
