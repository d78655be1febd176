#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>

class AppState;
class TelemetryService;

// What the usage-statistics settings section and the prompt button show and
// do, read from and written through the one TelemetryService. Main thread.
class TelemetryViewsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    // true given, false declined, null undecided.
    Q_PROPERTY(QVariant consent READ consent NOTIFY consentChanged)
    Q_PROPERTY(bool consentOn READ consentOn NOTIFY consentChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY consentChanged)
    Q_PROPERTY(bool promptDue READ promptDue NOTIFY promptDueChanged)

public:
    explicit TelemetryViewsModel(QObject *parent = nullptr);

    [[nodiscard]] AppState *appState() const { return m_state; }
    void setAppState(AppState *state);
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
    void appStateChanged();
    void consentChanged();
    void promptDueChanged();

private:
    [[nodiscard]] TelemetryService *service() const;

    QPointer<AppState> m_state;
    QList<QMetaObject::Connection> m_connections;
};
