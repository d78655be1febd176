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

void LibraryFileWatcher::setDatabasePath(const QString &path)
{
    if (path == m_path)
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
    QStringList paths;
    const QString folder = QFileInfo(m_path).absolutePath();
    for (const QString &path : {folder, m_path, m_path + QStringLiteral("-wal")}) {
        if (QFileInfo::exists(path))
            paths << path;
    }
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

void LibraryFileWatcher::noticed()
{
    rewatch();
    m_settle.start();
}
