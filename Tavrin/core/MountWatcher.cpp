/*
 * Holds the mount table open, takes a first reading as the baseline and, at each change the
 * notifier reports, compares a fresh reading with the last one.
 */
#include "MountWatcher.h"

#include <QFile>
#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

MountWatcher::MountWatcher(QObject *parent, const QString &mountsPath) : QObject(parent)
{
    m_fd = ::open(QFile::encodeName(mountsPath).constData(), O_RDONLY | O_CLOEXEC);
    // Without the file there is no notifier, and volumeMounted is never emitted.
    if (m_fd < 0)
        return;
    m_mounts = readMounts();
    // The kernel flags a changed table as an exceptional condition, not as new data to read.
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Exception, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &MountWatcher::tableChanged);
}

MountWatcher::~MountWatcher()
{
    // Deleted before the descriptor it watches is closed.
    delete m_notifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

QSet<QString> MountWatcher::readMounts()
{
    QSet<QString> lines;
    if (::lseek(m_fd, 0, SEEK_SET) < 0)
        return lines;
    QByteArray text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    for (const QByteArray &line : text.split('\n')) {
        if (!line.isEmpty())
            lines.insert(QString::fromUtf8(line));
    }
    return lines;
}

void MountWatcher::tableChanged()
{
    const QSet<QString> now = readMounts();
    const bool added = !(now - m_mounts).isEmpty();
    m_mounts = now;
    if (added)
        emit volumeMounted();
}
