/*
 * Turns a day's usage counters and the texts that go with them into compact JSON and reads such
 * JSON back. Data comes in by two routes: the constructor filters the counters, while fromJson
 * fills a default-constructed payload and so passes that filter by. On the way out jsonData writes
 * what toJson builds.
 */
#include "TelemetryPayload.h"
#include "TelemetryEvent.h"

#include <QJsonDocument>

TelemetryPayload::TelemetryPayload(QString installID, QString app, QString version, QString os, QString day,
                                   const TelemetryCounters &counters)
    : installID(std::move(installID)), app(std::move(app)), version(std::move(version)), os(std::move(os)),
      day(std::move(day))
{
    // The parameter hides the member of the same name, hence `this->` below. A known name with
    // count 0 is dropped, and so is an unknown name with count 5.
    for (auto it = counters.cbegin(); it != counters.cend(); ++it) {
        if (it.value() >= 1 && knownTelemetryRawValues().contains(it.key()))
            this->counters.insert(it.key(), it.value());
    }
}

QJsonObject TelemetryPayload::toJson() const
{
    return QJsonObject{
        {QStringLiteral("installID"), installID},
        {QStringLiteral("app"), app},
        {QStringLiteral("version"), version},
        {QStringLiteral("os"), os},
        {QStringLiteral("day"), day},
        {QStringLiteral("counters"), telemetryCountersToJson(counters)},
    };
}

QByteArray TelemetryPayload::jsonData() const
{
    // QJsonObject keeps its keys sorted, and the writer leaves "/" alone.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}

std::expected<TelemetryPayload, QString> TelemetryPayload::fromJson(const QJsonObject &object)
{
    TelemetryPayload payload;
    // Pairs each key with the member it fills, so that one loop checks and assigns. The order here
    // decides which missing key is reported first.
    const std::pair<const char *, QString *> texts[] = {
        {"installID", &payload.installID},
        {"app", &payload.app},
        {"version", &payload.version},
        {"os", &payload.os},
        {"day", &payload.day},
    };
    for (const auto &[name, field] : texts) {
        const QJsonValue value = object.value(QLatin1String(name));
        if (!value.isString())
            return std::unexpected(QStringLiteral("\"%1\" missing or not a string").arg(QLatin1String(name)));
        *field = value.toString();
    }
    const QJsonValue counters = object.value(QStringLiteral("counters"));
    if (!counters.isObject())
        return std::unexpected(QStringLiteral("\"counters\" missing or not an object"));
    const QJsonObject countObject = counters.toObject();
    // One bad count fails the whole object, and the partly filled payload goes with it. An empty
    // object passes and leaves no counters.
    for (auto it = countObject.begin(); it != countObject.end(); ++it) {
        const std::optional<qint64> n = telemetryCount(it.value());
        if (!n)
            return std::unexpected(QStringLiteral("counters.%1 is not a whole number").arg(it.key()));
        payload.counters.insert(it.key(), *n);
    }
    return payload;
}
