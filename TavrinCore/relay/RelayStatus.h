#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

// What the settings window shows about Remote Access. tunnelDown and failed
// carry the sentence to show.
struct RelayStatus {
    enum class Kind { tunnelDown, failed, inactive, checking, connecting, active };
    Kind kind = Kind::inactive;
    QString message; // tunnelDown and failed

    [[nodiscard]] static RelayStatus tunnelDown(const QString &sentence) { return {Kind::tunnelDown, sentence}; }
    [[nodiscard]] static RelayStatus failed(const QString &sentence) { return {Kind::failed, sentence}; }
    [[nodiscard]] static RelayStatus of(Kind kind) { return {kind, {}}; }

    bool operator==(const RelayStatus &) const = default;
};

// The outcome of one activation.
enum class ActivationAttempt { skipped, succeeded, failed };

namespace RelayStatusRules {

// The case name: "tunnelDown", "failed", "inactive", "checking", "connecting", "active".
[[nodiscard]] QString name(RelayStatus::Kind kind);

inline constexpr int eventDetailLength = 60;

// The data of the "state" event a change from `from` to `to` records, or none
// when the names are equal or the new status is checking.
[[nodiscard]] std::optional<QVariantMap> changeEvent(const RelayStatus &from, const RelayStatus &to);

} // namespace RelayStatusRules
