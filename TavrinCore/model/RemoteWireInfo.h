#pragma once

#include "RemoteAccessState.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <optional>

// The remote-access block of the companion server's answer on pending work.
// Reading never fails: what cannot be read is left absent.
struct RemoteWireInfo {
    std::optional<RemoteAccessState> state;
    std::optional<QString> relayID; // never empty once read

    // Member of the answer that holds the block.
    static constexpr QStringView key = u"remote";

    [[nodiscard]] static RemoteWireInfo fromJson(const QJsonValue &json);
    // {"state": "on"|"starting"|"off", "relayID": the id or ""}. Reading turns
    // the empty id back into an absent one.
    [[nodiscard]] static QJsonObject payload(RemoteAccessState state, const std::optional<QString> &relayID);

    bool operator==(const RemoteWireInfo &) const = default;
};
