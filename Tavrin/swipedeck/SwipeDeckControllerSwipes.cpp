// Swipe commands, the swipes queued while a card leaves, their commit and undo,
// and the one-shot requests to the front card.
#include "SwipeDeckController.h"

#include "AppState.h"
#include "deck/DeckQueue.h"
#include "deck/PresenceLock.h"
#include "edits/TrackEdits.h"
#include "edits/SwipeController.h"
#include "edits/EditTypes.h"
#include "PlayerController.h"

namespace {

QString uuidText(const std::optional<QUuid> &id)
{
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

} // namespace

QString SwipeDeckController::swipeCommandID() const
{
    return m_swipeCommand ? m_swipeCommand->id.toString(QUuid::WithoutBraces) : QString();
}

int SwipeDeckController::swipeCommandKind() const
{
    // -1 means no command, here and for the reason.
    return m_swipeCommand ? int(m_swipeCommand->direction.kind) : -1;
}

int SwipeDeckController::swipeCommandReason() const
{
    return m_swipeCommand ? int(m_swipeCommand->direction.reason) : -1;
}

QVariantMap SwipeDeckController::swipeCommandValue() const
{
    if (!m_swipeCommand)
        return {};
    return {{QStringLiteral("id"), swipeCommandID()},
            {QStringLiteral("kind"), swipeCommandKind()},
            {QStringLiteral("reason"), swipeCommandReason()}};
}

QString SwipeDeckController::genreEditRequest() const
{
    return uuidText(m_genreEditRequest);
}

QString SwipeDeckController::enrichRequest() const
{
    return uuidText(m_enrichRequest);
}

// Falls back to unwanted when the deck is empty or the front track has no pending reason.
SwipeDirection SwipeDeckController::sortOutDirectionForTopCard() const
{
    if (deckEmpty())
        return SwipeDirection::remove(RemovalReason::unwanted);
    return SwipeDirection::remove(m_appState->trackEdits()
                                      ->pendingRemovalReason(m_appState->deckQueue()->deckIDs().first())
                                      .value_or(RemovalReason::unwanted));
}

void SwipeDeckController::issueSortOut(int reason)
{
    // An index outside the list drops the press, whereas commitSwipe turns a bad reason into
    // unwanted, as its card has already left.
    if (reason < 0 || reason >= int(allRemovalReasons.size()))
        return;
    issueSwipeCommand(SwipeDirection::remove(allRemovalReasons[reason]));
}

void SwipeDeckController::setSwipeCommand(const std::optional<SwipeCommand> &command)
{
    if (m_swipeCommand == command)
        return;
    m_swipeCommand = command;
    emit swipeCommandChanged();
}

void SwipeDeckController::setExitingTrackID(const std::optional<QString> &id)
{
    if (m_exitingTrackID == id)
        return;
    m_exitingTrackID = id;
    emit exitingTrackIDChanged();
}

void SwipeDeckController::clearRequests()
{
    if (!m_genreEditRequest && !m_enrichRequest)
        return;
    m_genreEditRequest.reset();
    m_enrichRequest.reset();
    emit requestsChanged();
}

void SwipeDeckController::issueSwipeCommand(const SwipeDirection &direction)
{
    issue({direction, false});
}

// With nothing leaving, a press goes into the queue and straight out again as the command. If two
// more come after markExitStarted, both wait: the first is issued after the commit, the second
// after the commit of that next card.
void SwipeDeckController::issue(const AskedSwipe &swipe)
{
    if (deckEmpty())
        return;
    // Every press counts, in the order made: one made while a card leaves, or
    // while earlier ones still wait, goes to the card after theirs.
    m_queuedSwipes.append(swipe);
    // A posted drain also holds new presses back, so they can't overtake those already waiting.
    if (!m_exitingTrackID && !m_queueDrainPosted)
        issueNextQueued();
}

void SwipeDeckController::issueNextQueued()
{
    // Cleared before the early returns, or later presses would wait for a drain that has already
    // run.
    m_queueDrainPosted = false;
    // Waiting presses are dropped, not kept, so they don't hit cards once the lock ends or the
    // deck fills again.
    if (deckEmpty() || lockedByCompanion() || applyLocked()) {
        m_queuedSwipes.clear();
        return;
    }
    // If a card is leaving, the queue stays as it is; the commit that ends the exit posts the next
    // drain.
    if (m_exitingTrackID || m_queuedSwipes.isEmpty())
        return;
    // The reason is looked up only now, when the card this swipe is meant for is in front.
    setSwipeCommand(SwipeCommand::make(resolved(m_queuedSwipes.takeFirst())));
}

SwipeDirection SwipeDeckController::resolved(const AskedSwipe &swipe) const
{
    return swipe.reasonOfItsCard ? sortOutDirectionForTopCard() : swipe.direction;
}

QList<SwipeDirection> SwipeDeckController::queuedSwipes() const
{
    QList<SwipeDirection> out;
    // A swipe that takes its card's reason is listed with its placeholder, unwanted, as that card
    // isn't known yet.
    for (const AskedSwipe &swipe : m_queuedSwipes)
        out.append(swipe.direction);
    return out;
}

// From here until commitSwipe new presses only queue up.
void SwipeDeckController::markExitStarted(const QString &trackID)
{
    setExitingTrackID(trackID);
}

void SwipeDeckController::commitSwipe(const QString &trackID, int kind, int reason)
{
    // A kind that is neither skip nor remove counts as keep. Remove with reason -1 becomes
    // unwanted.
    SwipeDirection direction = SwipeDirection::advance();
    if (kind == int(SwipeDirection::Kind::skip))
        direction = SwipeDirection::skip();
    else if (kind == int(SwipeDirection::Kind::remove))
        direction =
            SwipeDirection::remove(reason >= 0 && reason < int(allRemovalReasons.size()) ? allRemovalReasons[reason]
                                                                                         : RemovalReason::unwanted);
    commitSwipe(trackID, direction);
}

void SwipeDeckController::commitSwipe(const QString &trackID, const SwipeDirection &direction)
{
    // The command and the exit are cleared before the undo check, so a cancelled exit also frees
    // the deck for the next press.
    setSwipeCommand(std::nullopt);
    setExitingTrackID(std::nullopt);
    clearRequests();
    // remove() is true only if the ID was in the set and takes it out, so one undo cancels one
    // commit. Nothing is written for the track then.
    if (m_cancelledExitTrackIDs.remove(trackID)) {
        // An undo brought the track back while it left.
        m_queuedSwipes.clear();
        return;
    }
    if (!m_appState)
        return;
    PlayerController *player = m_appState->player();
    // Only the swiped track's own playback is stopped.
    if (player->ownerTrackID() == trackID)
        player->stop();
    switch (direction.kind) {
    case SwipeDirection::Kind::skip:
        m_appState->swipes()->swipeLater(trackID);
        break;
    case SwipeDirection::Kind::advance:
        // keep() and sortOut() return false when they fail, hence the negation.
        noteOutcomeFailed(!m_appState->swipes()->keep(trackID));
        break;
    case SwipeDirection::Kind::remove:
        noteOutcomeFailed(!m_appState->swipes()->sortOut(trackID, direction.reason));
        break;
    }
    // Comes after the swipe is recorded, because it reads the deck to find the next card.
    autoPlayNextCard(trackID);
    if (!m_queuedSwipes.isEmpty() && !m_queueDrainPosted) {
        // After this update, so it reaches the card then on top.
        m_queueDrainPosted = true;
        QMetaObject::invokeMethod(this, &SwipeDeckController::issueNextQueued, Qt::QueuedConnection);
    }
}

void SwipeDeckController::editingEnded()
{
    clearRequests();
    restoreDeckFocus();
}

// Takes back the last recorded swipe; when there is none, requests and playback stay untouched.
void SwipeDeckController::undoLastSwipe()
{
    if (!m_appState)
        return;
    const std::optional<QString> back = m_appState->swipes()->undoLastSwipe();
    if (!back)
        return;
    clearRequests();
    // The track can be on its way out again when the undo returns it. The mark makes the commit at
    // the end of that exit leave it in place.
    if (m_exitingTrackID == back)
        m_cancelledExitTrackIDs.insert(*back);
    // The undo may have changed the front card, so the player must follow it.
    syncPlaybackWithTopCard();
}

void SwipeDeckController::forwardEnrichRequest()
{
    // A request is raised only if there is a front card to take it and the companion doesn't hold
    // the deck.
    if (deckEmpty() || m_appState->presenceLock()->deckLockedByiPhone())
        return;
    m_enrichRequest = QUuid::createUuid();
    emit requestsChanged();
}
