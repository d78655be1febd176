#pragma once

#include "DecodeError.h"

#include <QJsonObject>
#include <QString>

// One Change List entry the bridge left out of an apply or an undo.
struct SkippedEntry {
    QString id;     // the entry's id; compared without regard to case
    QString reason; // "already", "conflict", "invalid", "missing", or another code

    [[nodiscard]] static Decoded<SkippedEntry> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const SkippedEntry &) const = default;
};

[[nodiscard]] size_t qHash(const SkippedEntry &value, size_t seed = 0) noexcept;
