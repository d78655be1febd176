#include "SwipeDeckController.h"

#include "AppState.h"
#include "Announcer.h"
#include "ArtworkLoader.h"
#include "EmptyDeck.h"
#include "PlayerController.h"
#include "TrackCoverProvider.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <cmath>

namespace {

QString uuidText(const std::optional<QUuid> &id)
{
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

// What a companion reports is shown as plain text without control characters.
QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.category() != QChar::Other_Control)
            out.append(c);
    return out;
}

QString coverOwner(const SwipeDeckController *controller, const char *what)
{
    return QStringLiteral("%1:%2").arg(quintptr(controller)).arg(QLatin1StringView(what));
}

// The demo card's cover is 76 points; twice that is plenty on any screen.
constexpr int tutorialCoverEdge = 160;

QImage decodeCover(const std::optional<QByteArray> &bytes)
{
    return bytes ? TrackCoverProvider::decode(*bytes, QSize(tutorialCoverEdge, tutorialCoverEdge)) : QImage();
}

} // namespace

SwipeDeckController::SwipeDeckController(QObject *parent) : AppStateClient(parent), m_cards(new DeckCardModel(this))
{
    m_noticeTimer.setSingleShot(true);
    m_noticeTimer.setInterval(noticeTimeout);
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
    for (auto changed : {&SwipeDeckController::showTutorialChanged, &SwipeDeckController::companionChanged,
                         &SwipeDeckController::applyLockChanged})
        connect(this, changed, this, &SwipeDeckController::tutorialVisibleChanged);
    connect(this, &SwipeDeckController::showTutorialChanged, this, &SwipeDeckController::reconsiderTutorialArtwork);
}

SwipeDeckController::~SwipeDeckController()
{
    // The menus read the mirror; a deck that goes away shows no tutorial.
    if (m_appState && m_showTutorial && m_appState->isDeckTutorialShowing())
        m_appState->setIsDeckTutorialShowing(false);
    TrackCoverProvider::release(coverOwner(this, "tutorial"));
    TrackCoverProvider::setShown(coverOwner(this, "deck"), {});
    TrackCoverProvider::setShown(coverOwner(this, "companion"), {});
}

