/*
 * Stands between the deck's view and AppState: its signals tell the view when to read again, its
 * getters compute from the current state, and its actions pass requests on to the queue, filter,
 * settings and edits. watchAppState() wires a state's signals to handlers here and then runs
 * several of them once to catch up. Few values are kept locally, chiefly the top track, whether a
 * deck was ever seen, and the count of hidden files. The getters and actions tolerate having no
 * state.
 */
#include "SwipeDeckController.h"

#include "AppState.h"
#include "deck/DeckQueue.h"
#include "deck/LiveFilter.h"
#include "deck/PresenceLock.h"
#include "deck/DeckRequests.h"
#include "edits/TrackEdits.h"
#include "apply/ApplyCoordinator.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "StartupPhases.h"
#include "EmptyDeck.h"
#include "SwipeDeckCovers.h"
#include "TrackCoverProvider.h"

#include <QFileInfo>

SwipeDeckController::SwipeDeckController(QObject *parent) : AppStateClient(parent), m_cards(new DeckCardModel(this))
{
    // The timeout dismisses the notice by its stored id, and does nothing when the id or the state
    // is gone.
    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, this, [this] {
        if (m_appState && m_timedNoticeID)
            m_appState->deckRequests()->dismissDeckNotice(*m_timedNoticeID);
    });
    // The covers still wanted are those of the cards on the deck, known
    // before their rows (and delegates, and cover requests) exist; told
    // afterwards, the decode of a new card could find it not shown and draw
    // it blank.
    connect(m_cards, &DeckCardModel::idsAboutToChange, this, [this](const QStringList &ids) {
        TrackCoverProvider::setShown(coverOwner(this, "deck"), QSet<QString>(ids.cbegin(), ids.cend()));
    });
    // Whether the tutorial is visible is announced again whenever one of these three changes, so
    // code that changes them need not emit tutorialVisibleChanged itself.
    for (auto changed : {&SwipeDeckController::showTutorialChanged, &SwipeDeckController::companionChanged,
                         &SwipeDeckController::applyLockChanged})
        connect(this, changed, this, &SwipeDeckController::tutorialVisibleChanged);
    connect(this, &SwipeDeckController::showTutorialChanged, this, &SwipeDeckController::reconsiderTutorialArtwork);
}

SwipeDeckController::~SwipeDeckController()
{
    // The menus read the mirror; a deck that goes away shows no tutorial.
    if (m_appState && m_showTutorial && m_appState->deckRequests()->isDeckTutorialShowing())
        m_appState->deckRequests()->setIsDeckTutorialShowing(false);
    // The provider's registrations are static and keyed by owner, so they don't end with this
    // object. All three owners used by the controller are given back here.
    TrackCoverProvider::release(coverOwner(this, "tutorial"));
    TrackCoverProvider::setShown(coverOwner(this, "deck"), {});
    TrackCoverProvider::setShown(coverOwner(this, "companion"), {});
}

