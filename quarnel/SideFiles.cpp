#include "SideFiles.h"

#include "KeptFiles.h"
#include "LibraryFile.h"
#include "ProcessScanner.h"
#include "SystemError.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel::SideFiles {

namespace {

// Where SQLite's unix file layer puts its locks.
constexpr off_t kPendingByte = 0x40000000;
constexpr off_t kReservedByte = kPendingByte + 1;
constexpr off_t kSharedFirst = kPendingByte + 2;
constexpr off_t kSharedSize = 510;

// rekordbox's SQLite waits about this long for a lock; a bridge run gives
// another program as long to let go before it calls the library held.
constexpr auto kPatience = std::chrono::seconds(3);

QByteArray sideName(const QString &real, const char *suffix)
{
    return QFile::encodeName(real) + suffix;
}

// Open file description locks: they conflict with the record locks SQLite
// takes in other processes and in this one, and no close of another
// descriptor of the file drops them.
struct flock range(short type, off_t start, off_t length)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return lock;
}

bool lockRange(int fd, short type, off_t start, off_t length)
{
    struct flock lock = range(type, start, length);
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// The lock of another connection in the way of `type` on the range; its
// owner's pid, 0 when none is, -1 when the owner cannot be told.
pid_t holder(int fd, short type, off_t start, off_t length)
{
    struct flock probe = range(type, start, length);
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0)
        return -1;
    if (probe.l_type == F_UNLCK)
        return 0;
    return probe.l_pid > 0 ? probe.l_pid : -1;
}

bool patiently(const auto &attempt)
{
    const auto until = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        if (attempt())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Whether some writer holds the library's reserved lock now.
bool writerHoldsReserved(const QString &real)
{
    const KeptFiles::Descriptor file(real);
    return file.fd() >= 0 && holder(file.fd(), F_WRLCK, kReservedByte, 1) != 0;
}

} // namespace

