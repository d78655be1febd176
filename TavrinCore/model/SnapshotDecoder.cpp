#include "Snapshot.h"

#include <QJsonDocument>
#include <QJsonParseError>

Decoded<Snapshot> Snapshot::decode(const QByteArray &json)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(DecodeError{{}, parseError.errorString()});
    return fromJson(document.object());
}
