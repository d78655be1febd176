#include "ProcessScanner.h"

#include <QDir>
#include <QFile>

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

} // namespace

bool ProcessScanner::isRunning(const QString &name, const QString &procRoot)
{
    const QDir proc(procRoot);
    const QStringList entries = proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        if (!numeric)
            continue;
        const QString base = procRoot + u'/' + entry;
        if (matches(QString::fromUtf8(readSmall(base + QStringLiteral("/comm"))).trimmed(), name))
            return true;
        // comm is cut at 15 bytes and may be a thread name: look at argv[0] too.
        const QByteArray cmdline = readSmall(base + QStringLiteral("/cmdline"));
        const QString argv0 = QString::fromUtf8(cmdline.left(cmdline.indexOf('\0')));
        if (!argv0.isEmpty()) {
            const qsizetype slash = std::max(argv0.lastIndexOf(u'/'), argv0.lastIndexOf(u'\\'));
            if (matches(argv0.mid(slash + 1), name))
                return true;
        }
    }
    return false;
}

} // namespace quarnel
