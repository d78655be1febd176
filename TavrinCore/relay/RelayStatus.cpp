/*
 * Names the status kinds and decides which status changes are worth an event. changeEvent()
 * compares kinds only, takes both names from name(), and adds a shortened detail for the two kinds
 * that carry a message.
 */
#include "RelayStatus.h"

#include "AppEvents.h"

namespace RelayStatusRules {

QString name(RelayStatus::Kind kind)
{
    using K = RelayStatus::Kind;
    switch (kind) {
    case K::tunnelDown:
        return QStringLiteral("tunnelDown");
    case K::failed:
        return QStringLiteral("failed");
    case K::inactive:
        return QStringLiteral("inactive");
    case K::checking:
        return QStringLiteral("checking");
    case K::connecting:
        return QStringLiteral("connecting");
    case K::active:
        return QStringLiteral("active");
    }
    return {};
}

std::optional<QVariantMap> changeEvent(const RelayStatus &from, const RelayStatus &to)
{
    // A new message under the same kind records nothing. Leaving checking does count: checking to
    // active gives an event.
    if (from.kind == to.kind || to.kind == RelayStatus::Kind::checking)
        return std::nullopt;
    QVariantMap data{{QStringLiteral("from"), name(from.kind)}, {QStringLiteral("to"), name(to.kind)}};
    if (to.kind == RelayStatus::Kind::tunnelDown) {
        // A recognised failure is recorded by its kind; only for "other" does the sentence itself
        // go in, cut to its first 60 characters.
        const QString kind = failureKind(to.message);
        data.insert(QStringLiteral("detail"),
                    kind == QLatin1String("other") ? to.message.left(eventDetailLength) : kind);
    } else if (to.kind == RelayStatus::Kind::failed) {
        data.insert(QStringLiteral("detail"), to.message.left(eventDetailLength));
    }
    return data;
}

} // namespace RelayStatusRules
