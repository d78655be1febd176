#include "RemoteStatusModel.h"

#include "AppState.h"
#include "CompanionServer.h"
#include "RelayManager.h"

#include <QUuid>

void RemoteStatusModel::setAppState(AppState *appState)
{
    if (appState == m_appState)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_appState = appState;
    if (appState) {
        AppSettings *settings = appState->settings();
        RelayManager *relay = appState->relayManager();
        m_connections << connect(settings, &AppSettings::relayIDChanged, this, &RemoteStatusModel::changed)
                      << connect(settings, &AppSettings::companionTokensChanged, this, &RemoteStatusModel::changed)
                      << connect(relay, &RelayManager::statusChanged, this, &RemoteStatusModel::changed)
                      << connect(relay, &RelayManager::isWorkingChanged, this, &RemoteStatusModel::changed)
                      << connect(relay, &RelayManager::wireStateChanged, this, &RemoteStatusModel::changed);
    }
    emit inputsChanged();
    emit changed();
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
    if (m_appState)
        m_appState->setSettingsTabRequest(AppState::SettingsTabRequest{QStringLiteral("iPhone & iPad"), QUuid::createUuid()});
}
