#include "WalLog.h"

#include "FolderSync.h"
#include "SystemError.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel::WalLog {

namespace {

constexpr int kHeaderSize = 32;
constexpr int kFrameHeaderSize = 24;
constexpr quint32 kMagic = 0x377f0682;
constexpr quint32 kVersion = 3007000;

// SQLite's running checksum over 8-byte steps; the magic's low bit says in
// which byte order the writer read the words.
struct Checksum {
    bool bigEndianWords = false;
    quint32 s1 = 0, s2 = 0;
    void add(const std::uint8_t *data, size_t size)
    {
        const auto word = [this](const std::uint8_t *p) {
            return bigEndianWords ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
        };
        for (size_t i = 0; i + 8 <= size; i += 8) {
            s1 += word(data + i) + s2;
            s2 += word(data + i + 4) + s1;
        }
    }
};

struct Committed {
    int pageSize = 0;
    quint32 pages = 0;               // the library's size in pages after the last commit
    std::map<quint32, off_t> latest; // page number -> offset of its newest committed page
    int frames = 0;
};

// The committed frames of the -wal open at `fd`, as SQLite's recovery finds them.
std::expected<Committed, QString> committedFrames(int fd)
{
    Committed found;
    std::uint8_t header[kHeaderSize];
    if (::pread(fd, header, kHeaderSize, 0) != kHeaderSize)
        return found;
    const quint32 magic = qFromBigEndian<quint32>(header);
    const int pageSize = int(qFromBigEndian<quint32>(header + 8));
    if ((magic & ~1u) != kMagic || qFromBigEndian<quint32>(header + 4) != kVersion || pageSize < 512 || pageSize > 65536
        || (pageSize & (pageSize - 1)) != 0)
        return found;
    Checksum sum{(magic & 1) != 0};
    sum.add(header, 24);
    if (sum.s1 != qFromBigEndian<quint32>(header + 24) || sum.s2 != qFromBigEndian<quint32>(header + 28))
        return found;
    found.pageSize = pageSize;
    std::vector<std::uint8_t> frame(size_t(kFrameHeaderSize + pageSize));
    std::map<quint32, off_t> uncommitted;
    int frames = 0;
    for (off_t offset = kHeaderSize;; offset += off_t(frame.size())) {
        const ssize_t n = ::pread(fd, frame.data(), frame.size(), offset);
        if (n < 0)
            return std::unexpected(errorWords(errno));
        if (size_t(n) != frame.size())
            break;
        const quint32 page = qFromBigEndian<quint32>(frame.data());
        if (page == 0 || std::memcmp(frame.data() + 8, header + 16, 8) != 0)
            break;
        sum.add(frame.data(), 8);
        sum.add(frame.data() + kFrameHeaderSize, size_t(pageSize));
        if (sum.s1 != qFromBigEndian<quint32>(frame.data() + 16)
            || sum.s2 != qFromBigEndian<quint32>(frame.data() + 20))
            break;
        uncommitted[page] = offset + kFrameHeaderSize;
        ++frames;
        if (const quint32 pages = qFromBigEndian<quint32>(frame.data() + 4); pages != 0) {
            for (const auto &[number, at] : uncommitted)
                found.latest[number] = at;
            uncommitted.clear();
            found.pages = pages;
            found.frames = frames;
        }
    }
    return found;
}

} // namespace

std::expected<int, QString> checkpoint(const QString &real)
{
    const QByteArray name = QFile::encodeName(real);
    const QByteArray log = name + "-wal";
    const QByteArray shm = name + "-shm";
    const auto failed = [&](int error) {
        return std::unexpected(
            QStringLiteral("The changes waiting in \"%1\" could not be taken into the library \"%2\": %3.")
                .arg(QFile::decodeName(log), real, errorWords(error)));
    };
    const int logFd = ::open(log.constData(), O_RDWR | O_CLOEXEC);
    if (logFd < 0) {
        if (errno != ENOENT)
            return failed(errno);
        // No -wal; a -shm alone says nothing without one.
        ::unlink(shm.constData());
        return 0;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closeLog{logFd};
    auto frames = committedFrames(logFd);
    if (!frames)
        return std::unexpected(QStringLiteral("The changes waiting in \"%1\" could not be read: %2.")
                                   .arg(QFile::decodeName(log), frames.error()));
    if (!frames->latest.empty()) {
        const int dbFd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
        if (dbFd < 0)
            return failed(errno);
        Closer closeDb{dbFd};
        std::vector<std::uint8_t> page(size_t(frames->pageSize));
        for (const auto &[number, at] : frames->latest) {
            if (number > frames->pages)
                continue;
            if (::pread(logFd, page.data(), page.size(), at) != ssize_t(page.size()))
                return failed(errno ? errno : EIO);
            if (::pwrite(dbFd, page.data(), page.size(), off_t(number - 1) * frames->pageSize) != ssize_t(page.size()))
                return failed(errno ? errno : ENOSPC);
        }
        struct stat info;
        if (::fstat(dbFd, &info) != 0)
            return failed(errno);
        const off_t committedSize = off_t(frames->pages) * frames->pageSize;
        if (info.st_size > committedSize && ::ftruncate(dbFd, committedSize) != 0)
            return failed(errno);
        if (::fsync(dbFd) != 0)
            return failed(errno);
    }
    // The library holds every committed frame now: the -wal may go. Emptied
    // and synced first, so a -wal whose removal is lost holds nothing.
    if (::ftruncate(logFd, 0) != 0 || ::fsync(logFd) != 0)
        return failed(errno);
    ::unlink(log.constData());
    ::unlink(shm.constData());
    if (auto synced = syncFolder(QFileInfo(real).absolutePath()); !synced)
        return std::unexpected(
            QStringLiteral("The changes waiting in \"%1\" were taken into the library \"%2\", but its folder could "
                           "not be synced: %3.")
                .arg(QFile::decodeName(log), real, synced.error()));
    return frames->frames;
}

} // namespace quarnel::WalLog
