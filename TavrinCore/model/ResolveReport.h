#pragma once

#include "DecodeError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The bridge's report of `resolve`: the pending undo plans a stopped apply
// left, settled under the writer's lock. Only `ok` is required.
struct ResolveReport {
    bool ok = false;
    std::optional<QStringList> finished;  // undo-plan.json of each run whose commit had happened
    std::optional<QStringList> discarded; // folder of each run whose commit had not
    std::optional<QStringList> warnings;
    // A sentence for each run put back as pending because nothing proves
    // its commit happened: the user is told.
    std::optional<QStringList> unproven;
    std::optional<QString> error;

    [[nodiscard]] static Decoded<ResolveReport> fromJson(const QJsonObject &json);
    // The bridge's standard output: exactly one JSON object.
    [[nodiscard]] static Decoded<ResolveReport> fromJson(const QByteArray &bytes);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const ResolveReport &) const = default;
};
