/*
 * Both setters go through setInput(), which stores a differing pointer and then has rewatch()
 * rebuild the connections.
 */
#include "AppStateModel.h"

#include "AppState.h"
#include "BridgeSetupRunner.h"

AppState *AppStateModel::appState() const
{
    return m_appState;
}

BridgeSetupRunner *AppStateModel::runner() const
{
    return m_runner;
}

void AppStateModel::setAppState(AppState *appState)
{
    setInput(m_appState, appState);
}

void AppStateModel::setRunner(BridgeSetupRunner *runner)
{
    setInput(m_runner, runner);
}

void AppStateModel::rewatch()
{
    // Both inputs are connected again below, so the unchanged one would otherwise signal twice.
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    watchInputs(m_appState, m_runner);
    inputsReplaced();
}
