#include "RelayTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>

bool RelayTransportError::isNoConnection() const
{
    switch (code) {
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

namespace RelayNetwork {

RelayTransport transport(QNetworkAccessManager *manager, const QList<QSslCertificate> &extraCAs)
{
    return [manager = QPointer<QNetworkAccessManager>(manager),
            extraCAs](const RelayRequest &request, std::function<void(const RelayTransportResult &)> done) {
        if (request.url.scheme() != QLatin1String("https")) {
            done(std::unexpected(
                RelayTransportError{QNetworkReply::ProtocolUnknownError, QStringLiteral("Only HTTPS is used")}));
            return;
        }
        if (!manager) {
            done(std::unexpected(
                RelayTransportError{QNetworkReply::UnknownNetworkError, QStringLiteral("No network access")}));
            return;
        }
        QNetworkRequest r(request.url);
        r.setTransferTimeout(int(request.timeout.count()));
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (request.jsonBody)
            r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        if (request.ignoreCache)
            r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        if (!extraCAs.isEmpty()) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.addCaCertificates(extraCAs);
            r.setSslConfiguration(tls);
        }
        QNetworkReply *reply =
            request.method == "GET" ? manager->get(r) : manager->sendCustomRequest(r, request.method, request.body);
        QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
            reply->deleteLater();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (status.isValid()) {
                done(RelayReply{status.toInt(), reply->readAll()});
                return;
            }
            if (reply->error() != QNetworkReply::NoError) {
                done(std::unexpected(RelayTransportError{int(reply->error()), reply->errorString()}));
                return;
            }
            done(RelayReply{std::nullopt, reply->readAll()});
        });
    };
}

} // namespace RelayNetwork
