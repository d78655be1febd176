#include "SessionProgressModel.h"

#include "AppState.h"
#include "SessionProgress.h"

void SessionProgressModel::setAppState(AppState *appState)
{
    if (appState == m_appState)
        return;
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_appState = appState;
    if (appState) {
        m_connections << connect(appState, &AppState::sessionCompletedIDsChanged, this, &SessionProgressModel::changed)
                      << connect(appState, &AppState::queueIDsChanged, this, &SessionProgressModel::changed)
                      << connect(appState, &AppState::healthReportChanged, this, &SessionProgressModel::changed)
                      << connect(appState->journal(), &JournalStore::entriesChanged, this, &SessionProgressModel::changed);
    }
    emit inputsChanged();
    emit changed();
}

int SessionProgressModel::done() const
{
    return m_appState ? m_appState->sessionCompletedCount() : 0;
}

int SessionProgressModel::left() const
{
    return m_appState ? int(m_appState->queueIDs().size()) : 0;
}

int SessionProgressModel::pending() const
{
    return m_appState ? int(m_appState->journal()->entries().size()) : 0;
}

QString SessionProgressModel::doneText() const { return SessionProgress::doneText(done()); }
QString SessionProgressModel::leftText() const { return SessionProgress::leftText(left()); }
QString SessionProgressModel::accessibilityLabel() const { return SessionProgress::accessibilityLabel(done(), left()); }
QString SessionProgressModel::helpText() const { return SessionProgress::helpText(done(), left(), pending()); }
QString SessionProgressModel::popoverTitle() const { return SessionProgress::popoverTitle(done()); }

bool SessionProgressModel::hasHealthReport() const
{
    return m_appState && m_appState->healthReport().has_value();
}

QString SessionProgressModel::healthTitle() const
{
    return hasHealthReport() ? SessionProgress::healthTitle(m_appState->healthReport()->score) : QString();
}

QString SessionProgressModel::healthLevel() const
{
    return hasHealthReport() ? SessionProgress::levelName(m_appState->healthReport()->level) : QString();
}

void SessionProgressModel::resetSession()
{
    if (m_appState)
        m_appState->resetSession();
}

void SessionProgressModel::openLibraryHealth()
{
    if (m_appState)
        m_appState->setShowLibraryHealth(true);
}
