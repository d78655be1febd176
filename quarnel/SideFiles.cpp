#include "SideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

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

// SQLite's writers wait this long for a lock by default in rekordbox's hands;
// a bridge run gives them as long before it calls the library busy.
constexpr auto kPatience = std::chrono::seconds(3);

QByteArray sideName(const QString &real, const char *suffix)
{
    return QFile::encodeName(real) + suffix;
}

// Open file description locks: they conflict with the record locks SQLite
// takes in other processes and in this one, and no close of another
// descriptor of the file drops them.
bool lockRange(int fd, short type, off_t start, off_t length)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = start;
    lock.l_len = length;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool patiently(const auto &attempt)
{
    const auto until = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        if (attempt())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Whether some writer holds the library's reserved lock now.
bool writerHoldsReserved(const QString &real)
{
    const int fd = ::open(QFile::encodeName(real).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kReservedByte;
    probe.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// A journal SQLite would play back: present, with a header (a zeroed first
// byte is one that was finished by being zeroed).
bool journalWithHeader(const QString &real)
{
    const int fd = ::open(sideName(real, "-journal").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char first = 0;
    const bool header = ::pread(fd, &first, 1, 0) == 1 && first != 0;
    ::close(fd);
    return header;
}

bool pendingLog(const QString &real)
{
    struct stat info;
    return ::stat(sideName(real, "-wal").constData(), &info) == 0 && info.st_size > 0;
}

} // namespace

Unfinished unfinished(const QString &real)
{
    if (pendingLog(real))
        return Unfinished::pendingLog;
    if (journalWithHeader(real) && !writerHoldsReserved(real))
        return Unfinished::hotJournal;
    return Unfinished::none;
}

Unfinished unfinishedWhileReserved(const QString &real)
{
    if (pendingLog(real))
        return Unfinished::pendingLog;
    return journalWithHeader(real) ? Unfinished::hotJournal : Unfinished::none;
}

QString pendingLogText(const QString &real)
{
    return QStringLiteral("The rekordbox library \"%1\" has changes that rekordbox has not yet saved into it "
                          "(\"%2\"): rekordbox is running or was not closed properly. Open and close rekordbox, "
                          "then try again.")
        .arg(real, QFile::decodeName(sideName(real, "-wal")));
}

QString hotJournalText(const QString &real)
{
    return QStringLiteral("The rekordbox library \"%1\" was left in the middle of a save: rekordbox's last save was "
                          "interrupted, and its journal \"%2\" still holds what that save changed. Open and close "
                          "rekordbox to finish it, then try again.")
        .arg(real, QFile::decodeName(sideName(real, "-journal")));
}

QString text(Unfinished found, const QString &real)
{
    switch (found) {
    case Unfinished::pendingLog:
        return pendingLogText(real);
    case Unfinished::hotJournal:
        return hotJournalText(real);
    case Unfinished::none:
        break;
    }
    return {};
}

std::expected<Locks, QString> Locks::shared(const QString &real)
{
    // Open for writing where it may be: the reserved lock is a write lock.
    const QByteArray name = QFile::encodeName(real);
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(QStringLiteral("db_busy"));
    Locks locks(fd);
    // As SQLite does: the pending byte first, so a writer waiting to write
    // into the file is not starved by new readers.
    const bool held = patiently([fd] {
        if (!lockRange(fd, F_RDLCK, kPendingByte, 1))
            return false;
        const bool shared = lockRange(fd, F_RDLCK, kSharedFirst, kSharedSize);
        lockRange(fd, F_UNLCK, kPendingByte, 1);
        return shared;
    });
    if (!held)
        return std::unexpected(QStringLiteral("db_busy"));
    return locks;
}

Locks::Locks(Locks &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

Locks &Locks::operator=(Locks &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Locks::~Locks()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Locks::reserve()
{
    return m_fd >= 0 && patiently([this] { return lockRange(m_fd, F_WRLCK, kReservedByte, 1); });
}

} // namespace quarnel::SideFiles
