#include "AtomicFileWriter.h"

#include "Termination.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quarnel {

namespace {

constexpr size_t kBufferSize = 1 << 20;
// Large files go to the disk while the rest is still being written, so the
// closing fsync has little left to wait for.
constexpr size_t kEarlyWriteback = 8 << 20;

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Lets tests stop a run right after the temporary file is written.
void holdForTests()
{
    if (qEnvironmentVariableIntValue("TAVRIN_TEST") != 1 || !qEnvironmentVariableIsSet("QUARNEL_TEST_HOLD_WRITE"))
        return;
    std::fputs("quarnel: holding before rename\n", stderr);
    std::fflush(stderr);
    for (;;)
        ::pause();
}

} // namespace

std::expected<AtomicFileWriter, QString> AtomicFileWriter::create(const QString &path)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return std::unexpected(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    if (target.isDir())
        return std::unexpected(QStringLiteral("\"%1\" is a folder, not a file.").arg(path));

    const QString temp = folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".tmp-%1-").arg(::getpid())
                         + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray tempName = QFile::encodeName(temp);
    Termination::setTemporaryFile(tempName.constData());
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        Termination::setTemporaryFile(nullptr);
        return std::unexpected(QStringLiteral("Could not create a file beside \"%1\": %2.").arg(path, reason(error)));
    }
    // Held until the file is closed; a folder without locks still has the pid.
    ::flock(fd, LOCK_EX | LOCK_NB);
    return AtomicFileWriter(path, tempName, QFile::encodeName(target.absoluteFilePath()), folder, fd);
}

AtomicFileWriter::AtomicFileWriter(QString path, QByteArray temp, QByteArray target, QString folder, int fd)
    : m_path(std::move(path)), m_temp(std::move(temp)), m_target(std::move(target)), m_folder(std::move(folder)),
      m_fd(fd)
{
    m_buffer.reserve(kBufferSize);
}

AtomicFileWriter::AtomicFileWriter(AtomicFileWriter &&other) noexcept
    : m_path(std::move(other.m_path)), m_temp(std::move(other.m_temp)), m_target(std::move(other.m_target)),
      m_folder(std::move(other.m_folder)), m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error),
      m_written(other.m_written), m_synced(other.m_synced), m_buffer(std::move(other.m_buffer))
{}

AtomicFileWriter::~AtomicFileWriter()
{
    discard();
}

void AtomicFileWriter::discard()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.constData());
    Termination::setTemporaryFile(nullptr);
}

void AtomicFileWriter::writeAll(const char *data, size_t size)
{
    while (size > 0 && m_error == 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno != EINTR)
                m_error = errno;
            continue;
        }
        data += n;
        size -= size_t(n);
        m_written += size_t(n);
    }
#ifdef __linux__
    // Whole pages only: a later write into a page still on its way to the
    // disk would wait until it got there.
    static const size_t page = size_t(std::max(4096L, ::sysconf(_SC_PAGESIZE)));
    const size_t whole = m_written / page * page;
    if (m_error == 0 && whole - m_synced >= kEarlyWriteback) {
        // Only starts the writing; fsync in commit() still waits for all of it.
        ::sync_file_range(m_fd, off_t(m_synced), off_t(whole - m_synced), SYNC_FILE_RANGE_WRITE);
        m_synced = whole;
    }
#endif
}

void AtomicFileWriter::flush()
{
    writeAll(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
}

void AtomicFileWriter::append(std::string_view bytes)
{
    if (m_fd < 0 || m_error != 0)
        return;
    if (m_buffer.size() + bytes.size() > kBufferSize)
        flush();
    if (bytes.size() >= kBufferSize)
        writeAll(bytes.data(), bytes.size());
    else
        m_buffer.append(bytes);
}

void AtomicFileWriter::overwrite(size_t offset, std::string_view bytes)
{
    if (m_fd < 0 || m_error != 0)
        return;
    if (offset + bytes.size() > size()) {
        m_error = EINVAL;
        return;
    }
    // The part already in the file, then the part still buffered.
    while (offset < m_written && !bytes.empty() && m_error == 0) {
        const size_t count = std::min(bytes.size(), m_written - offset);
        const ssize_t n = ::pwrite(m_fd, bytes.data(), count, off_t(offset));
        if (n < 0) {
            if (errno != EINTR)
                m_error = errno;
            continue;
        }
        offset += size_t(n);
        bytes.remove_prefix(size_t(n));
    }
    if (!bytes.empty() && m_error == 0)
        m_buffer.replace(offset - m_written, bytes.size(), bytes);
}

std::expected<void, QString> AtomicFileWriter::commit()
{
    if (m_fd < 0)
        return std::unexpected(QStringLiteral("Could not write \"%1\".").arg(m_path));
    flush();
    const auto fail = [this](const QString &what, int error) -> std::expected<void, QString> {
        discard();
        return std::unexpected(QStringLiteral("%1 \"%2\": %3.").arg(what, m_path, reason(error)));
    };
    if (m_error != 0)
        return fail(QStringLiteral("Could not write"), m_error);
    if (::fsync(m_fd) != 0)
        return fail(QStringLiteral("Could not save"), errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(m_temp.constData());
        Termination::setTemporaryFile(nullptr);
        return std::unexpected(QStringLiteral("Could not save \"%1\": %2.").arg(m_path, reason(error)));
    }
    holdForTests();
    if (::rename(m_temp.constData(), m_target.constData()) != 0) {
        const int error = errno;
        ::unlink(m_temp.constData());
        Termination::setTemporaryFile(nullptr);
        return std::unexpected(QStringLiteral("Could not replace \"%1\": %2.").arg(m_path, reason(error)));
    }
    Termination::setTemporaryFile(nullptr);
    const int dir = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

bool AtomicFileWriter::abandoned(const QString &path, qint64 pid)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    // EPERM: alive, another user's.
    if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
        return false;
    // The pid may be of another pid namespace sharing the folder (a container):
    // its process still holds the lock then.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return unlocked;
}

void AtomicFileWriter::removeAbandoned(const QString &folder)
{
    static const QRegularExpression temporary(
        QStringLiteral("^\\..+\\.tmp-(\\d+)-[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        const QRegularExpressionMatch match = temporary.match(name);
        if (match.hasMatch() && abandoned(dir.filePath(name), match.captured(1).toLongLong()))
            QFile::remove(dir.filePath(name));
    }
}

std::expected<void, QString> AtomicFileWriter::write(const QString &path,
                                                     std::initializer_list<std::string_view> pieces)
{
    auto writer = create(path);
    if (!writer)
        return std::unexpected(writer.error());
    for (const std::string_view piece : pieces)
        writer->append(piece);
    return writer->commit();
}

} // namespace quarnel
