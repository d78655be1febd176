#pragma once

#include <QNetworkAccessManager>

// The network access of every service of ours: each request it sends carries
// the application's one User-Agent, whatever the request set.
class UserAgentNetworkAccess : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit UserAgentNetworkAccess(QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request, QIODevice *outgoingData) override;
};