void SwipeDeckController::watchAppState(AppState *state)
{
    m_cards->setAppState(state);
    m_topTrackID = state && !state->deckIDs().isEmpty() ? state->deckIDs().first() : QString();
    if (state) {
        watch(state, &AppState::deckIDsChanged, [this] {
            emit deckChanged();
            emit tutorialTrackChanged();
            const QString top = m_appState->deckIDs().isEmpty() ? QString() : m_appState->deckIDs().first();
            if (top != m_topTrackID) {
                m_topTrackID = top;
                topCardChanged();
            }
            reconsiderTutorialArtwork();
            reconsiderAutoShow();
        });
        watch(state->journal(), &JournalStore::entriesChanged, &SwipeDeckController::tutorialTrackChanged);
        // What the automatic opening of the tutorial depends on.
        for (auto changed : {&AppState::workingCopyChanged, &AppState::isShowingModalSheetChanged,
                             &AppState::isApplyingChanged, &AppState::isUndoingApplyChanged,
                             &AppState::remoteApplyStateChanged})
            watch(state, changed, &SwipeDeckController::reconsiderAutoShow);
        watch(state->snapshotStore(), &SnapshotStore::loadStateChanged, &SwipeDeckController::reconsiderAutoShow);
        watch(state->presenceLock(), &PresenceLock::deckLockedByiPhoneChanged,
              &SwipeDeckController::reconsiderAutoShow);
        watch(state->settings(), &AppSettings::onboardingVersionChanged, &SwipeDeckController::reconsiderAutoShow);
        watch(state->deckRequests(), &DeckRequests::deckTutorialRequestChanged,
              &SwipeDeckController::openTutorialOnRequest);
        watch(state, &AppState::queueIDsChanged, &SwipeDeckController::queueCountChanged);
        watch(state, &AppState::workingCopyChanged, [this] {
            emit startPhaseChanged();
            recountHiddenFiles();
        });
        watch(state->snapshotStore(), &SnapshotStore::loadStateChanged, &SwipeDeckController::startPhaseChanged);
        watch(state->settings(), &AppSettings::showMissingFileTracksChanged, &SwipeDeckController::recountHiddenFiles);
        watch(state, &AppState::liveFilterCriteriaChanged, &SwipeDeckController::emptyDeckChanged);
        watch(state, &AppState::sessionCompletedIDsChanged, &SwipeDeckController::emptyDeckChanged);
        watch(state, &AppState::canUndoChanged, &SwipeDeckController::canUndoChanged);
        watch(state, &AppState::isApplyingChanged, &SwipeDeckController::applyLockChanged);
        watch(state, &AppState::isUndoingApplyChanged, &SwipeDeckController::applyLockChanged);
        watch(state, &AppState::remoteApplyStateChanged, &SwipeDeckController::applyLockChanged);
        watch(state, &AppState::enrichTopCardRequestChanged, &SwipeDeckController::forwardEnrichRequest);
        watch(state, &AppState::previewMyTagsOverrideChanged, &SwipeDeckController::helpChanged);
        watch(state->settings(), &AppSettings::myTagsEnabledChanged, &SwipeDeckController::helpChanged);
        watch(state->settings(), &AppSettings::seekSkipSecondsChanged, &SwipeDeckController::helpChanged);
        watch(state->deckRequests(), &DeckRequests::helpOverlayRequestChanged, &SwipeDeckController::toggleHelpOverlay);
        watch(state->deckRequests(), &DeckRequests::deckNoticeChanged, &SwipeDeckController::noticeDidChange);
        PresenceLock *lock = state->presenceLock();
        watch(lock, &PresenceLock::deckLockedByiPhoneChanged, &SwipeDeckController::refreshCompanion);
        watch(lock, &PresenceLock::companionDeviceKindChanged, &SwipeDeckController::refreshCompanion);
        watch(lock, &PresenceLock::iPhoneDisplayTrackIDChanged, &SwipeDeckController::refreshCompanion);
        watch(state->journal(), &JournalStore::entriesChanged, &SwipeDeckController::refreshCompanion);
        watch(state, &AppState::artworkVersionChanged, &SwipeDeckController::refreshCompanion);
    }
    recountHiddenFiles();
    refreshCompanion();
    noticeDidChange();
    // The view is shown: the mirror follows, the automatic opening runs once.
    if (state && state->isDeckTutorialShowing() != m_showTutorial)
        state->setIsDeckTutorialShowing(m_showTutorial);
    m_lastCanAutoShow = canAutoShowTutorial();
    autoShowTutorialIfNeeded();
    reconsiderTutorialArtwork();
    emit tutorialTrackChanged();
}

void SwipeDeckController::appStateReplaced()
{
    emit startPhaseChanged();
    emit deckChanged();
    emit canUndoChanged();
    emit applyLockChanged();
    emit helpChanged();
}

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
    return m_appState ? int(m_appState->queueIDs().size()) : 0;
}

bool SwipeDeckController::deckEmpty() const
{
    return !m_appState || m_appState->deckIDs().isEmpty();
}

QString SwipeDeckController::swipeCommandID() const
{
    return m_swipeCommand ? m_swipeCommand->id.toString(QUuid::WithoutBraces) : QString();
}

int SwipeDeckController::swipeCommandKind() const
{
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
    if (m_appState && m_appState->isDeckTutorialShowing() != value)
        m_appState->setIsDeckTutorialShowing(value);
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
    if (const auto known = DeckTutorialSteps::fromRawValue(step))
        setTutorialStep(*known);
}

bool SwipeDeckController::isTutorialVisible() const
{
    return m_showTutorial && !lockedByCompanion() && !applyLocked();
}

