// Playback that follows the front card.
#include "SwipeDeckController.h"

#include "AppState.h"
#include "deck/DeckQueue.h"
#include "deck/PresenceLock.h"
#include "edits/TrackEdits.h"
#include "AppSettings.h"
#include "PlayerController.h"

void SwipeDeckController::togglePlaybackOfTopCard()
{
    // Has to come first, as the lines below use the model and the first deck ID without a check.
    if (deckEmpty())
        return;
    const std::optional<Track> track =
        m_appState->trackEdits()->effectiveTrack(m_appState->deckQueue()->deckIDs().first());
    if (!track)
        return;
    const AppSettings *settings = m_appState->settings();
    // With auto play off, the track is started from its beginning.
    const double fraction = settings->autoPlay() ? settings->autoPlayStartFraction() : 0;
    PlayerController *player = m_appState->player();
    // Later cards start by themselves only once this is armed, as syncPlaybackWithTopCard and
    // autoPlayNextCard both ask for it.
    if (!player->autoPlayArmed())
        player->setAutoPlayArmed(true);
    player->togglePlayback(*track, fraction);
}

void SwipeDeckController::topCardChanged()
{
    if (m_topTrackID.isEmpty()) {
        m_appState->player()->stop();
        return;
    }
    syncPlaybackWithTopCard();
}

void SwipeDeckController::syncPlaybackWithTopCard()
{
    if (!m_appState || m_appState->presenceLock()->deckLockedByiPhone() || m_appState->deckQueue()->deckIDs().isEmpty())
        return;
    const QString top = m_appState->deckQueue()->deckIDs().first();
    PlayerController *player = m_appState->player();
    // A front card that owns the player already is left alone, whether it plays or is paused.
    if (player->ownerTrackID() == top)
        return;
    // Stops even with auto play off, so the old track doesn't go on under a new card.
    player->stop();
    if (m_appState->settings()->autoPlay() && player->autoPlayArmed())
        startPlayback(top);
}

void SwipeDeckController::autoPlayNextCard(const QString &afterTrackID)
{
    if (m_appState->presenceLock()->deckLockedByiPhone() || !m_appState->settings()->autoPlay()
        || !m_appState->player()->autoPlayArmed() || m_appState->deckQueue()->deckIDs().isEmpty())
        return;
    const QString top = m_appState->deckQueue()->deckIDs().first();
    // After a swipe that left the same track on top, it isn't started again.
    if (top == afterTrackID || m_appState->player()->ownerTrackID() == top)
        return;
    startPlayback(top);
}

// This toggles, so callers first make sure that the track doesn't own the player; otherwise the
// call could pause it.
void SwipeDeckController::startPlayback(const QString &trackID)
{
    if (const std::optional<Track> track = m_appState->trackEdits()->effectiveTrack(trackID))
        m_appState->player()->togglePlayback(*track, m_appState->settings()->autoPlayStartFraction());
}
