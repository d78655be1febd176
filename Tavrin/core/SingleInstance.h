#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

// One running application per user: a lock file in the data folder, and a
// local socket readable by the user only on which the running instance takes
// the one request "activate". A second launch sends it and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxRequestBytes = 64;

    SingleInstance(const QString &lockPath, const QString &socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket in $XDG_RUNTIME_DIR (or the platform's runtime folder).
    [[nodiscard]] static QString defaultSocketPath();
    // The lock file in the data folder.
    [[nodiscard]] static QString defaultLockPath();

    // Takes the lock (a file only the user can read: it names the process and
    // the host) and listens; false when another instance holds the lock.
    [[nodiscard]] bool tryBecomePrimary();
    // Asks the running instance to come to the front; false when none answered.
    [[nodiscard]] static bool activateRunning(const QString &socketPath, int timeoutMs = 2000);
    // The application's cache folder, made if missing and closed to other
    // users (0700) if it was made open, before anything is put in it.
    static bool makePrivateCacheFolder(const QString &path = defaultCacheFolder());
    [[nodiscard]] static QString defaultCacheFolder();

    [[nodiscard]] QString socketPath() const { return m_socketPath; }

signals:
    void activateRequested();

private:
    void acceptConnections();

    QString m_lockPath;
    QLockFile m_lock;
    QString m_socketPath;
    QLocalServer *m_server = nullptr;
};
