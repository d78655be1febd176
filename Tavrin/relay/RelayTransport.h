#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <chrono>
#include <expected>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// One request of the relay to Tavrin Server and what came back.
struct RelayRequest {
    QByteArray method; // "GET", "POST"
    QUrl url;
    QByteArray body;
    bool jsonBody = false;    // sends "Content-Type: application/json"
    bool ignoreCache = false; // never answered from a local cache
    std::chrono::milliseconds timeout{8000};
};

struct RelayReply {
    std::optional<int> status; // none when the answer was not HTTP
    QByteArray body;
};

// A request that got no answer: the network layer's code (QNetworkReply::NetworkError) and its text.
struct RelayTransportError {
    int code = 0;
    QString text;
    // No connection at all: the sentence "No internet connection" stands for it.
    [[nodiscard]] bool isNoConnection() const;
};

using RelayTransportResult = std::expected<RelayReply, RelayTransportError>;
// Performs the request and calls the completion once, on the main thread.
using RelayTransport = std::function<void(const RelayRequest &, std::function<void(const RelayTransportResult &)>)>;

namespace RelayNetwork {
// Requests through `manager` with Qt's default TLS checks, HTTPS only.
// `extraCAs` adds trusted roots (a test server's); the system's stay trusted.
[[nodiscard]] RelayTransport transport(QNetworkAccessManager *manager, const QList<QSslCertificate> &extraCAs = {});
} // namespace RelayNetwork
