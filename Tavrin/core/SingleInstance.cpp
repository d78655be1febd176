/*
 * Lets one process hold a lock file and serve a local socket, while a later launch uses
 * activateRunning() to send it a short request. The lock alone decides who is primary; the socket
 * only carries the message. tryBecomePrimary() takes the lock before it touches the socket file,
 * and acceptConnections() then turns a complete request line into activateRequested.
 */
#include "SingleInstance.h"

#include "PrivateFiles.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <sys/stat.h>

SingleInstance::SingleInstance(const QString &lockPath, const QString &socketPath, QObject *parent)
    : QObject(parent), m_lockPath(lockPath), m_lock(lockPath), m_socketPath(socketPath)
{}

SingleInstance::~SingleInstance()
{
    // Closing here takes the socket down while m_lock is still held. Left to the child's own
    // destruction, it would happen after the lock member is gone, when a new instance may already
    // be listening.
    if (m_server)
        m_server->close();
}

QString SingleInstance::defaultSocketPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QStringLiteral("tavrin.sock"));
}

QString SingleInstance::defaultLockPath()
{
    return QDir(SnapshotStore::appSupportDirectory()).filePath(QStringLiteral("tavrin.lock"));
}

QString SingleInstance::defaultCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Tavrin");
}

bool SingleInstance::makePrivateCacheFolder(const QString &path)
{
    if (!PrivateFiles::makeFolder(path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool SingleInstance::tryBecomePrimary()
{
    // Zero turns off expiry by age, so a long-running instance does not lose its lock. QLockFile
    // still takes over a lock whose process has died.
    m_lock.setStaleLockTime(0);
    // The lock file is made with the process's mask: narrow it for that moment
    // so the file is never readable by others, not even briefly.
    const mode_t mask = ::umask(077);
    const bool locked = m_lock.tryLock(0);
    ::umask(mask);
    if (!locked)
        return false;
    QFile::setPermissions(m_lockPath, QFile::ReadOwner | QFile::WriteOwner);
    // The lock is ours, so a socket file left there belongs to an instance that died.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    // A failure to listen is only logged: this instance holds the lock and stays primary, though
    // later launches cannot reach it.
    if (!m_server->listen(m_socketPath))
        qWarning("Tavrin: cannot listen on %s: %s", qPrintable(m_socketPath), qPrintable(m_server->errorString()));
    return true;
}

void SingleInstance::acceptConnections()
{
    // One newConnection signal may stand for several waiting clients.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request may arrive in pieces, so the part read so far is kept as a property of its
            // own socket.
            QByteArray buffer = socket->property("buffer").toByteArray();
            // Reads at most one byte past the limit, enough to detect an oversized request: with
            // 60 bytes stored it asks for 5, and a total of 65 aborts the connection.
            buffer += socket->read(maxRequestBytes + 1 - buffer.size());
            if (buffer.size() > maxRequestBytes) {
                socket->abort();
                return;
            }
            const qsizetype end = buffer.indexOf('\n');
            if (end < 0) {
                socket->setProperty("buffer", buffer);
                return;
            }
            if (buffer.left(end).trimmed() == "activate")
                emit activateRequested();
            socket->disconnectFromServer();
        });
    }
}

bool SingleInstance::activateRunning(const QString &socketPath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write("activate\n");
    // True means the bytes were written, since no reply is awaited. The timeout applies to each
    // wait separately, so a call can last up to three times as long.
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}