// Takes a null state too: the connections are skipped, but the resets and the catch-up calls at
// the end still run, so nothing of the previous state lingers.
void SwipeDeckController::watchAppState(AppState *state)
{
    m_cards->setAppState(state);
    // Starts afresh with each state, true at once if the deck already has cards. Afterwards the
    // first change of the deck ids sets it, and it stays set when the deck runs empty.
    m_deckSeen = state && !state->deckQueue()->deckIDs().isEmpty();
    // Seeded before the connections, so the first change that leaves the same card in front
    // doesn't count as a new top card.
    m_topTrackID =
        state && !state->deckQueue()->deckIDs().isEmpty() ? state->deckQueue()->deckIDs().first() : QString();
    if (state) {
        // m_deckSeen is set before deckChanged goes out, because showsEmptyDeck() reads it when
        // the view asks again.
        watch(state->deckQueue(), &DeckQueue::deckIDsChanged, [this] {
            m_deckSeen = true;
            emit deckChanged();
            emit tutorialTrackChanged();
            const QString top =
                m_appState->deckQueue()->deckIDs().isEmpty() ? QString() : m_appState->deckQueue()->deckIDs().first();
            // Going from A, B, C to A, C leaves the top alone; going on to C calls
            // topCardChanged(). The new id is stored first, so that call already finds it.
            if (top != m_topTrackID) {
                m_topTrackID = top;
                topCardChanged();
            }
            reconsiderTutorialArtwork();
            reconsiderAutoShow();
        });
        watch(state->journal(), &JournalStore::entriesChanged, &SwipeDeckController::tutorialTrackChanged);
        // What the automatic opening of the tutorial depends on.
        watch(state, &AppState::workingCopyChanged, &SwipeDeckController::reconsiderAutoShow);
        watch(state->viewState(), &AppViewState::isShowingModalSheetChanged, &SwipeDeckController::reconsiderAutoShow);
        for (auto changed : {&ApplyCoordinator::isApplyingChanged, &ApplyCoordinator::isUndoingApplyChanged,
                             &ApplyCoordinator::remoteApplyStateChanged})
            watch(state->applyCoordinator(), changed, &SwipeDeckController::reconsiderAutoShow);
        watch(state->snapshotStore(), &SnapshotStore::loadStateChanged, &SwipeDeckController::reconsiderAutoShow);
        watch(state->presenceLock(), &PresenceLock::deckLockedByiPhoneChanged,
              &SwipeDeckController::reconsiderAutoShow);
        watch(state->settings(), &AppSettings::onboardingVersionChanged, &SwipeDeckController::reconsiderAutoShow);
        watch(state->deckRequests(), &DeckRequests::deckTutorialRequestChanged,
              &SwipeDeckController::openTutorialOnRequest);
        watch(state->deckQueue(), &DeckQueue::queueIDsChanged, &SwipeDeckController::queueCountChanged);
        // showsEmptyDeck() depends on the firstQueue phase, which can be reached without the deck
        // ids changing. Without this line an empty first queue could leave the view with nothing
        // to show.
        watch(state->startupPhases(), &StartupPhases::phaseReached, &SwipeDeckController::deckChanged);
        // A new working copy can turn the start phase to Deck, and the tracks counted as hidden
        // may differ with it.
        watch(state, &AppState::workingCopyChanged, [this] {
            emit startPhaseChanged();
            recountHiddenFiles();
        });
        watch(state->snapshotStore(), &SnapshotStore::loadStateChanged, &SwipeDeckController::startPhaseChanged);
        watch(state->settings(), &AppSettings::showMissingFileTracksChanged, &SwipeDeckController::recountHiddenFiles);
        // Filters and completed tracks alter the message and the offers but not the missing-file
        // count, so a signal is enough here, without a recount.
        watch(state->liveFilter(), &LiveFilter::liveFilterCriteriaChanged, &SwipeDeckController::emptyDeckChanged);
        watch(state->deckQueue(), &DeckQueue::sessionCompletedIDsChanged, &SwipeDeckController::emptyDeckChanged);
        watch(state, &AppState::canUndoChanged, &SwipeDeckController::canUndoChanged);
        watch(state->applyCoordinator(), &ApplyCoordinator::isApplyingChanged, &SwipeDeckController::applyLockChanged);
        watch(state->applyCoordinator(), &ApplyCoordinator::isUndoingApplyChanged,
              &SwipeDeckController::applyLockChanged);
        watch(state->applyCoordinator(), &ApplyCoordinator::remoteApplyStateChanged,
              &SwipeDeckController::applyLockChanged);
        watch(state->viewState(), &AppViewState::enrichTopCardRequestChanged,
              &SwipeDeckController::forwardEnrichRequest);
        watch(state->liveFilter(), &LiveFilter::previewMyTagsOverrideChanged, &SwipeDeckController::helpChanged);
        watch(state->settings(), &AppSettings::myTagsEnabledChanged, &SwipeDeckController::helpChanged);
        watch(state->settings(), &AppSettings::seekSkipSecondsChanged, &SwipeDeckController::helpChanged);
        watch(state->deckRequests(), &DeckRequests::helpOverlayRequestChanged, &SwipeDeckController::toggleHelpOverlay);
        watch(state->deckRequests(), &DeckRequests::deckNoticeChanged, &SwipeDeckController::noticeDidChange);
        PresenceLock *lock = state->presenceLock();
        watch(lock, &PresenceLock::deckLockedByiPhoneChanged, &SwipeDeckController::refreshCompanion);
        watch(lock, &PresenceLock::companionDeviceKindChanged, &SwipeDeckController::refreshCompanion);
        watch(lock, &PresenceLock::iPhoneDisplayTrackIDChanged, &SwipeDeckController::refreshCompanion);
        watch(state->journal(), &JournalStore::entriesChanged, &SwipeDeckController::refreshCompanion);
        watch(state->applyCoordinator(), &ApplyCoordinator::unsettledRunChanged,
              &SwipeDeckController::refreshCompanion);
        watch(state, &AppState::artworkVersionChanged, &SwipeDeckController::refreshCompanion);
    }
    // Signals report later changes only, so the values the new state already holds are fetched by
    // calling the handlers directly.
    recountHiddenFiles();
    refreshCompanion();
    noticeDidChange();
    // The view is shown: the mirror follows, the automatic opening runs once.
    if (state && state->deckRequests()->isDeckTutorialShowing() != m_showTutorial)
        state->deckRequests()->setIsDeckTutorialShowing(m_showTutorial);
    // Records the present answer before the direct attempt on the next line, so later
    // reconsiderations have a starting value to compare with.
    m_lastCanAutoShow = canAutoShowTutorial();
    autoShowTutorialIfNeeded();
    reconsiderTutorialArtwork();
    emit tutorialTrackChanged();
}

// Announces the values that are read straight from the state: swapping the state changes them
// without any of the watched signals firing.
void SwipeDeckController::appStateReplaced()
{
    emit startPhaseChanged();
    emit deckChanged();
    emit canUndoChanged();
    emit applyLockChanged();
    emit helpChanged();
}

