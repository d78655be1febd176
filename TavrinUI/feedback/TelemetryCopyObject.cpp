/*
 * Serves the usage statistics' texts that need an argument, with a plain string for QML where the
 * lookup may find nothing.
 */
#include "TelemetryCopyObject.h"

#include "TelemetryCopy.h"

QString TelemetryCopyObject::label(const QString &rawName) const
{
    const auto event = telemetryEventFromRawValue(rawName);
    return event ? TelemetryCopy::label(*event) : rawName;
}

QString TelemetryCopyObject::waitingText(int days) const
{
    return TelemetryCopy::waitingText(days).value_or(QString());
}

QString TelemetryCopyObject::todayLine(const QString &day) const
{
    return TelemetryCopy::todayLine(day);
}
