/*
 * Copies each request on its way out, since the one given is const, and sets the application's
 * User-Agent on the copy before the base class sends it.
 */
#include "UserAgentNetworkAccess.h"

#include "MetadataFetcher.h"

#include <QNetworkRequest>

UserAgentNetworkAccess::UserAgentNetworkAccess(QObject *parent) : QNetworkAccessManager(parent) {}

QNetworkReply *UserAgentNetworkAccess::createRequest(Operation op, const QNetworkRequest &request,
                                                     QIODevice *outgoingData)
{
    QNetworkRequest ours(request);
    ours.setHeader(QNetworkRequest::UserAgentHeader, MetadataFetcher::userAgent());
    return QNetworkAccessManager::createRequest(op, ours, outgoingData);
}