bool journalLeft(const QString &real)
{
    // A zeroed first byte is a journal that was finished by being zeroed.
    const int fd = ::open(sideName(real, "-journal").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char first = 0;
    const bool header = ::pread(fd, &first, 1, 0) == 1 && first != 0;
    ::close(fd);
    return header;
}

bool hotJournal(const QString &real)
{
    return journalLeft(real) && !writerHoldsReserved(real);
}

bool logHoldsFrames(const QString &real)
{
    struct stat info;
    return ::stat(sideName(real, "-wal").constData(), &info) == 0 && info.st_size > 0;
}

void removeEmptyLog(const QString &real)
{
    ::unlink(sideName(real, "-shm").constData());
    if (!logHoldsFrames(real))
        ::unlink(sideName(real, "-wal").constData());
}

QString hotJournalText(const QString &real)
{
    return QStringLiteral("The rekordbox library \"%1\" was left in the middle of a save: rekordbox's last save was "
                          "interrupted, and its journal \"%2\" still holds what that save changed. Open and close "
                          "rekordbox to finish it, then try again.")
        .arg(real, QFile::decodeName(sideName(real, "-journal")));
}

QString Locks::heldText(const QString &real, int fd)
{
    if (ProcessScanner::isRunning(QStringLiteral("rekordbox")))
        return QStringLiteral("rekordbox_running");
    const QByteArray name = QFile::encodeName(real);
    struct stat info {};
    const bool found = ::stat(name.constData(), &info) == 0;
    // Another program is named before a look of ours: ours lets go of its
    // own accord, and is never taken for another program.
    pid_t pid = fd >= 0 ? holder(fd, F_WRLCK, kPendingByte, 2 + kSharedSize) : 0;
    if (pid > 0 && ProcessScanner::isBridge(pid))
        pid = 0;
    if (pid <= 0 && found)
        pid = ProcessScanner::openerOf(info.st_dev, info.st_ino, ProcessScanner::Whose::others);
    const QString program = pid > 0 ? ProcessScanner::name(pid) : QString();
    if (program.compare(QLatin1String("rekordbox"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("rekordbox_running");
    if (program.isEmpty() && found && ProcessScanner::openerOf(info.st_dev, info.st_ino, ProcessScanner::Whose::ours))
        return QStringLiteral("bridge_busy");
    if (program.isEmpty())
        return QStringLiteral("Another program has the library \"%1\" open, and changes are written to it only while "
                              "no other program has it open. Quit the program that uses it, then try again.")
            .arg(real);
    return QStringLiteral("%1 (pid %2) has the library \"%3\" open, and changes are written to it only while no "
                          "other program has it open. Quit %1, then try again.")
        .arg(program)
        .arg(pid)
        .arg(real);
}

std::expected<Locks, QString> Locks::exclusive(const QString &real)
{
    // The exclusive lock is a write lock, so the file is opened for writing;
    // the write checks before this have made sure the user may.
    KeptFiles::Descriptor file(real, true);
    if (file.fd() < 0)
        return std::unexpected(
            QStringLiteral("The database \"%1\" could not be opened for writing: %2.").arg(real, errorWords(errno)));
    Locks locks(std::move(file), real);
    if (auto taken = locks.exclusiveAgain(); !taken)
        return std::unexpected(taken.error());
    return locks;
}

std::optional<QString> Locks::wouldRefuse(const QString &real)
{
    KeptFiles::Descriptor file(real, true);
    struct stat info;
    if (file.fd() < 0 || ::fstat(file.fd(), &info) != 0)
        return std::nullopt;
    Locks locks(std::move(file), real);
    const int fd = locks.m_fd;
    // A write of ours is never taken for another program, nor waited for:
    // its look must not hold it up. A look of ours lets go of its own accord
    // (the apply waits for it), so only another program's hold would refuse.
    bool ours = false;
    const bool clear = patiently([&] {
        if (LibraryFile::writerAtWork(real)) {
            ours = true;
            return true;
        }
        const bool locked =
            lockRange(fd, F_WRLCK, kPendingByte, 2) && lockRange(fd, F_WRLCK, kSharedFirst, kSharedSize);
        locks.share();
        if (ProcessScanner::openerOf(info.st_dev, info.st_ino, ProcessScanner::Whose::others) != 0)
            return false;
        if (locked)
            return true;
        const pid_t pid = holder(fd, F_WRLCK, kPendingByte, 2 + kSharedSize);
        return (pid > 0 && ProcessScanner::isBridge(pid))
               || (pid < 0 && ProcessScanner::openerOf(info.st_dev, info.st_ino, ProcessScanner::Whose::ours) != 0);
    });
    if (ours)
        return QStringLiteral("bridge_busy");
    if (!clear)
        return heldText(real, fd);
    return std::nullopt;
}

std::expected<void, QString> Locks::exclusiveAgain()
{
    const int fd = m_fd;
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return std::unexpected(heldText(m_real, -1));
    // As SQLite does: the pending byte first, so new connections wait while
    // those that hold the file finish; all of it or none.
    const bool held = patiently([&] {
        if (!lockRange(fd, F_WRLCK, kPendingByte, 2))
            return false;
        if (lockRange(fd, F_WRLCK, kSharedFirst, kSharedSize)
            && ProcessScanner::openerOf(info.st_dev, info.st_ino) == 0)
            return true;
        share();
        return false;
    });
    if (!held)
        return std::unexpected(heldText(m_real, fd));
    return {};
}

void Locks::share()
{
    if (m_fd < 0)
        return;
    lockRange(m_fd, F_RDLCK, kSharedFirst, kSharedSize);
    lockRange(m_fd, F_UNLCK, kPendingByte, 2);
}

Locks::Locks(Locks &&other) noexcept
    : m_file(std::move(other.m_file)), m_fd(std::exchange(other.m_fd, -1)), m_real(std::move(other.m_real))
{}

Locks::~Locks()
{
    // The descriptor may stay open (its close would drop the SQLite locks
    // of a connection of ours on the file): its locks go one by one.
    if (m_fd >= 0)
        lockRange(m_fd, F_UNLCK, kPendingByte, 2 + kSharedSize);
}

void Locks::destroyRenamedOver()
{
    struct stat info;
    // Only a file that no name leads to any more; the lock is still held.
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0 || info.st_nlink != 0 || info.st_size <= 0)
        return;
    // The size stays: SQLite takes a library of no pages for one that may
    // lose its -wal.
    if (::fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, info.st_size) == 0)
        return;
    static const std::vector<char> zeros(1 << 20, 0);
    for (off_t at = 0; at < info.st_size;) {
        const ssize_t n =
            ::pwrite(m_fd, zeros.data(), size_t(std::min<off_t>(info.st_size - at, off_t(zeros.size()))), at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        at += n;
    }
}

bool Locks::heldOn(const QString &real) const
{
    struct stat mine, now;
    return m_fd >= 0 && ::fstat(m_fd, &mine) == 0 && ::stat(QFile::encodeName(real).constData(), &now) == 0
           && mine.st_dev == now.st_dev && mine.st_ino == now.st_ino;
}

} // namespace quarnel::SideFiles
