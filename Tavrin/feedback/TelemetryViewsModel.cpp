#include "TelemetryViewsModel.h"

#include "AppState.h"
#include "TelemetryCopy.h"
#include "TelemetryService.h"

#include <QVariantList>

TelemetryViewsModel::TelemetryViewsModel(QObject *parent) : AppStateClient(parent) {}

void TelemetryViewsModel::watchAppState(AppState *)
{
    if (TelemetryService *telemetry = service()) {
        watch(telemetry, &TelemetryService::consentChanged, &TelemetryViewsModel::consentChanged);
        watch(telemetry, &TelemetryService::promptDueThisLaunchChanged, &TelemetryViewsModel::promptDueChanged);
    }
}

void TelemetryViewsModel::appStateReplaced()
{
    emit consentChanged();
    emit promptDueChanged();
}

TelemetryService *TelemetryViewsModel::service() const
{
    return m_appState ? m_appState->telemetry() : nullptr;
}

QVariant TelemetryViewsModel::consent() const
{
    return service() ? service()->consentValue() : QVariant();
}

bool TelemetryViewsModel::consentOn() const
{
    return service() && service()->consent() == true;
}

QString TelemetryViewsModel::statusText() const
{
    return TelemetryCopy::settingsStatus(service() ? service()->consent() : std::nullopt);
}

bool TelemetryViewsModel::promptDue() const
{
    return service() && service()->promptDueThisLaunch();
}

void TelemetryViewsModel::setConsentOn(bool on)
{
    if (TelemetryService *telemetry = service())
        telemetry->setConsent(on);
}

QVariantMap TelemetryViewsModel::countersList() const
{
    TelemetryService *telemetry = service();
    const bool enabled = telemetry && telemetry->consent() == true;
    QVariantList rows;
    QString preview;
    int waiting = 0;
    if (telemetry) {
        for (const TelemetryCounterRow &row : telemetry->todayCounters())
            rows.append(QVariantMap{{QStringLiteral("id"), row.id()},
                                    {QStringLiteral("label"), TelemetryCopy::label(row.event)},
                                    {QStringLiteral("count"), row.count}});
        if (telemetry->armed())
            waiting = int(
                telemetry->buffer().finishedDays(TelemetryDay::key(telemetry->now(), telemetry->calendar())).size());
        if (enabled)
            preview = QString::fromUtf8(telemetry->previewPayload().jsonData());
    }
    return {{QStringLiteral("enabled"), enabled},
            {QStringLiteral("day"), telemetry ? telemetry->liveDay() : QString()},
            {QStringLiteral("counters"), rows},
            {QStringLiteral("waitingDays"), waiting},
            {QStringLiteral("payloadPreview"), preview}};
}

void TelemetryViewsModel::choose(bool share)
{
    if (TelemetryService *telemetry = service())
        telemetry->setConsent(share);
}

void TelemetryViewsModel::decideLater()
{
    if (TelemetryService *telemetry = service()) {
        telemetry->markPromptShown();
        telemetry->setPromptDueThisLaunch(false);
    }
}

void TelemetryViewsModel::promptOpened()
{
    if (TelemetryService *telemetry = service())
        telemetry->markPromptShown();
}
