// The help overlay and the tutorial, with the cover of its demo card.
#include "SwipeDeckController.h"

#include "AppState.h"
#include "deck/DeckQueue.h"
#include "deck/LiveFilter.h"
#include "deck/PresenceLock.h"
#include "deck/DeckRequests.h"
#include "edits/TrackEdits.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "ArtworkLoader.h"
#include "SwipeDeckCovers.h"
#include "TrackCoverProvider.h"

#include <QFutureWatcher>
#include <cmath>

namespace {

// The demo card's cover is 76 points; twice that is plenty on any screen.
constexpr int tutorialCoverEdge = 160;

// Missing bytes and a failed decode both end as a null image, so the caller has one case to
// handle.
QImage decodeCover(const std::optional<QByteArray> &bytes)
{
    return bytes ? TrackCoverProvider::decode(*bytes, QSize(tutorialCoverEdge, tutorialCoverEdge)) : QImage();
}

} // namespace

void SwipeDeckController::setShowHelpOverlay(bool value)
{
    if (m_showHelpOverlay == value)
        return;
    m_showHelpOverlay = value;
    emit showHelpOverlayChanged();
}

void SwipeDeckController::setShowTutorial(bool value)
{
    if (m_showTutorial == value)
        return;
    m_showTutorial = value;
    // m_showTutorial is already set here, so if this write leads back into the setter with the
    // same value, the check at the top ends the loop. The comparison also spares a write when the
    // request object started the change.
    if (m_appState && m_appState->deckRequests()->isDeckTutorialShowing() != value)
        m_appState->deckRequests()->setIsDeckTutorialShowing(value);
    emit showTutorialChanged();
}

void SwipeDeckController::setTutorialStep(DeckTutorialStep step)
{
    if (m_tutorialStep == step)
        return;
    m_tutorialStep = step;
    emit tutorialStepChanged();
}

void SwipeDeckController::setTutorialStepValue(int step)
{
    // A number that matches no step is ignored and the current step stays.
    if (const auto known = DeckTutorialSteps::fromRawValue(step))
        setTutorialStep(*known);
}

// A lock only hides the tutorial: m_showTutorial and the step are left alone, so it comes back at
// the same step once the lock is gone.
bool SwipeDeckController::isTutorialVisible() const
{
    return m_showTutorial && !lockedByCompanion() && !applyLocked();
}

std::optional<Track> SwipeDeckController::frontTrack() const
{
    // The empty deck is ruled out first because first() needs at least one element.
    if (!m_appState || m_appState->deckQueue()->deckIDs().isEmpty())
        return std::nullopt;
    return m_appState->trackEdits()->effectiveTrack(m_appState->deckQueue()->deckIDs().first());
}

QString SwipeDeckController::tutorialTitle() const
{
    const auto track = frontTrack();
    return track ? track->title : QString();
}

QString SwipeDeckController::tutorialArtist() const
{
    const auto track = frontTrack();
    return track ? track->artist.value_or(QString()) : QString();
}

// A null timer is refused, which lets the other methods use m_tutorialTimer unchecked. A wait
// under way on the old timer is dropped, not carried over to the new one.
void SwipeDeckController::setTutorialTimer(std::unique_ptr<DeckTimer> timer)
{
    if (!timer)
        return;
    m_tutorialTimer->stop();
    m_tutorialTimer = std::move(timer);
}

bool SwipeDeckController::canAutoShowTutorial() const
{
    // The null check has to stay first, since all later conditions read m_appState.
    if (!m_appState || startPhase() != Deck || m_appState->deckQueue()->deckIDs().isEmpty())
        return false;
    if (m_appState->viewState()->isShowingModalSheet() || m_appState->presenceLock()->deckLockedByiPhone()
        || applyLocked())
        return false;
    // The setup assistant comes first.
    return !shouldOfferOnboarding(m_appState->settings()->onboardingVersion(), true, m_environment);
}

// Acts only when the answer changes. With answers true, true, false the first starts the wait, the
// second leaves it running instead of starting the delay again, and the third stops it.
void SwipeDeckController::reconsiderAutoShow()
{
    const bool can = canAutoShowTutorial();
    if (m_lastCanAutoShow == can)
        return;
    m_lastCanAutoShow = can;
    autoShowTutorialIfNeeded();
}

void SwipeDeckController::autoShowTutorialIfNeeded()
{
    // A new run replaces the one waiting.
    m_tutorialTimer->stop();
    // Asked twice, now and when the delay is over. The tutorial opens by itself at most once per
    // controller, and not while it is already open.
    const auto stillWanted = [this] { return canAutoShowTutorial() && !m_tutorialAutoShown && !m_showTutorial; };
    if (!stillWanted())
        return;
    m_tutorialTimer->start(tutorialAutoShowDelay, [this, stillWanted] {
        // The deck, the sheets and the locks may have changed meanwhile.
        if (!stillWanted())
            return;
        // These two checks come only after the delay. Leaving here keeps m_tutorialAutoShown
        // false, so a later change in canAutoShowTutorial() can start another wait.
        if (!shouldAutoShowDeckTutorial(m_appState->settings()->deckTutorialVersion(), m_environment))
            return;
        if (m_appState->viewState()->windowHasAttachedSheet())
            return;
        m_tutorialAutoShown = true;
        openTutorial();
    });
}

