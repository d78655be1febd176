/*
 * Supplies the toolbar's remote item by reading settings, relay and companion server on each call
 * and handing the values to RemoteStatusRules. The getters cache nothing, so the signals tied in
 * watchInputs() are what tells views to read again. Without an app state the item is hidden, its
 * indicator is off and its tooltip is empty.
 */
#include "RemoteStatusModel.h"

#include "AppCopy.h"
#include "AppState.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "CompanionServer.h"
#include "RelayManager.h"

#include <QUuid>

void RemoteStatusModel::watchInputs(AppState *appState, BridgeSetupRunner *)
{
    if (!appState)
        return;
    AppSettings *settings = appState->settings();
    RelayManager *relay = appState->relayManager();
    // Device presence is not among the watched inputs: only the tooltip uses it, and that is made
    // when asked for.
    watch(settings, &AppSettings::relayIDChanged);
    watch(settings, &AppSettings::companionTokensChanged);
    watch(relay, &RelayManager::statusChanged);
    watch(relay, &RelayManager::isWorkingChanged);
    watch(relay, &RelayManager::wireStateChanged);
}

RemoteIndicator RemoteStatusModel::indicator() const
{
    if (!m_appState)
        return {};
    RelayManager *relay = m_appState->relayManager();
    return RemoteStatusRules::indicator(m_appState->settings()->relayID().has_value(), relay->status(),
                                        relay->isWorking(), relay->wireState());
}

bool RemoteStatusModel::showsItem() const
{
    if (!m_appState)
        return false;
    // Read through the server and the relay, as the item's own reads do.
    (void)m_appState->companionServer();
    (void)m_appState->relayManager();
    return RemoteStatusRules::showsItem(!m_appState->settings()->companionTokens().isEmpty(),
                                        m_appState->settings()->relayID().has_value());
}

QString RemoteStatusModel::tooltip() const
{
    if (!m_appState)
        return {};
    return RemoteStatusRules::tooltip(indicator(), m_appState->companionServer()->presenceByDevice(), now());
}

void RemoteStatusModel::requestSettingsTab()
{
    // The new UUID makes a second request for the same tab differ from the first.
    if (m_appState)
        m_appState->viewState()->setSettingsTabRequest(
            AppViewState::SettingsTabRequest{SettingsCopy::devicesTab(), QUuid::createUuid()});
}
