/*
 * Swaps one model for another in a fixed order: let go, disconnect, store, watch, signal, follow
 * up; the same model again does nothing.
 */
#include "AppStateClient.h"

#include "AppState.h"

AppState *AppStateClient::appState() const
{
    return m_appState;
}

void AppStateClient::setAppState(AppState *state)
{
    if (m_appState == state)
        return;
    leaveAppState();
    for (const auto &c : std::as_const(m_watches))
        disconnect(c);
    m_watches.clear();
    m_appState = state;
    watchAppState(state);
    emit appStateChanged();
    appStateReplaced();
}
