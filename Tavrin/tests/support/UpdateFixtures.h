/*
 * Produces what an updater test downloads and the server it downloads from. A version folder is
 * written and signed, then packed into a zip whose size and hash are measured, and a test places
 * those bytes and a feed describing them under paths of the server. The server answers each path
 * from a table and records hits, bodies and user agents, so a test can check what was asked for as
 * well as what came of it. It runs on the test's event loop, which must keep turning for requests
 * to be answered.
 */
#pragma once

// Test support for the self-updater: signed demo versions, their archives, and
// a feed and download server over loopback HTTPS whose certificate only the
// updater under test trusts.
#include "CodeIntegrity.h"
#include "ReleaseInfo.h"
#include "UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace UpdateFixtures {

// Creates missing parent folders and replaces an existing file. Without permissions given, the
// file keeps those the system assigns.
inline void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
    // Closed first, so all the bytes are on file before the permissions change.
    f.close();
    if (permissions)
        f.setPermissions(permissions);
}

// A version folder with a launcher, a library and a link, signed with `privateKey`.
inline QString makeSignedBundle(const QString &folder, const QString &version, const QByteArray &privateKey)
{
    // The permissions amount to 0755: the launcher must be executable, and the archive has a mode
    // other than the default to carry.
    writeFile(folder + QStringLiteral("/bin/tavrin"), QByteArrayLiteral("#!/bin/sh\necho tavrin\n"),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                  | QFile::ReadOther | QFile::ExeOther);
    writeFile(folder + QStringLiteral("/lib/libtavrin.so.1"), QByteArray(3000, 'x'));
    // The target is a bare file name, so the link still points to its neighbour after the folder
    // is moved or unpacked elsewhere.
    QFile::link(QStringLiteral("libtavrin.so.1"), folder + QStringLiteral("/lib/libtavrin.so"));
    // Signing comes last, when every file and link is in place. An empty key skips it, which gives
    // a test an unsigned version.
    if (!privateKey.isEmpty())
        (void)CodeIntegrity::signBundle(folder, version, QStringLiteral("7"), privateKey);
    return folder;
}

struct Archive {
    QString path;
    qint64 size = 0;
    QString sha256;
};

inline Archive packBundle(const QString &bundle, const QString &zipPath)
{
    (void)UpdateArchive::pack(bundle, zipPath);
    // Size and hash are read back from the finished zip, so a feed built from them describes the
    // actual download. If no zip was made, the size is 0 and the hash is empty.
    return {zipPath, QFileInfo(zipPath).size(), CodeIntegrity::fileSHA256(zipPath).value_or(QString())};
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One HTTPS server on 127.0.0.1 with fixed answers per path.
class FakeReleaseServer
{
public:
    // Describes one whole answer. The defaults give a normal 200 with its length; the last two
    // switches imitate a download of unknown size and one that hangs.
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray location;       // a redirect's target
        bool sendLength = true;    // false: no Content-Length, close ends the body
        bool stallHalfway = false; // sends half the body, then nothing, and keeps the connection open
    };

    FakeReleaseServer()
    {
        const QString dir = QStringLiteral(TAVRIN_SOURCE_DIR "/Tavrin/tests/updater/");
        m_certificate = QSslCertificate(fileBytes(dir + QStringLiteral("test-server.crt")), QSsl::Pem);
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(m_certificate);
        config.setPrivateKey(QSslKey(fileBytes(dir + QStringLiteral("test-server.key")), QSsl::Ec, QSsl::Pem));
        // Clients need no certificate of their own; whether they accept the server's is up to
        // them, which is why certificate hands it out.
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(config);
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // With no port named the system picks one, so addresses must be built with url, after
        // construction.
        m_server.listen(QHostAddress::LocalHost);
    }

    [[nodiscard]] QSslCertificate certificate() const { return m_certificate; }
    [[nodiscard]] QUrl url(const QString &path) const
    {
        // The path needs its leading slash. It is filled in last, so a "%20" in it is not taken
        // for a place marker.
        return QUrl(QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // Setting a path again replaces its answer from the next request on. The match is exact and
    // includes any query.
    void route(const QString &path, Response response) { m_routes.insert(path, std::move(response)); }
    [[nodiscard]] int hits(const QString &path) const { return m_hits.value(path); }
    // The bodies of the requests to a path, in the order they came.
    [[nodiscard]] QList<QByteArray> bodies(const QString &path) const { return m_bodies.value(path); }
    // The User-Agent of every request, whatever its path.
    [[nodiscard]] QList<QByteArray> userAgents() const { return m_agents; }

private:
    void serve(QTcpSocket *socket)
    {
        // Shared by all read events of this connection, since the header and body may arrive in
        // separate pieces.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            // A request with a body is answered once all of it arrived.
            qsizetype length = 0;
            QByteArray agent;
            for (const QByteArray &line : buffer->left(end).split('\n')) {
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
                if (line.toLower().startsWith("user-agent:"))
                    agent = line.mid(11).trimmed();
            }
            // For a header ending at 200 and a length of 50, this waits for 254 bytes. Returning
            // earlier also keeps an unfinished request from being counted several times.
            if (buffer->size() < end + 4 + length)
                return;
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString path = requestLine.size() > 1 ? QString::fromUtf8(requestLine.at(1)) : QString();
            // Recorded before the answer is looked up, so requests to unknown paths, which get the
            // 404 below, are counted too.
            m_hits[path] += 1;
            m_agents.append(agent);
            m_bodies[path].append(buffer->mid(end + 4, length));
            const Response response = m_routes.value(path, Response{404, "not found", {}, true});
            QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\nConnection: close\r\n";
            if (!response.location.isEmpty())
                head += "Location: " + response.location + "\r\n";
            // Without a length the client can tell the end of the body only by the close of the
            // connection, and cannot know the total size beforehand.
            if (response.sendLength)
                head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            if (response.stallHalfway) {
                // In two parts: the reply reports progress at most every 100 ms.
                const qsizetype quarter = response.body.size() / 4;
                // A body of 4000 bytes is announced in full when its length is sent, but 1000
                // bytes go out now and 1000 more after 300 ms. The other half never follows, so
                // the client is left waiting mid-download.
                socket->write(head + "\r\n" + response.body.left(quarter));
                const QByteArray more = response.body.mid(quarter, quarter);
                // The socket is the timer's context, so if the client hangs up and the socket is
                // deleted first, the second write is dropped.
                QTimer::singleShot(300, socket, [socket, more] { socket->write(more); });
                return;
            }
            socket->write(head + "\r\n" + response.body);
            // Closes once the pending bytes are written, which also marks the end of a body sent
            // without a length.
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QSslServer m_server;
    QSslCertificate m_certificate;
    QHash<QString, Response> m_routes;
    QHash<QString, int> m_hits;
    QHash<QString, QList<QByteArray>> m_bodies;
    QList<QByteArray> m_agents;
};

} // namespace UpdateFixtures
