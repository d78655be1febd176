#include "TelemetryCopyObject.h"

#include "TelemetryCopy.h"

QString TelemetryCopyObject::promptTitle() const { return TelemetryCopy::promptTitle(); }
QString TelemetryCopyObject::promptBody() const { return TelemetryCopy::promptBody(); }
QString TelemetryCopyObject::share() const { return TelemetryCopy::share(); }
QString TelemetryCopyObject::dontShare() const { return TelemetryCopy::dontShare(); }
QString TelemetryCopyObject::decideLater() const { return TelemetryCopy::decideLater(); }
QString TelemetryCopyObject::changeAnytime() const { return TelemetryCopy::changeAnytime(); }
QString TelemetryCopyObject::chooseHint() const { return TelemetryCopy::chooseHint(); }
QString TelemetryCopyObject::settingsTitle() const { return TelemetryCopy::settingsTitle(); }
QString TelemetryCopyObject::settingsExplanation() const { return TelemetryCopy::settingsExplanation(); }
QString TelemetryCopyObject::undecided() const { return TelemetryCopy::undecided(); }
QString TelemetryCopyObject::off() const { return TelemetryCopy::off(); }
QString TelemetryCopyObject::whatGetsSent() const { return TelemetryCopy::whatGetsSent(); }
QString TelemetryCopyObject::nothingToday() const { return TelemetryCopy::nothingToday(); }
QString TelemetryCopyObject::statsOff() const { return TelemetryCopy::statsOff(); }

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
