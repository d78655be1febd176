#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// Notices writes to the library file and its "-wal" while the application
// runs: another program that holds the library open commits into the -wal
// alone. Watches the folder as well, so a -wal made later or a library
// replaced by a rename is watched too, and while the folder is away the
// nearest one above it, so the library is watched again once it is back;
// and the folder above the watched one, so that one going away is seen.
// Bursts of writes give one signal. Main thread.
class LibraryFileWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds settleDelay{1000};

    explicit LibraryFileWatcher(QObject *parent = nullptr);

    // The library to watch; empty stops watching. The same path again looks
    // again for a library that was out of reach.
    void setDatabasePath(const QString &path);
    [[nodiscard]] QString databasePath() const { return m_path; }
    // Test seam: the quiet time after the last write before `changed`.
    void setSettleDelay(std::chrono::milliseconds delay) { m_settle.setInterval(delay); }

signals:
    // The library file or its -wal was written, created, replaced or removed,
    // or a folder on the way to it came or went.
    void changed();

private:
    void rewatch();
    void noticed();

    QString m_path;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};
