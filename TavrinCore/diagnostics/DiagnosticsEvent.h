#pragma once

#include "DiagnosticsCategory.h"
#include "DecodeError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QTimeZone>

// One diagnostics event: when, which area, a short dotted name and a few text fields.
struct DiagnosticsEvent {
    double time = 0; // seconds since 1970-01-01T00:00:00Z
    DiagnosticsCategory category = DiagnosticsCategory::app;
    QString name;
    QMap<QString, QString> data;

    bool operator==(const DiagnosticsEvent &) const = default;

    [[nodiscard]] static double secondsSinceEpoch(const QDateTime &when);
    [[nodiscard]] QDateTime dateTime() const;

    // "t" as whole milliseconds, halves rounded away from zero; nothing when the
    // time has no such form (not finite, out of range).
    [[nodiscard]] std::optional<qint64> milliseconds() const;

    // {"c", "d" (only when data is not empty), "n", "t"}. "t" needs milliseconds().
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static Decoded<DiagnosticsEvent> fromJson(const QJsonObject &json);

    // Renders times for line(): a fixed pattern in one time zone.
    struct LineFormatter {
        QTimeZone zone;
        QString pattern;
        [[nodiscard]] QString format(double time) const;
    };
    // "MM-dd HH:mm:ss" in the system's current time zone.
    [[nodiscard]] static LineFormatter lineFormatter();

    // "12-11 17:42:05 error.journal.appendFailed code=28 domain=posix";
    // a value holding a space is put between double quotes.
    [[nodiscard]] QString line(const LineFormatter &formatter) const;
};
