#pragma once

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// Notices writes to the library file and its "-wal" while the application
// runs: another program that holds the library open commits into the -wal
// alone. Watches every folder on the way to it as well, up to the home
// folder (or, outside it, the mount point): a folder's watch tells of changes
// among its entries, so a -wal made later, a library replaced by a rename and
// a folder on the way renamed, removed or unmounted are all seen, and while
// part of the way is away, its return below the nearest folder that exists.
// The writes of one commit give one signal; how often to read the library
// again is for the refresh to pace. Main thread.
class LibraryFileWatcher : public QObject
{
    Q_OBJECT

public:
    // Writes within this time of the first give one signal, at its end: a
    // steady writer is told of every time, never held off.
    static constexpr std::chrono::milliseconds batchDelay{250};

    explicit LibraryFileWatcher(QObject *parent = nullptr);

    // The library to watch; empty stops watching. The same path again looks
    // again at what the path leads to now (a volume mounted on the way).
    void setDatabasePath(const QString &path);
    [[nodiscard]] QString databasePath() const { return m_path; }
    // Test seam.
    void setBatchDelay(std::chrono::milliseconds delay) { m_batch.setInterval(delay); }

signals:
    // The library file or its -wal was written, created, replaced or removed,
    // or a folder on the way to it came or went.
    void changed();

private:
    // Watched path -> the device and inode it led to when watched.
    using Watches = QHash<QString, QString>;

    [[nodiscard]] Watches wantedWatches() const;
    void watch(const Watches &wanted);
    // Whether the watches changed: a folder on the way, or the library
    // file or its -wal, came, went or was replaced.
    bool rewatch();
    void gather();

    QString m_path;
    QFileSystemWatcher m_watcher;
    Watches m_watched;
    QTimer m_batch;
};
