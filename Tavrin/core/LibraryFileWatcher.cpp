#include "LibraryFileWatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

LibraryFileWatcher::LibraryFileWatcher(QObject *parent) : QObject(parent)
{
    m_batch.setSingleShot(true);
    m_batch.setInterval(batchDelay);
    connect(&m_batch, &QTimer::timeout, this, &LibraryFileWatcher::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        rewatch();
        gather();
    });
    // The home folder's other entries come and go all the time: only a
    // change of the way to the library is told.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (rewatch())
            gather();
    });
}

void LibraryFileWatcher::gather()
{
    // Not restarted by later writes: a writer that never pauses is told of too.
    if (!m_batch.isActive())
        m_batch.start();
}

namespace {

std::optional<struct stat> statOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return info;
}

QString identity(const struct stat &info)
{
    return QStringLiteral("%1:%2").arg(info.st_dev).arg(info.st_ino);
}

bool isInside(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

} // namespace

void LibraryFileWatcher::setDatabasePath(const QString &path)
{
    m_path = path;
    rewatch();
}

LibraryFileWatcher::Watches LibraryFileWatcher::wantedWatches() const
{
    Watches wanted;
    if (m_path.isEmpty())
        return wanted;
    for (const QString &path : {m_path, m_path + QStringLiteral("-wal")}) {
        if (const auto info = statOf(path); info && S_ISREG(info->st_mode))
            wanted.insert(path, identity(*info));
    }
    // Each folder that exists on the way; a missing one comes back as an
    // entry of the nearest one above it. Outside the home folder the way
    // ends at the mount point, the last folder on the library's device.
    // The library's path has its links resolved: so has the home folder's.
    const QString canonicalHome = QDir(QDir::homePath()).canonicalPath();
    const QString home = canonicalHome.isEmpty() ? QDir::cleanPath(QDir::homePath()) : canonicalHome;
    QString folder = QFileInfo(m_path).absolutePath();
    const bool inHome = isInside(folder, home);
    std::optional<dev_t> device;
    for (;;) {
        if (const auto info = statOf(folder); info && S_ISDIR(info->st_mode)) {
            if (!inHome && device && info->st_dev != *device)
                break;
            wanted.insert(folder, identity(*info));
            device = info->st_dev;
        }
        const QString parent = QFileInfo(folder).absolutePath();
        if ((inHome && folder == home) || parent == folder)
            break;
        folder = parent;
    }
    return wanted;
}

void LibraryFileWatcher::watch(const Watches &wanted)
{
    // A watch follows its folder when it moves: it is kept only while its
    // path still leads to what it watches.
    const QStringList live = m_watcher.files() + m_watcher.directories();
    QStringList gone;
    for (const QString &path : live) {
        if (!wanted.contains(path) || wanted.value(path) != m_watched.value(path))
            gone << path;
    }
    QStringList added;
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        if (!live.contains(it.key()) || gone.contains(it.key()))
            added << it.key();
    }
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    m_watched = wanted;
    if (!added.isEmpty()) {
        for (const QString &failed : m_watcher.addPaths(added))
            m_watched.remove(failed);
    }
}

bool LibraryFileWatcher::rewatch()
{
    const Watches before = m_watched;
    // The way may change again while it is being watched anew: what came
    // meanwhile is watched too.
    Watches wanted = wantedWatches();
    for (int round = 0; round < 3; ++round) {
        watch(wanted);
        Watches now = wantedWatches();
        if (now == wanted)
            break;
        wanted = std::move(now);
    }
    return m_watched != before;
}