std::optional<Track> SwipeDeckController::frontTrack() const
{
    if (!m_appState || m_appState->deckIDs().isEmpty())
        return std::nullopt;
    return m_appState->effectiveTrack(m_appState->deckIDs().first());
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

void SwipeDeckController::setTutorialTimer(std::unique_ptr<DeckTimer> timer)
{
    if (!timer)
        return;
    m_tutorialTimer->stop();
    m_tutorialTimer = std::move(timer);
}

bool SwipeDeckController::canAutoShowTutorial() const
{
    if (!m_appState || startPhase() != Deck || m_appState->deckIDs().isEmpty())
        return false;
    if (m_appState->isShowingModalSheet() || m_appState->deckLockedByiPhone() || applyLocked())
        return false;
    // The setup assistant comes first.
    return !shouldOfferOnboarding(m_appState->settings()->onboardingVersion(), true, m_environment);
}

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
    const auto stillWanted = [this] { return canAutoShowTutorial() && !m_tutorialAutoShown && !m_showTutorial; };
    if (!stillWanted())
        return;
    m_tutorialTimer->start(tutorialAutoShowDelay, [this, stillWanted] {
        // The deck, the sheets and the locks may have changed meanwhile.
        if (!stillWanted())
            return;
        if (!shouldAutoShowDeckTutorial(m_appState->settings()->deckTutorialVersion(), m_environment))
            return;
        if (m_appState->windowHasAttachedSheet)
            return;
        m_tutorialAutoShown = true;
        openTutorial();
    });
}

void SwipeDeckController::openTutorial()
{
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
    if (startPhase() != Deck || m_appState->deckLockedByiPhone() || applyLocked())
        return;
    openTutorial();
}

void SwipeDeckController::reconsiderTutorialArtwork()
{
    std::optional<QString> identity;
    if (m_showTutorial && m_appState && !m_appState->deckIDs().isEmpty())
        identity = m_appState->deckIDs().first();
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
    setTutorialArtwork({});
    if (!m_showTutorial)
        return;
    const std::optional<Track> track = frontTrack();
    if (!track)
        return;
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
        if (!watcher->future().isValid() || watcher->future().isCanceled() || watcher->future().resultCount() == 0)
            return;
        // Dropped when another front card (or none) is on top by now.
        if (generation != m_artworkGeneration || !m_showTutorial || m_topTrackID != id)
            return;
        setTutorialArtwork(watcher->result());
    });
    watcher->setFuture(decoded);
}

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

int SwipeDeckController::helpSeekSeconds() const
{
    // Halves away from zero, as the help shows it.
    return m_appState ? int(std::lround(m_appState->settings()->seekSkipSeconds())) : 15;
}

bool SwipeDeckController::helpIncludesMyTags() const
{
    if (!m_appState)
        return true;
    return m_appState->previewMyTagsOverride().value_or(m_appState->settings()->myTagsEnabled());
}

bool SwipeDeckController::lockedByCompanion() const
{
    return m_appState && m_appState->deckLockedByiPhone();
}

QString SwipeDeckController::companionDeviceKind() const
{
    return m_appState ? withoutControls(m_appState->presenceLock()->companionDeviceKind()) : QStringLiteral("iPhone");
}

QString SwipeDeckController::companionTrackTitle() const
{
    return m_companionTrack ? m_companionTrack->title : QString();
}

QString SwipeDeckController::companionTrackArtist() const
{
    if (!m_companionTrack)
        return {};
    return m_companionTrack->artist.value_or(QStringLiteral("Unknown Artist"));
}

QString SwipeDeckController::companionCoverSource() const
{
    return m_companionTrack && m_appState ? TrackCoverProvider::source(*m_companionTrack, m_appState->artworkVersion())
                                       : QString();
}

int SwipeDeckController::changeCount() const
{
    return m_appState ? int(m_appState->journal()->entries().size()) : 0;
}