// The order of the tests matters. A working copy shows the deck even if the last load failed; a
// failed load shows Welcome even though snapshot.json may exist. With neither, the file decides:
// present means a load can still be expected, absent means a first start.
int SwipeDeckController::startPhase() const
{
    if (!m_appState)
        return Loading;
    if (m_appState->hasWorkingCopy())
        return Deck;
    if (m_appState->snapshotStore()->loadStateKind() == SnapshotStore::LoadStateKind::failed)
        return Welcome;
    return QFileInfo::exists(m_appState->dataFolder() + QStringLiteral("/snapshot.json")) ? Loading : Welcome;
}

int SwipeDeckController::queueCount() const
{
    return m_appState ? int(m_appState->deckQueue()->queueIDs().size()) : 0;
}

bool SwipeDeckController::deckEmpty() const
{
    return !m_appState || m_appState->deckQueue()->deckIDs().isEmpty();
}

// An empty deck is not reported as empty until cards have been seen or the first queue is built;
// before that, having no cards just means that startup is still under way.
bool SwipeDeckController::showsEmptyDeck() const
{
    return deckEmpty() && m_appState
           && (m_deckSeen || m_appState->startupPhases()->reached(StartupPhases::Phase::firstQueue));
}

bool SwipeDeckController::canUndo() const
{
    return m_appState && m_appState->canUndo();
}

// The count walks all tracks of the snapshot, so it is cached here and the getters read the cached
// number. Without a state or a snapshot it is 0. The signal goes out even if the number is
// unchanged, since the state behind the message may have been swapped.
void SwipeDeckController::recountHiddenFiles()
{
    int count = 0;
    if (m_appState) {
        if (const auto snapshot = m_appState->snapshotStore()->snapshot())
            count =
                EmptyDeck::hiddenMissingFileCount(snapshot->tracks, m_appState->settings()->showMissingFileTracks());
    }
    m_hiddenMissingFileCount = count;
    emit emptyDeckChanged();
}

// Put together anew on each read from the cached count and the live filter and session, so each
// change of those must lead to emptyDeckChanged.
QString SwipeDeckController::emptyDeckMessage() const
{
    if (!m_appState)
        return {};
    return EmptyDeck::message(m_hiddenMissingFileCount, !m_appState->liveFilter()->liveFilterCriteria().isEmpty(),
                              int(m_appState->deckQueue()->sessionCompletedIDs().size()));
}

// This and the next two getters apply the same thresholds as EmptyDeck::actions(); a change to one
// has to be made in the other as well.
bool SwipeDeckController::offersShowAnyway() const
{
    return m_hiddenMissingFileCount >= 1;
}

bool SwipeDeckController::offersResetFilters() const
{
    return m_appState && !m_appState->liveFilter()->liveFilterCriteria().isEmpty();
}

bool SwipeDeckController::offersResetSession() const
{
    return m_appState && int(m_appState->deckQueue()->sessionCompletedIDs().size()) >= 1;
}

// Success does nothing: a notice already on show is not taken down by a later edit that works.
void SwipeDeckController::noteOutcomeFailed(bool failed)
{
    if (failed && m_appState)
        m_appState->deckRequests()->showDeckNotice(saveFailedNotice);
}

void SwipeDeckController::claimDeck()
{
    if (m_appState)
        m_appState->presenceLock()->claimDeckOnMac();
    // Focus is requested even without a state; only the claim needs one.
    emit focusRequested();
}

// Unlike claimDeck(), this yields to typing: while a text input source is registered no focus is
// requested, so the keys stay with the field.
void SwipeDeckController::restoreDeckFocus()
{
    if (!m_appState || m_appState->deckRequests()->activeTextInputSources().isEmpty())
        emit focusRequested();
}

// Once the deck has the keys, no field can be typing, so sources left registered are dropped.
// Otherwise a stale one would keep restoreDeckFocus() from asking for focus.
void SwipeDeckController::deckFocusGained()
{
    if (m_appState)
        m_appState->deckRequests()->clearTextInputSources();
}

void SwipeDeckController::showMissingFileTracksAnyway()
{
    if (!m_appState)
        return;
    // The setting is written before the rebuild, so the queue is built with the new value in
    // place. Its change signal also runs recountHiddenFiles(), which then counts 0 and withdraws
    // the offer.
    m_appState->settings()->setShowMissingFileTracks(true);
    m_appState->deckQueue()->rebuildQueue();
}

// Nothing is emitted here: the filter's own change signal comes back through the watch as
// emptyDeckChanged. resetSession() relies on the completed ids in the same way.
void SwipeDeckController::resetFilters()
{
    if (m_appState)
        m_appState->liveFilter()->clearFilters();
}

void SwipeDeckController::resetSession()
{
    if (m_appState)
        m_appState->deckQueue()->resetSession();
}

void SwipeDeckController::setRating(const QString &trackID, int rating)
{
    // The argument order flips on the way: the view gives the track first, TrackEdits takes the
    // rating first. A failed outcome ends as the save-failed notice.
    if (m_appState)
        noteOutcomeFailed(m_appState->trackEdits()->setRating(rating, trackID).isFailed());
}
