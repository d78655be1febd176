/*
 * Reads and builds the remote-access block; each field is checked by itself, so an unknown state
 * does not cost a good relayID.
 */
#include "RemoteWireInfo.h"

RemoteWireInfo RemoteWireInfo::fromJson(const QJsonValue &json)
{
    RemoteWireInfo info;
    if (!json.isObject())
        return info;
    const QJsonObject object = json.toObject();
    // A missing key gives an undefined value, which is not a string and so is skipped like a wrong
    // type.
    if (const QJsonValue state = object.value(u"state"); state.isString())
        info.state = remoteAccessStateFromRawValue(state.toString());
    if (const QJsonValue relayID = object.value(u"relayID"); relayID.isString() && !relayID.toString().isEmpty())
        info.relayID = relayID.toString();
    return info;
}

QJsonObject RemoteWireInfo::payload(RemoteAccessState state, const std::optional<QString> &relayID)
{
    return QJsonObject{
        {QStringLiteral("state"), rawValue(state)},
        {QStringLiteral("relayID"), relayID.value_or(QString())},
    };
}
