#pragma once

#include "TelemetryDay.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <expected>

// Raw event name to count.
using TelemetryCounters = QMap<QString, qint64>;

// The days of usage counts not yet sent: day key to counters. A day present
// holds at least one counter, and every count is at least 1.
struct TelemetryBuffer {
    // Today and the 13 days before it.
    static constexpr int retainedDays = 14;

    QMap<QString, TelemetryCounters> days;

    [[nodiscard]] bool isEmpty() const { return days.isEmpty(); }

    // Adds the known names with a count of at least 1 to the day; sums stop at
    // the largest 64-bit count. A day that would stay empty is not created.
    void merge(const TelemetryCounters &counters, const QString &day);

    // The finished days before today, oldest first.
    [[nodiscard]] QStringList pendingDays(const QString &today) const;
    // The same list under the name the counter views use.
    [[nodiscard]] QStringList finishedDays(const QString &today) const { return pendingDays(today); }

    // Keeps the valid, non-empty days from 13 days before today up to today;
    // returns how many days went. A today that is no day key removes nothing.
    int prune(const QString &today, const TelemetryDay::Calendar &calendar);

    void removeDay(const QString &day) { days.remove(day); }

    // {"days":{day:{name:count}}}, keys sorted.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] QByteArray jsonData() const;
    // Needs "days" of the right shape; any wrong type fails the whole buffer.
    [[nodiscard]] static std::expected<TelemetryBuffer, QString> fromJson(const QJsonObject &object);
    [[nodiscard]] static std::expected<TelemetryBuffer, QString> fromJsonData(const QByteArray &data);

    bool operator==(const TelemetryBuffer &) const = default;
};

// Reads a JSON number as a whole count; none for fractions, other types and
// numbers beyond 64 bits.
[[nodiscard]] std::optional<qint64> telemetryCount(const QJsonValue &value);

// The counters as a JSON object, keys sorted.
[[nodiscard]] QJsonObject telemetryCountersToJson(const TelemetryCounters &counters);
