#pragma once

#include "DecodeError.h"
#include "EnrichmentCandidate.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// The outcome of one look-up for one track. The candidates are read strictly:
// one unreadable candidate fails the result.
struct EnrichmentResult {
    QString trackID;
    QList<EnrichmentCandidate> candidates; // in the look-up's order; may be empty
    QString searchedAt;                    // UTC, ISO 8601 with "Z", e.g. 2025-03-01T12:00:00Z
    std::optional<QString> error;          // a user-facing sentence when the look-up failed

    [[nodiscard]] static Decoded<EnrichmentResult> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const EnrichmentResult &) const = default;
};

[[nodiscard]] size_t qHash(const EnrichmentResult &value, size_t seed = 0) noexcept;
