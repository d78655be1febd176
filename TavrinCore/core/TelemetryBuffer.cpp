/*
 * Gathers usage counts per day until they are sent and converts them to and from JSON. merge()
 * adds counts under a day key, pendingDays() lists the days that are over, and prune() drops those
 * outside the retained window. The last two compare day keys as plain strings, which gives date
 * order because TelemetryDay writes them year first and zero-padded. fromJson() reads the shape
 * toJson() writes and stops at the first value of a wrong type.
 */
#include "TelemetryBuffer.h"
#include "TelemetryEvent.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <limits>

void TelemetryBuffer::merge(const TelemetryCounters &counters, const QString &day)
{
    if (counters.isEmpty())
        return;
    TelemetryCounters merged = days.value(day);
    constexpr qint64 maximum = std::numeric_limits<qint64>::max();
    for (auto it = counters.cbegin(); it != counters.cend(); ++it) {
        // An unknown name or a count below 1 is skipped by itself; the other counters are still
        // added.
        if (it.value() < 1 || !knownTelemetryRawValues().contains(it.key()))
            continue;
        const qint64 present = merged.value(it.key(), 0);
        // Compares before adding, because signed overflow is undefined: with maximum - 2 present
        // and 5 to add, present exceeds maximum - 5, so the sum becomes maximum.
        merged.insert(it.key(), present > maximum - it.value() ? maximum : present + it.value());
    }
    // Empty when the day is new and the filter above let nothing through.
    if (merged.isEmpty())
        return;
    days.insert(day, merged);
}

QStringList TelemetryBuffer::pendingDays(const QString &today) const
{
    QStringList pending;
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        // Strictly earlier, since today is still being counted: for 2025-03-05 the latest key
        // taken is 2025-03-04.
        if (it.key() < today)
            pending.append(it.key());
    }
    return pending; // QMap keeps its keys in ascending order
}

int TelemetryBuffer::prune(const QString &today, const TelemetryDay::Calendar &calendar)
{
    // 1 - 14 is -13, so today 2025-03-14 gives the cutoff 2025-03-01; with both ends kept, that
    // makes 14 days.
    const std::optional<QString> cutoff = TelemetryDay::key(1 - retainedDays, today, calendar);
    if (!cutoff)
        return 0;
    const qsizetype before = days.size();
    for (auto it = days.begin(); it != days.end();) {
        // Keys later than today go as well, not just those before the cutoff.
        const bool keep = TelemetryDay::date(it.key(), calendar).has_value() && !(it.key() < *cutoff)
                          && !(today < it.key()) && !it.value().isEmpty();
        // erase() returns the entry after the removed one, so the loop must not advance again.
        it = keep ? std::next(it) : days.erase(it);
    }
    return int(before - days.size());
}

QJsonObject telemetryCountersToJson(const TelemetryCounters &counters)
{
    QJsonObject object;
    for (auto it = counters.cbegin(); it != counters.cend(); ++it)
        object.insert(it.key(), QJsonValue(it.value()));
    return object;
}

std::optional<qint64> telemetryCount(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger falls back to its default for fractions and out-of-range
    // numbers; two different defaults tell those apart from a real value.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    // 1.5 yields 0 and then 1, so it is refused; 7 yields 7 twice and passes, as does a real 0.
    if (a != b)
        return std::nullopt;
    return a;
}

QJsonObject TelemetryBuffer::toJson() const
{
    QJsonObject dayObjects;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        dayObjects.insert(it.key(), telemetryCountersToJson(it.value()));
    return QJsonObject{{QStringLiteral("days"), dayObjects}};
}

QByteArray TelemetryBuffer::jsonData() const
{
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::expected<TelemetryBuffer, QString> TelemetryBuffer::fromJson(const QJsonObject &object)
{
    const QJsonValue daysValue = object.value(QStringLiteral("days"));
    if (daysValue.isUndefined())
        return std::unexpected(QStringLiteral("missing key \"days\""));
    if (!daysValue.isObject())
        return std::unexpected(QStringLiteral("\"days\" is not an object"));
    TelemetryBuffer buffer;
    const QJsonObject dayObjects = daysValue.toObject();
    for (auto day = dayObjects.begin(); day != dayObjects.end(); ++day) {
        if (!day.value().isObject())
            return std::unexpected(QStringLiteral("days.%1 is not an object").arg(day.key()));
        TelemetryCounters counters;
        const QJsonObject countObjects = day.value().toObject();
        for (auto count = countObjects.begin(); count != countObjects.end(); ++count) {
            const std::optional<qint64> n = telemetryCount(count.value());
            if (!n)
                return std::unexpected(QStringLiteral("days.%1.%2 is not a whole number").arg(day.key(), count.key()));
            counters.insert(count.key(), *n);
        }
        // Day keys are taken as they stand; prune() later removes those that name no real day.
        buffer.days.insert(day.key(), counters);
    }
    return buffer;
}

std::expected<TelemetryBuffer, QString> TelemetryBuffer::fromJsonData(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(error.errorString());
    if (!document.isObject())
        return std::unexpected(QStringLiteral("not a JSON object"));
    return fromJson(document.object());
}