void SwipeDeckController::openTutorial()
{
    // Help closes and the step goes back to keep before the tutorial shows, so a view reacting to
    // showTutorialChanged does not see the step of an earlier run.
    setShowHelpOverlay(false);
    setTutorialStep(DeckTutorialStep::keep);
    setShowTutorial(true);
    emit focusRequested();
}

void SwipeDeckController::openTutorialOnRequest()
{
    // Settings, sheets and an empty deck do not matter here; the locks do.
    if (!m_appState || !m_appState->deckRequests()->deckTutorialRequest())
        return;
    if (startPhase() != Deck || m_appState->presenceLock()->deckLockedByiPhone() || applyLocked())
        return;
    openTutorial();
}

// The identity has three states: no value while the tutorial is hidden, an empty string when it
// shows without a front card, else the front track's ID. Closing and reopening over the same card
// passes through "no value" and therefore loads the cover again.
void SwipeDeckController::reconsiderTutorialArtwork()
{
    std::optional<QString> identity;
    if (m_showTutorial && m_appState && !m_appState->deckQueue()->deckIDs().isEmpty())
        identity = m_appState->deckQueue()->deckIDs().first();
    else if (m_showTutorial)
        identity = QString();
    if (identity == m_artworkIdentity)
        return;
    m_artworkIdentity = identity;
    loadTutorialArtwork();
}

void SwipeDeckController::loadTutorialArtwork()
{
    // Any answer still under way is for another front card now.
    const quint64 generation = ++m_artworkGeneration;
    // The old cover goes at once, so it is not seen beside the next track's title while the new
    // one loads.
    setTutorialArtwork({});
    if (!m_showTutorial)
        return;
    const std::optional<Track> track = frontTrack();
    if (!track)
        return;
    // An artwork source that was set replaces the app's loader. The loader can use m_appState here
    // because frontTrack() gives no track without it.
    const ArtworkSource source = m_artworkSource ? m_artworkSource : [state = m_appState](const Track &t) {
        return state->artworkLoader().artworkData(t);
    };
    // Decoded off the main thread; a big cover must not stall the window.
    QFuture<QImage> decoded = source(*track).then(
        QtFuture::Launch::Async, [](const std::optional<QByteArray> &bytes) { return decodeCover(bytes); });
    // The watcher goes with the deck, so an answer after it is heard by no one.
    auto *watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, id = track->id] {
        watcher->deleteLater();
        // result() needs a result to read; a cancelled or empty future leaves the cover cleared.
        if (!watcher->future().isValid() || watcher->future().isCanceled() || watcher->future().resultCount() == 0)
            return;
        // Dropped when another front card (or none) is on top by now.
        if (generation != m_artworkGeneration || !m_showTutorial || m_topTrackID != id)
            return;
        setTutorialArtwork(watcher->result());
    });
    // Set after the connect, so that a future that has already finished is still reported.
    watcher->setFuture(decoded);
}

// Null after null changes nothing and stays silent. Each real image gets a new URL from hold(),
// even when the track is the same.
void SwipeDeckController::setTutorialArtwork(const QImage &image)
{
    if (image.isNull() && m_tutorialArtwork.isNull())
        return;
    m_tutorialArtwork = image;
    if (image.isNull()) {
        TrackCoverProvider::release(coverOwner(this, "tutorial"));
        m_tutorialArtworkSource.clear();
    } else {
        m_tutorialArtworkSource = TrackCoverProvider::hold(coverOwner(this, "tutorial"), image);
    }
    emit tutorialArtworkChanged();
}

// A setting of 7.5 gives 8. Without an app state the answer is 15.
int SwipeDeckController::helpSeekSeconds() const
{
    // Halves away from zero, as the help shows it.
    return m_appState ? int(std::lround(m_appState->settings()->seekSkipSeconds())) : 15;
}

bool SwipeDeckController::helpIncludesMyTags() const
{
    if (!m_appState)
        return true;
    // A preview override, when there is one, wins over the saved setting.
    return m_appState->liveFilter()->previewMyTagsOverride().value_or(m_appState->settings()->myTagsEnabled());
}

void SwipeDeckController::closeHelpOverlay()
{
    setShowHelpOverlay(false);
    emit focusRequested();
}

void SwipeDeckController::toggleHelpOverlay()
{
    // While the tutorial is open the toggle does nothing, so help cannot be laid over it this way.
    if (m_showTutorial)
        return;
    setShowHelpOverlay(!m_showHelpOverlay);
    emit focusRequested();
}

void SwipeDeckController::advanceTutorial()
{
    if (const auto next = DeckTutorialSteps::next(m_tutorialStep))
        setTutorialStep(*next);
    else
        finishTutorial();
}

// Only this path records the tutorial as seen; hiding it through setShowTutorial(false) alone
// leaves the stored version as it was.
void SwipeDeckController::finishTutorial()
{
    setShowTutorial(false);
    if (m_appState)
        m_appState->settings()->setDeckTutorialVersion(1);
    emit focusRequested();
}

void SwipeDeckController::requestHelpOverlay()
{
    // A fresh UUID differs from the last one, so two requests in a row both count as a change.
    if (m_appState)
        m_appState->deckRequests()->setHelpOverlayRequest(QUuid::createUuid());
}
