// The deck keyboard: what a key press does.
#include "SwipeDeckController.h"

#include "AppState.h"
#include "deck/DeckQueue.h"
#include "deck/PresenceLock.h"
#include "deck/DeckRequests.h"
#include "edits/TrackEdits.h"
#include "AppSettings.h"
#include "PlayerController.h"

// Built anew for each press, so a decision never rests on an earlier state. Without a model the
// text input and companion flags keep the defaults of DeckKeys::Context.
DeckKeys::Context SwipeDeckController::keyContext() const
{
    DeckKeys::Context c;
    if (m_appState) {
        c.textInputActive = !m_appState->deckRequests()->activeTextInputSources().isEmpty();
        c.lockedByCompanion = m_appState->presenceLock()->deckLockedByiPhone();
    }
    c.applyLocked = applyLocked();
    c.showTutorial = m_showTutorial;
    c.showHelp = m_showHelpOverlay;
    c.deckEmpty = deckEmpty();
    return c;
}

bool SwipeDeckController::handleKey(int key, const QString &text, int modifiers, bool autoRepeat)
{
    return handleKeyPress({key, text, Qt::KeyboardModifiers(modifiers), autoRepeat});
}

// DeckKeys::decide picks the action from the press and the current context; the switch only
// carries it out. The seek, rating and colour cases use m_appState unchecked, and the last two
// also the first deck ID, so decide must pick them only when these exist.
bool SwipeDeckController::handleKeyPress(const DeckKeys::Press &press)
{
    using K = DeckKeys::Action::Kind;
    const DeckKeys::Action action = DeckKeys::decide(press, keyContext());
    switch (action.kind) {
    case K::ignored:
    case K::swallowed:
        break;
    case K::tutorialNext:
        advanceTutorial();
        break;
    case K::tutorialPrevious:
        // Without an earlier step the tutorial stays where it is.
        if (const auto previous = DeckTutorialSteps::previous(m_tutorialStep))
            setTutorialStep(*previous);
        break;
    case K::tutorialFinish:
        finishTutorial();
        break;
    case K::closeHelp:
        closeHelpOverlay();
        break;
    case K::openHelp:
        setShowHelpOverlay(true);
        break;
    case K::togglePlayback:
        togglePlaybackOfTopCard();
        break;
    case K::keep:
        issueKeep();
        break;
    case K::sortOutTop:
        issueSortOutTop();
        break;
    case K::later:
        issueLater();
        break;
    case K::undo:
        undoLastSwipe();
        break;
    case K::seekForward:
        m_appState->player()->skip(m_appState->settings()->seekSkipSeconds());
        break;
    case K::seekBack:
        m_appState->player()->skip(-m_appState->settings()->seekSkipSeconds());
        break;
    case K::editGenre:
        // A new ID for each press makes a repeated request differ from the one before, so the
        // front card can tell them apart.
        m_genreEditRequest = QUuid::createUuid();
        emit requestsChanged();
        break;
    case K::sortOut:
        // The key names the reason here, so it is fixed at the press. sortOutTop instead looks the
        // reason up when its card is reached.
        issueSwipeCommand(SwipeDirection::remove(action.reason));
        break;
    case K::lookUp:
        m_enrichRequest = QUuid::createUuid();
        emit requestsChanged();
        break;
    case K::rating:
        noteOutcomeFailed(
            m_appState->trackEdits()->setRating(action.rating, m_appState->deckQueue()->deckIDs().first()).isFailed());
        break;
    case K::color:
        setColorKey(action.colorID);
        break;
    }
    // Ignored and swallowed presses both do nothing above; only this result tells them apart for
    // the caller.
    return action.handled();
}

void SwipeDeckController::setColorKey(const QString &colorID)
{
    const QString top = m_appState->deckQueue()->deckIDs().first();
    // Pressing the key of the colour the track has passes no colour, any other key passes its own.
    // A track that isn't found counts as having another colour.
    const std::optional<Track> track = m_appState->trackEdits()->effectiveTrack(top);
    // The colour the track has already is cleared.
    const std::optional<QString> next = track && track->colorID == colorID ? std::nullopt : std::optional(colorID);
    noteOutcomeFailed(m_appState->trackEdits()->setColor(next, top).isFailed());
}
