#pragma once

#include "AppStateClient.h"

#include <QObject>
#include <QVariant>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class TelemetryService;

// What the usage-statistics settings section and the prompt button show and
// do, read from and written through the one TelemetryService. Main thread.
class TelemetryViewsModel : public AppStateClient
{
    Q_OBJECT
    QML_ELEMENT
    // true given, false declined, null undecided.
    Q_PROPERTY(QVariant consent READ consent NOTIFY consentChanged)
    Q_PROPERTY(bool consentOn READ consentOn NOTIFY consentChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY consentChanged)
    Q_PROPERTY(bool promptDue READ promptDue NOTIFY promptDueChanged)

public:
    explicit TelemetryViewsModel(QObject *parent = nullptr);

    [[nodiscard]] QVariant consent() const;
    [[nodiscard]] bool consentOn() const;
    [[nodiscard]] QString statusText() const;
    [[nodiscard]] bool promptDue() const;

    // The switch: consent given or declined, never back to undecided.
    Q_INVOKABLE void setConsentOn(bool on);
    // What the counters list shows at this moment: {enabled, day, counters:
    // [{id, label, count}], waitingDays, payloadPreview (empty when none)}.
    Q_INVOKABLE QVariantMap countersList() const;
    // The prompt's answers.
    Q_INVOKABLE void choose(bool share);
    Q_INVOKABLE void decideLater();
    // The prompt opened by itself.
    Q_INVOKABLE void promptOpened();

signals:
    void consentChanged();
    void promptDueChanged();

protected:
    void watchAppState(AppState *state) override;
    void appStateReplaced() override;

private:
    [[nodiscard]] TelemetryService *service() const;
};