void SwipeDeckController::refreshCompanion()
{
    m_companionTrack.reset();
    if (m_appState && m_appState->deckLockedByiPhone()) {
        if (const auto &id = m_appState->presenceLock()->iPhoneDisplayTrackID())
            m_companionTrack = m_appState->effectiveTrack(*id);
    }
    TrackCoverProvider::setShown(coverOwner(this, "companion"),
                                 m_companionTrack ? QSet<QString>{m_companionTrack->id} : QSet<QString>{});
    emit companionChanged();
}

std::optional<ApplyLock> SwipeDeckController::applyLock() const
{
    if (!m_appState)
        return std::nullopt;
    const RemoteApplyState &remote = m_appState->remoteApplyState();
    const std::optional<QString> step =
        remote.kind == RemoteApplyState::Kind::running ? std::optional(remote.step) : std::nullopt;
    return ApplyLock::from(m_appState->isUndoingApply(), m_appState->isApplying(), step);
}

QString SwipeDeckController::applyLockTitle() const
{
    const auto lock = applyLock();
    return lock ? lock->title : QString();
}

QString SwipeDeckController::applyLockStep() const
{
    const auto lock = applyLock();
    return lock && lock->step ? *lock->step : QString();
}

bool SwipeDeckController::hasNotice() const
{
    return m_appState && m_appState->deckRequests()->deckNotice().has_value();
}

QString SwipeDeckController::noticeID() const
{
    return hasNotice() ? m_appState->deckRequests()->deckNotice()->id.toString(QUuid::WithoutBraces) : QString();
}

QString SwipeDeckController::noticeText() const
{
    return hasNotice() ? m_appState->deckRequests()->deckNotice()->text : QString();
}

void SwipeDeckController::setNoticeTimeoutMs(int ms)
{
    if (m_noticeTimer.interval() == ms)
        return;
    m_noticeTimer.setInterval(ms);
    emit noticeTimeoutMsChanged();
}

void SwipeDeckController::noticeDidChange()
{
    const auto &notice =
        m_appState ? m_appState->deckRequests()->deckNotice() : std::optional<DeckRequests::DeckNotice>();
    if (!notice) {
        m_timedNoticeID.reset();
        m_noticeTimer.stop();
    } else if (m_timedNoticeID != notice->id) {
        // A new notice: announced once, and a fresh count for it alone.
        m_timedNoticeID = notice->id;
        Announcer::shared().announce(notice->text);
        m_noticeTimer.start();
    }
    emit noticeChanged();
}

void SwipeDeckController::dismissNotice(const QString &id)
{
    if (m_appState)
        m_appState->deckRequests()->dismissDeckNotice(QUuid::fromString(id));
}

bool SwipeDeckController::canUndo() const
{
    return m_appState && m_appState->canUndo();
}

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

QString SwipeDeckController::emptyDeckMessage() const
{
    if (!m_appState)
        return {};
    return EmptyDeck::message(m_hiddenMissingFileCount, !m_appState->liveFilterCriteria().isEmpty(),
                              m_appState->sessionCompletedCount());
}

bool SwipeDeckController::offersShowAnyway() const
{
    return m_hiddenMissingFileCount >= 1;
}

bool SwipeDeckController::offersResetFilters() const
{
    return m_appState && !m_appState->liveFilterCriteria().isEmpty();
}

bool SwipeDeckController::offersResetSession() const
{
    return m_appState && m_appState->sessionCompletedCount() >= 1;
}

DeckKeys::Context SwipeDeckController::keyContext() const
{
    DeckKeys::Context c;
    if (m_appState) {
        c.textInputActive = !m_appState->deckRequests()->activeTextInputSources().isEmpty();
        c.lockedByCompanion = m_appState->deckLockedByiPhone();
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
        m_genreEditRequest = QUuid::createUuid();
        emit requestsChanged();
        break;
    case K::sortOut:
        issueSwipeCommand(SwipeDirection::remove(action.reason));
        break;
    case K::lookUp:
        m_enrichRequest = QUuid::createUuid();
        emit requestsChanged();
        break;
    case K::rating:
        noteOutcomeFailed(m_appState->setRating(action.rating, m_appState->deckIDs().first()).isFailed());
        break;
    case K::color:
        setColorKey(action.colorID);
        break;
    }
    return action.handled();
}

