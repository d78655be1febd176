#include "AtomicFileWriter.h"

#include "Termination.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace quarnel {

namespace {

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

std::expected<void, QString> AtomicFileWriter::write(const QString& path,
                                                     std::initializer_list<std::string_view> pieces)
{
    const QFileInfo target(path);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return std::unexpected(QStringLiteral("The folder \"%1\" does not exist.").arg(folder));
    if (target.isDir())
        return std::unexpected(QStringLiteral("\"%1\" is a folder, not a file.").arg(path));

    const QString temp = folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".tmp-")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray tempName = QFile::encodeName(temp);
    const QByteArray targetName = QFile::encodeName(target.absoluteFilePath());
    Termination::setTemporaryFile(tempName.constData());

    const auto fail = [&](const QString& what, int error) -> std::expected<void, QString> {
        ::unlink(tempName.constData());
        Termination::setTemporaryFile(nullptr);
        return std::unexpected(QStringLiteral("%1 \"%2\": %3.").arg(what, path, reason(error)));
    };

    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int error = errno;
        Termination::setTemporaryFile(nullptr);
        return std::unexpected(QStringLiteral("Could not create a file beside \"%1\": %2.").arg(path, reason(error)));
    }
    for (const std::string_view bytes : pieces) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const int error = errno;
                ::close(fd);
                return fail(QStringLiteral("Could not write"), error);
            }
            done += size_t(n);
        }
    }
    if (::fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(QStringLiteral("Could not save"), error);
    }
    if (::close(fd) != 0)
        return fail(QStringLiteral("Could not save"), errno);
    holdForTests();
    if (::rename(tempName.constData(), targetName.constData()) != 0)
        return fail(QStringLiteral("Could not replace"), errno);
    Termination::setTemporaryFile(nullptr);
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace quarnel
