// Every request of ours names the application the same way, whatever the
// request itself set.
#include "MetadataFetcher.h"
#include "UpdateFixtures.h"
#include "UserAgentNetworkAccess.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTest>

using namespace UpdateFixtures;

// Sends real requests through UserAgentNetworkAccess to a local fake server and judges by what the
// server received, not by what the request object says.
class TestUserAgent : public QObject
{
    Q_OBJECT

private slots:
    void everyRequestCarriesTheOneUserAgent_data()
    {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("ownAgent");
        // An empty agent means the request sets no header of its own; the "naming itself" rows set
        // one that must not get through.
        QTest::newRow("get") << QByteArray("GET") << QByteArray();
        QTest::newRow("get naming itself") << QByteArray("GET") << QByteArray("Updater/9");
        QTest::newRow("post") << QByteArray("POST") << QByteArray();
        QTest::newRow("post naming itself") << QByteArray("POST") << QByteArray("Mozilla/5.0");
    }

    void everyRequestCarriesTheOneUserAgent()
    {
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, ownAgent);
        FakeReleaseServer server;
        server.route(QStringLiteral("/x"), {200, "ok", {}, true});
        UserAgentNetworkAccess access;
        QNetworkRequest request(server.url(QStringLiteral("/x")));
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // The server's own certificate is added as an authority for this request, since the
        // system's list wouldn't vouch for it and the TLS check would fail.
        ssl.addCaCertificate(server.certificate());
        request.setSslConfiguration(ssl);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (!ownAgent.isEmpty())
            request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(ownAgent));
        QNetworkReply *reply = verb == "POST" ? access.post(request, QByteArray("{}")) : access.get(request);
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 30000);
        QCOMPARE(reply->error(), QNetworkReply::NoError);
        // The caller owns the reply. Deletion is left to the event loop, and the reply isn't used
        // after this.
        reply->deleteLater();
        // Comparing the whole list also proves that one request arrived, with a single agent.
        QCOMPARE(server.userAgents(), QList<QByteArray>{MetadataFetcher::userAgent().toUtf8()});
        QVERIFY(MetadataFetcher::userAgent().startsWith(QStringLiteral("Tavrin/")));
    }
};

QTEST_GUILESS_MAIN(TestUserAgent)
#include "tst_useragent.moc"
