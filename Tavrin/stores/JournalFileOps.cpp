#include "JournalFileOps.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

JournalFileError JournalFileError::posix(int code, const QString &path)
{
    return {PlatformError::posix(code),
            QString::fromLocal8Bit(std::strerror(code)) + QStringLiteral(" (") + path + QLatin1Char(')')};
}

JournalFileError JournalFileError::own(qint64 code, const QString &description)
{
    return {PlatformError::own(QStringLiteral("JournalStoreError"), code), description};
}

int JournalFileOps::open(const QString &path, int flags, mode_t mode)
{
    int fd;
    do
        fd = ::open(native(path).constData(), flags, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

int JournalFileOps::close(int fd)
{
    return ::close(fd);
}

ssize_t JournalFileOps::read(int fd, void *buffer, size_t size)
{
    return ::read(fd, buffer, size);
}

ssize_t JournalFileOps::pread(int fd, void *buffer, size_t size, off_t offset)
{
    return ::pread(fd, buffer, size, offset);
}

ssize_t JournalFileOps::write(int fd, const void *data, size_t size)
{
    return ::write(fd, data, size);
}

ssize_t JournalFileOps::pwrite(int fd, const void *data, size_t size, off_t offset)
{
    return ::pwrite(fd, data, size, offset);
}

off_t JournalFileOps::seekEnd(int fd)
{
    return ::lseek(fd, 0, SEEK_END);
}

int JournalFileOps::fullFlush(int fd)
{
#if defined(__APPLE__)
    return ::fcntl(fd, F_FULLFSYNC) == -1 ? -1 : 0;
#else
    return ::fdatasync(fd);
#endif
}

int JournalFileOps::fsync(int fd)
{
    return ::fsync(fd);
}

int JournalFileOps::truncate(int fd, off_t length)
{
    return ::ftruncate(fd, length);
}

int JournalFileOps::rename(const QString &from, const QString &to)
{
    return ::rename(native(from).constData(), native(to).constData());
}

int JournalFileOps::renameNoReplace(const QString &from, const QString &to)
{
#if defined(__linux__)
    if (::renameat2(AT_FDCWD, native(from).constData(), AT_FDCWD, native(to).constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // File systems without the flag: fall back to a hard link.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return -1;
#elif defined(__APPLE__)
    if (::renamex_np(native(from).constData(), native(to).constData(), RENAME_EXCL) == 0)
        return 0;
    if (errno != ENOTSUP && errno != EINVAL)
        return -1;
#endif
    return renameByLink(from, to);
}

int JournalFileOps::renameByLink(const QString &from, const QString &to)
{
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    if (::link(source.constData(), target.constData()) != 0)
        return -1;
    if (::unlink(source.constData()) != 0) {
        const int saved = errno;
        ::unlink(target.constData());
        errno = saved;
        return -1;
    }
    return 0;
}

int JournalFileOps::unlink(const QString &path)
{
    return ::unlink(native(path).constData());
}

std::optional<timespec> JournalFileOps::modificationTime(const QString &path)
{
    struct stat info {};
    if (::stat(native(path).constData(), &info) != 0)
        return std::nullopt;
#if defined(__APPLE__)
    return info.st_mtimespec;
#else
    return info.st_mtim;
#endif
}

bool JournalFileOps::exists(const QString &path)
{
    struct stat info {};
    return ::stat(native(path).constData(), &info) == 0;
}

std::shared_ptr<JournalFileOps> JournalFileOps::system()
{
    static const std::shared_ptr<JournalFileOps> instance = std::make_shared<JournalFileOps>();
    return instance;
}

std::expected<QByteArray, int> JournalFileOps::readFile(const QString &path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::unexpected(errno);
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int saved = errno;
            close(fd);
            return std::unexpected(saved);
        }
        if (n == 0)
            break;
        bytes.append(chunk, n);
    }
    close(fd);
    return bytes;
}

bool JournalFileOps::writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        left -= size_t(n);
    }
    return true;
}

bool JournalFileOps::flush(int fd)
{
    return fullFlush(fd) == 0 || fsync(fd) == 0;
}

bool JournalFileOps::flushFolder(const QString &folder)
{
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = flush(fd);
    close(fd);
    return flushed;
}
