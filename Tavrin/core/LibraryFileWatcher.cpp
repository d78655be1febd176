#include "LibraryFileWatcher.h"

#include <QFileInfo>
#include <QStringList>

LibraryFileWatcher::LibraryFileWatcher(QObject *parent) : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleDelay);
    connect(&m_settle, &QTimer::timeout, this, &LibraryFileWatcher::changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LibraryFileWatcher::noticed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LibraryFileWatcher::noticed);
}

namespace {

// The folder itself, or the nearest one above it that exists.
QString nearestFolder(QString folder)
{
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    return folder;
}

} // namespace

void LibraryFileWatcher::setDatabasePath(const QString &path)
{
    // Asked again while the library is out of reach: it may be back.
    if (path == m_path && m_watcher.files().contains(path))
        return;
    m_path = path;
    rewatch();
}

void LibraryFileWatcher::rewatch()
{
    for (const QStringList &watched : {m_watcher.files(), m_watcher.directories()}) {
        if (!watched.isEmpty())
            m_watcher.removePaths(watched);
    }
    if (m_path.isEmpty())
        return;
    // A replaced file is a new one, and a -wal comes and goes: each is
    // watched again whenever anything happens.
    // A folder out of reach comes back below the nearest one that exists,
    // which is watched until it does. A folder's own watch does not tell of
    // its rename: the one above it does.
    const QString folder = nearestFolder(QFileInfo(m_path).absolutePath());
    QStringList paths{folder};
    if (const QString above = QFileInfo(folder).absolutePath(); above != folder)
        paths << above;
    for (const QString &path : {m_path, m_path + QStringLiteral("-wal")}) {
        if (QFileInfo::exists(path))
            paths << path;
    }
    m_watcher.addPaths(paths);
}

void LibraryFileWatcher::noticed()
{
    rewatch();
    m_settle.start();
}
