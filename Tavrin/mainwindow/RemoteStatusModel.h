#pragma once

#include "AppStateModel.h"
#include "RemoteStatus.h"

#include <QDateTime>
#include <functional>
#include <QtQml/qqmlregistration.h>

// The toolbar's remote item: shown while a device is paired or remote access
// is registered; its tooltip names the devices connected when it opens.
class RemoteStatusModel : public AppStateModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showsItem READ showsItem NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString dotTone READ dotTone NOTIFY changed)
    Q_PROPERTY(bool dotPulses READ dotPulses NOTIFY changed)

public:
    explicit RemoteStatusModel(QObject *parent = nullptr) : AppStateModel(parent) {}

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

protected:
    void watchInputs(AppState *appState, BridgeSetupRunner *runner) override;
};
