#include "DoneState.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

const QString kVersion = QStringLiteral("version");
const QString kDone = QStringLiteral("done");
const QString kSetAside = QStringLiteral("setAside");
const QString kUndo = QStringLiteral("undo");

QJsonObject mapToJson(const QHash<QString, QString> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// One value of another type spoils the whole map, not just itself.
QHash<QString, QString> mapFromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return {};
    const QJsonObject map = json.toObject();
    QHash<QString, QString> read;
    read.reserve(map.size());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (!it->isString())
            return {};
        read.insert(it.key(), it->toString());
    }
    return read;
}

} // namespace

void DoneState::setFinished(const QSet<QString> &trackIDs, const QString &value)
{
    QHash<QString, QString> next;
    next.reserve(trackIDs.size());
    for (const QString &id : trackIDs)
        next.insert(id, done.value(id, value));
    done = std::move(next);
}

QSet<QString> DoneState::reconcile(const std::function<bool(const QString &)> &exists,
                                   const std::optional<QString> &undoManifest)
{
    // Back first: the undo that brings them back has retired its manifest by now.
    QSet<QString> back;
    for (auto it = setAside.begin(); it != setAside.end();) {
        if (exists(it.key())) {
            back.insert(it.key());
            done.insert(it.key(), it.value());
            it = setAside.erase(it);
        } else {
            ++it;
        }
    }
    const QString undo = undoManifest.value_or(QString());
    if (undo.isEmpty() || undo != setAsideUndo)
        forgetSetAside();
    for (auto it = done.begin(); it != done.end();) {
        if (exists(it.key())) {
            ++it;
            continue;
        }
        if (!undo.isEmpty()) {
            setAsideUndo = undo;
            setAside.insert(it.key(), it.value());
        }
        it = done.erase(it);
    }
    return back;
}

void DoneState::forgetSetAside()
{
    setAside.clear();
    setAsideUndo.clear();
}

QJsonObject DoneState::toJson() const
{
    QJsonObject json{{kVersion, version}, {kDone, mapToJson(done)}};
    if (!setAside.isEmpty())
        json.insert(kSetAside, QJsonObject{{kUndo, setAsideUndo}, {kDone, mapToJson(setAside)}});
    return json;
}

Decoded<DoneState> DoneState::fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::unexpected(DecodeError{{}, QStringLiteral("expected an object")});
    const QJsonObject object = json.toObject();
    DoneState state;
    // Anything but a whole number in range keeps the default.
    state.version = object.value(kVersion).toInteger(state.version);
    state.done = mapFromJson(object.value(kDone));
    const QJsonObject setAside = object.value(kSetAside).toObject();
    state.setAsideUndo = setAside.value(kUndo).toString();
    // Kept for no undo, they could come back for none.
    if (!state.setAsideUndo.isEmpty())
        state.setAside = mapFromJson(setAside.value(kDone));
    if (state.setAside.isEmpty())
        state.setAsideUndo.clear();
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
