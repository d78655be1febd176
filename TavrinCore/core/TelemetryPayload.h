#pragma once

#include "TelemetryBuffer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <expected>

// One day's usage report: event names and counts, nothing about the library.
struct TelemetryPayload {
    QString installID;
    QString app;
    QString version;
    QString os;
    QString day;
    TelemetryCounters counters;

    TelemetryPayload() = default;
    // Keeps only the known names with a count of at least 1 (possibly none).
    TelemetryPayload(QString installID, QString app, QString version, QString os, QString day,
                     const TelemetryCounters &counters);

    // The six keys sorted, "/" not escaped, no blanks.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray jsonData() const;
    // Needs all six keys of the right type; counters are taken as they are.
    [[nodiscard]] static std::expected<TelemetryPayload, QString> fromJson(const QJsonObject &object);

    bool operator==(const TelemetryPayload &) const = default;
};
