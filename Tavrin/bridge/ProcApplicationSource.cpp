#include "ProcApplicationSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.read(64 * 1024);
}

// The last component of a path written with either kind of separator.
QString lastComponent(const QString &path)
{
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

} // namespace

std::optional<RunningApplication> ProcApplicationSource::read(qint64 pid)
{
    const QString dir = QStringLiteral("/proc/%1").arg(pid);
    struct stat st {};
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || st.st_uid != ::getuid())
        return std::nullopt;

    RunningApplication app;
    app.pid = pid;
    app.localizedName = QString::fromUtf8(readSmallFile(dir + QStringLiteral("/comm"))).trimmed();
    const QByteArray cmdline = readSmallFile(dir + QStringLiteral("/cmdline"));
    app.executableName = lastComponent(QString::fromUtf8(cmdline.left(cmdline.indexOf('\0'))));
    if (app.executableName.isEmpty())
        app.executableName = lastComponent(QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget());
    if (app.localizedName.isEmpty() && app.executableName.isEmpty())
        return std::nullopt; // gone meanwhile, or a kernel thread
    return app;
}

QList<RunningApplication> ProcApplicationSource::runningApplications() const
{
    QList<RunningApplication> apps;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid <= 0)
            continue;
        if (auto app = read(pid))
            apps.append(std::move(*app));
    }
    return apps;
}

void ProcApplicationSource::requestQuit(const RunningApplication &application)
{
    // Hold the process by a descriptor, then make sure it is still the one that
    // was listed: its number may have been given to another process meanwhile.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_t(application.pid), 0));
    if (fd < 0)
        return;
    const auto now = read(application.pid);
    if (now && now->localizedName == application.localizedName && now->executableName == application.executableName)
        ::syscall(SYS_pidfd_send_signal, fd, SIGTERM, nullptr, 0);
    ::close(fd);
}
