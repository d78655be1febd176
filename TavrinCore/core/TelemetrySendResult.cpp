/*
 * Sorts an HTTP reply into taken, refused or try again, reading the body only for 2xx codes.
 */
#include "TelemetrySendResult.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

TelemetrySendResult telemetrySendResult(int statusCode, const QByteArray &body)
{
    if (statusCode >= 200 && statusCode <= 299) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error == QJsonParseError::NoError && document.isObject()) {
            const QJsonValue ok = document.object().value(QStringLiteral("ok"));
            // Just a real boolean false asks for a retry: an empty body, broken JSON, a missing
            // "ok" or "ok": 0 still counts as accepted.
            if (ok.isBool() && !ok.toBool())
                return TelemetrySendResult::retryLater;
        }
        return TelemetrySendResult::accepted;
    }
    switch (statusCode) {
    case 400:
    case 413:
    case 415:
    case 422:
        return TelemetrySendResult::rejected;
    default:
        return TelemetrySendResult::retryLater;
    }
}
