/*
 * Turns a remote access state into its wire name and back; the text and JSON forms go through one
 * shared name table.
 */
#include "RemoteAccessState.h"

#include "EnumJson.h"

#include <array>

namespace {

// Stands in the enum's declared order: on, starting, off.
constexpr std::array<QStringView, 3> kNames = {u"on", u"starting", u"off"};

} // namespace

QString rawValue(RemoteAccessState state)
{
    return EnumJson::caseName(state, kNames);
}

std::optional<RemoteAccessState> remoteAccessStateFromRawValue(const QString &text)
{
    return EnumJson::caseFromName<RemoteAccessState>(text, kNames);
}

QJsonValue toJson(RemoteAccessState state)
{
    return rawValue(state);
}

Decoded<RemoteAccessState> remoteAccessStateFromJson(const QJsonValue &value)
{
    return EnumJson::decodeName<RemoteAccessState>(value, kNames, u"RemoteAccessState");
}
