#pragma once

#include "DecodeError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The bridge's report of `check`. Only `ok` is required. An absent
// `supportedOps` is not an empty one: the compatibility check then falls back
// to `bridgeVersion`.
struct CheckReport {
    bool ok = false;
    std::optional<QString> dbVersion;
    std::optional<qint64> localUsn;
    std::optional<bool> rekordboxRunning;
    std::optional<qint64> trackCount;
    std::optional<QString> pyrekordboxVersion; // version of the bridge's database library
    std::optional<QString> error;
    std::optional<qint64> bridgeVersion;     // the bridge's interface version
    std::optional<QStringList> supportedOps; // JournalOp names the bridge can write
    std::optional<QString> mutagenVersion;   // absent when the bridge has no tag writer

    [[nodiscard]] static Decoded<CheckReport> fromJson(const QJsonObject &json);
    // The bridge's standard output: exactly one JSON object.
    [[nodiscard]] static Decoded<CheckReport> fromJson(const QByteArray &bytes);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const CheckReport &) const = default;
};

[[nodiscard]] size_t qHash(const CheckReport &value, size_t seed = 0) noexcept;
