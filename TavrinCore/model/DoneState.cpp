#include "DoneState.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const QString kVersion = QStringLiteral("version");
const QString kDone = QStringLiteral("done");

} // namespace

void DoneState::setFinished(const QSet<QString> &trackIDs, const QString &value)
{
    QHash<QString, QString> next;
    next.reserve(trackIDs.size());
    for (const QString &id : trackIDs)
        next.insert(id, done.value(id, value));
    done = std::move(next);
}

QJsonObject DoneState::toJson() const
{
    QJsonObject map;
    for (auto it = done.cbegin(); it != done.cend(); ++it)
        map.insert(it.key(), it.value());
    return QJsonObject{{kVersion, version}, {kDone, map}};
}

Decoded<DoneState> DoneState::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::unexpected(DecodeError{{}, QStringLiteral("expected an object")});
    const QJsonObject object = json.toObject();
    DoneState state;
    // Anything but a whole number in range keeps the default.
    state.version = object.value(kVersion).toInteger(state.version);
    const QJsonValue done = object.value(kDone);
    if (done.isObject()) {
        const QJsonObject map = done.toObject();
        QHash<QString, QString> read;
        read.reserve(map.size());
        bool allStrings = true;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (!it->isString()) {
                allStrings = false;
                break;
            }
            read.insert(it.key(), it->toString());
        }
        // One value of another type spoils the whole map, not just itself.
        if (allStrings)
            state.done = std::move(read);
    }
    return state;
}

Decoded<DoneState> DoneState::fromJsonText(QByteArrayView text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(DecodeError{{}, QStringLiteral("invalid JSON: ") + error.errorString()});
    if (!document.isObject())
        return std::unexpected(DecodeError{{}, QStringLiteral("expected an object")});
    return fromJson(document.object());
}
