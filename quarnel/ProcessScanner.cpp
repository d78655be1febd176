/*
 * Finds running processes by walking the numbered folders of a proc tree, either by program name
 * or by which file they hold open. The name search and the open-file search share one walk that
 * stops at the first match, and differ only in the test they hand it. Nothing is kept between
 * calls but the identity of this program's own executable, so an answer holds only for the moment
 * of the walk.
 */
#include "ProcessScanner.h"

#include <QDir>
#include <QFile>

#include <optional>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel {

namespace {

QByteArray readSmall(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    return file.read(4096);
}

bool matches(const QString &candidate, const QString &name)
{
    return candidate.compare(name, Qt::CaseInsensitive) == 0
           || candidate.compare(name + QStringLiteral(".exe"), Qt::CaseInsensitive) == 0;
}

// The first process under `procRoot` for which `found` holds; 0 when none does.
pid_t firstProcess(const QString &procRoot, const auto &found)
{
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        // Entries such as "self" fail the number conversion and are passed over.
        if (numeric && pid > 0 && found(pid, procRoot + u'/' + entry))
            return pid;
    }
    return 0;
}

bool hasOpen(const QString &base, dev_t device, ino_t inode)
{
    DIR *dir = ::opendir(QFile::encodeName(base + QStringLiteral("/fd")).constData());
    // A process that has ended, or whose descriptors this user may not list, counts as not having
    // the file open.
    if (!dir)
        return false;
    bool found = false;
    while (const dirent *item = ::readdir(dir)) {
        struct stat info;
        // With flags 0 the descriptor's link is followed, so the device and inode compared are
        // those of the open file, whatever path it was opened by.
        if (item->d_name[0] != '.' && ::fstatat(::dirfd(dir), item->d_name, &info, 0) == 0 && info.st_dev == device
            && info.st_ino == inode) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

bool ProcessScanner::isRunning(const QString &name, const QString &procRoot)
{
    return firstProcess(procRoot,
                        [&](pid_t pid, const QString &base) {
                            if (matches(ProcessScanner::name(pid, procRoot), name))
                                return true;
                            // comm is cut at 15 bytes and may be a thread name: look at argv[0] too.
                            const QByteArray cmdline = readSmall(base + QStringLiteral("/cmdline"));
                            const QString argv0 = QString::fromUtf8(cmdline.left(cmdline.indexOf('\0')));
                            if (argv0.isEmpty())
                                return false;
                            // Both separators count, as Wine programs may show Windows paths:
                            // "C:\Apps\Foo.exe" gives "Foo.exe", which matches "foo". Without a
                            // separator the index is -1 and the whole string is compared.
                            const qsizetype slash = std::max(argv0.lastIndexOf(u'/'), argv0.lastIndexOf(u'\\'));
                            return matches(argv0.mid(slash + 1), name);
                        })
           != 0;
}

pid_t ProcessScanner::openerOf(dev_t device, ino_t inode, Whose whose, const QString &procRoot)
{
    const pid_t self = ::getpid();
    return firstProcess(procRoot, [&](pid_t pid, const QString &base) {
        // The caller itself is never reported. The cheaper ownership test comes before the walk
        // through the descriptors.
        if (pid == self || (whose != Whose::anyone && isBridge(pid, procRoot) != (whose == Whose::ours)))
            return false;
        return hasOpen(base, device, inode);
    });
}

bool ProcessScanner::isBridge(pid_t pid, const QString &procRoot)
{
    static const auto self = [] {
        struct stat info {};
        return ::stat("/proc/self/exe", &info) == 0 ? std::optional<struct stat>(info) : std::nullopt;
    }();
    struct stat program;
    if (self
        && ::stat(QFile::encodeName(procRoot + u'/' + QString::number(pid) + QStringLiteral("/exe")).constData(),
                  &program)
               == 0
        && program.st_dev == self->st_dev && program.st_ino == self->st_ino)
        return true;
    // Reached also when the executable cannot be examined or is another file, such as a second
    // copy of the program.
    return name(pid, procRoot) == QLatin1String("quarnel");
}

QString ProcessScanner::name(pid_t pid, const QString &procRoot)
{
    return QString::fromUtf8(readSmall(procRoot + u'/' + QString::number(pid) + QStringLiteral("/comm"))).trimmed();
}

} // namespace quarnel