void SwipeDeckController::setColorKey(const QString &colorID)
{
    const QString top = m_appState->deckIDs().first();
    const std::optional<Track> track = m_appState->effectiveTrack(top);
    // The colour the track has already is cleared.
    const std::optional<QString> next = track && track->colorID == colorID ? std::nullopt : std::optional(colorID);
    noteOutcomeFailed(m_appState->setColor(next, top).isFailed());
}

void SwipeDeckController::noteOutcomeFailed(bool failed)
{
    if (failed && m_appState)
        m_appState->deckRequests()->showDeckNotice(saveFailedNotice);
}

void SwipeDeckController::togglePlaybackOfTopCard()
{
    if (deckEmpty())
        return;
    const std::optional<Track> track = m_appState->effectiveTrack(m_appState->deckIDs().first());
    if (!track)
        return;
    const AppSettings *settings = m_appState->settings();
    const double fraction = settings->autoPlay() ? settings->autoPlayStartFraction() : 0;
    PlayerController *player = m_appState->player();
    if (!player->autoPlayArmed())
        player->setAutoPlayArmed(true);
    player->togglePlayback(*track, fraction);
}

SwipeDirection SwipeDeckController::sortOutDirectionForTopCard() const
{
    if (deckEmpty())
        return SwipeDirection::remove(RemovalReason::unwanted);
    return SwipeDirection::remove(
        m_appState->pendingRemovalReason(m_appState->deckIDs().first()).value_or(RemovalReason::unwanted));
}

