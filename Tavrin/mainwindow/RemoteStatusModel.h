#pragma once

#include "RemoteStatus.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>

class AppState;

// The toolbar's remote item: shown while a device is paired or remote access
// is registered; its tooltip names the devices connected when it opens.
class RemoteStatusModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY inputsChanged)
    Q_PROPERTY(bool showsItem READ showsItem NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString dotTone READ dotTone NOTIFY changed)
    Q_PROPERTY(bool dotPulses READ dotPulses NOTIFY changed)

public:
    explicit RemoteStatusModel(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *appState);
    // The clock that decides which devices are "right now"; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    [[nodiscard]] RemoteIndicator indicator() const;
    [[nodiscard]] bool showsItem() const;
    [[nodiscard]] QString title() const { return RemoteStatusRules::title(indicator()); }
    [[nodiscard]] QString dotTone() const { return statusToneName(RemoteStatusRules::dotTone(indicator())); }
    [[nodiscard]] bool dotPulses() const { return RemoteStatusRules::dotPulses(indicator()); }
    // Made when asked, so a device that went quiet is not named.
    Q_INVOKABLE QString tooltip() const;
    // Asks the settings window for its "iPhone & iPad" tab (a fresh request each time).
    Q_INVOKABLE void requestSettingsTab();

signals:
    void inputsChanged();
    void changed();

private:
    QPointer<AppState> m_appState;
    QList<QMetaObject::Connection> m_connections;
};
