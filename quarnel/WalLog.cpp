#include "WalLog.h"

#include "FolderSync.h"
#include "KeptFiles.h"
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

// A read of exactly `size` bytes at `offset`: false at the end of the file,
// an error (with its own words, never a stale errno) when the read fails.
std::expected<bool, QString> readWhole(int fd, void *into, size_t size, off_t offset)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, static_cast<char *>(into) + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::unexpected(errorWords(errno));
        if (n == 0)
            return false;
        done += size_t(n);
    }
    return true;
}

// The committed frames of the -wal open at `fd`, as SQLite's recovery finds
// them; a -wal of another version or page size is refused, as SQLite refuses
// to use it.
std::expected<Committed, QString> committedFrames(int fd, int libraryPageSize)
{
    Committed found;
    std::uint8_t header[kHeaderSize];
    auto read = readWhole(fd, header, kHeaderSize, 0);
    if (!read)
        return std::unexpected(read.error());
    if (!*read)
        return found; // shorter than its header: SQLite takes it for empty
    const quint32 magic = qFromBigEndian<quint32>(header);
    const int pageSize = int(qFromBigEndian<quint32>(header + 8));
    if ((magic & ~1u) != kMagic || pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return found;
    if (const quint32 version = qFromBigEndian<quint32>(header + 4); version != kVersion)
        return std::unexpected(QStringLiteral("it is of a version (%1) SQLite does not read").arg(version));
    Checksum sum{(magic & 1) != 0};
    sum.add(header, 24);
    if (sum.s1 != qFromBigEndian<quint32>(header + 24) || sum.s2 != qFromBigEndian<quint32>(header + 28))
        return found;
    if (pageSize != libraryPageSize)
        return std::unexpected(
            QStringLiteral("its pages are of %1 bytes, the library's of %2").arg(pageSize).arg(libraryPageSize));
    found.pageSize = pageSize;
    std::vector<std::uint8_t> frame(size_t(kFrameHeaderSize + pageSize));
    std::map<quint32, off_t> uncommitted;
    int frames = 0;
    for (off_t offset = kHeaderSize;; offset += off_t(frame.size())) {
        read = readWhole(fd, frame.data(), frame.size(), offset);
        if (!read)
            return std::unexpected(read.error());
        if (!*read)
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

std::expected<int, QString> checkpoint(const QString &real, int pageSize)
{
    const QByteArray name = QFile::encodeName(real);
    const QByteArray log = name + "-wal";
    const QByteArray shm = name + "-shm";
    const auto failedWith = [&](const QString &why) {
        return std::unexpected(
            QStringLiteral("The changes waiting in \"%1\" could not be taken into the library \"%2\": %3.")
                .arg(QFile::decodeName(log), real, why));
    };
    const auto failed = [&](int error) { return failedWith(errorWords(error)); };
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
    auto frames = committedFrames(logFd, pageSize);
    if (!frames)
        return std::unexpected(QStringLiteral("The changes waiting in \"%1\" could not be read: %2.")
                                   .arg(QFile::decodeName(log), frames.error()));
    if (!frames->latest.empty()) {
        // Not closed while a connection of ours may hold the library's locks.
        const KeptFiles::Descriptor library(real, true);
        const int dbFd = library.fd();
        if (dbFd < 0)
            return failed(errno);
        std::vector<std::uint8_t> page(size_t(frames->pageSize));
        for (const auto &[number, at] : frames->latest) {
            if (number > frames->pages)
                continue;
            auto read = readWhole(logFd, page.data(), page.size(), at);
            if (!read || !*read)
                return failedWith(read ? QStringLiteral("the file was cut while it was read") : read.error());
            const ssize_t n = ::pwrite(dbFd, page.data(), page.size(), off_t(number - 1) * frames->pageSize);
            if (n < 0)
                return failed(errno);
            if (size_t(n) != page.size())
                return failed(ENOSPC);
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