void SwipeDeckController::issueSortOut(int reason)
{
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

void SwipeDeckController::issue(const AskedSwipe &swipe)
{
    if (deckEmpty())
        return;
    // Every press counts, in the order made: one made while a card leaves, or
    // while earlier ones still wait, goes to the card after theirs.
    m_queuedSwipes.append(swipe);
    if (!m_exitingTrackID && !m_queueDrainPosted)
        issueNextQueued();
}

void SwipeDeckController::issueNextQueued()
{
    m_queueDrainPosted = false;
    if (deckEmpty() || lockedByCompanion() || applyLocked()) {
        m_queuedSwipes.clear();
        return;
    }
    if (m_exitingTrackID || m_queuedSwipes.isEmpty())
        return;
    setSwipeCommand(SwipeCommand::make(resolved(m_queuedSwipes.takeFirst())));
}

SwipeDirection SwipeDeckController::resolved(const AskedSwipe &swipe) const
{
    return swipe.reasonOfItsCard ? sortOutDirectionForTopCard() : swipe.direction;
}

QList<SwipeDirection> SwipeDeckController::queuedSwipes() const
{
    QList<SwipeDirection> out;
    for (const AskedSwipe &swipe : m_queuedSwipes)
        out.append(swipe.direction);
    return out;
}

void SwipeDeckController::markExitStarted(const QString &trackID)
{
    setExitingTrackID(trackID);
}

void SwipeDeckController::commitSwipe(const QString &trackID, int kind, int reason)
{
    SwipeDirection direction = SwipeDirection::advance();
    if (kind == int(SwipeDirection::Kind::skip))
        direction = SwipeDirection::skip();
    else if (kind == int(SwipeDirection::Kind::remove))
        direction = SwipeDirection::remove(reason >= 0 && reason < int(allRemovalReasons.size())
                                               ? allRemovalReasons[reason]
                                               : RemovalReason::unwanted);
    commitSwipe(trackID, direction);
}

void SwipeDeckController::commitSwipe(const QString &trackID, const SwipeDirection &direction)
{
    setSwipeCommand(std::nullopt);
    setExitingTrackID(std::nullopt);
    clearRequests();
    if (m_cancelledExitTrackIDs.remove(trackID)) {
        // An undo brought the track back while it left.
        m_queuedSwipes.clear();
        return;
    }
    if (!m_appState)
        return;
    PlayerController *player = m_appState->player();
    if (player->ownerTrackID() == trackID)
        player->stop();
    switch (direction.kind) {
    case SwipeDirection::Kind::skip:
        m_appState->swipeLater(trackID);
        break;
    case SwipeDirection::Kind::advance:
        noteOutcomeFailed(!m_appState->keep(trackID));
        break;
    case SwipeDirection::Kind::remove:
        noteOutcomeFailed(!m_appState->sortOut(trackID, direction.reason));
        break;
    }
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

void SwipeDeckController::undoLastSwipe()
{
    if (!m_appState)
        return;
    const std::optional<QString> back = m_appState->undoLastSwipe();
    if (!back)
        return;
    clearRequests();
    if (m_exitingTrackID == back)
        m_cancelledExitTrackIDs.insert(*back);
    syncPlaybackWithTopCard();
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
    if (!m_appState || m_appState->deckLockedByiPhone() || m_appState->deckIDs().isEmpty())
        return;
    const QString top = m_appState->deckIDs().first();
    PlayerController *player = m_appState->player();
    if (player->ownerTrackID() == top)
        return;
    player->stop();
    if (m_appState->settings()->autoPlay() && player->autoPlayArmed())
        startPlayback(top);
}

void SwipeDeckController::autoPlayNextCard(const QString &afterTrackID)
{
    if (m_appState->deckLockedByiPhone() || !m_appState->settings()->autoPlay()
        || !m_appState->player()->autoPlayArmed() || m_appState->deckIDs().isEmpty())
        return;
    const QString top = m_appState->deckIDs().first();
    if (top == afterTrackID || m_appState->player()->ownerTrackID() == top)
        return;
    startPlayback(top);
}

void SwipeDeckController::startPlayback(const QString &trackID)
{
    if (const std::optional<Track> track = m_appState->effectiveTrack(trackID))
        m_appState->player()->togglePlayback(*track, m_appState->settings()->autoPlayStartFraction());
}

void SwipeDeckController::forwardEnrichRequest()
{
    if (deckEmpty() || m_appState->deckLockedByiPhone())
        return;
    m_enrichRequest = QUuid::createUuid();
    emit requestsChanged();
}

void SwipeDeckController::closeHelpOverlay()
{
    setShowHelpOverlay(false);
    emit focusRequested();
}

void SwipeDeckController::toggleHelpOverlay()
{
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

void SwipeDeckController::finishTutorial()
{
    setShowTutorial(false);
    if (m_appState)
        m_appState->settings()->setDeckTutorialVersion(1);
    emit focusRequested();
}

void SwipeDeckController::claimDeck()
{
    if (m_appState)
        m_appState->claimDeckOnMac();
    emit focusRequested();
}

void SwipeDeckController::restoreDeckFocus()
{
    if (!m_appState || m_appState->deckRequests()->activeTextInputSources().isEmpty())
        emit focusRequested();
}

void SwipeDeckController::deckFocusGained()
{
    if (m_appState)
        m_appState->deckRequests()->clearTextInputSources();
}

void SwipeDeckController::showMissingFileTracksAnyway()
{
    if (!m_appState)
        return;
    m_appState->settings()->setShowMissingFileTracks(true);
    m_appState->rebuildQueue();
}

void SwipeDeckController::resetFilters()
{
    if (m_appState)
        m_appState->clearFilters();
}

void SwipeDeckController::resetSession()
{
    if (m_appState)
        m_appState->resetSession();
}

void SwipeDeckController::setRating(const QString &trackID, int rating)
{
    if (m_appState)
        noteOutcomeFailed(m_appState->setRating(rating, trackID).isFailed());
}

void SwipeDeckController::requestHelpOverlay()
{
    if (m_appState)
        m_appState->deckRequests()->setHelpOverlayRequest(QUuid::createUuid());
}
