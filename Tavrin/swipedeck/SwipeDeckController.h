#pragma once

#include "AppStateClient.h"
#include "ApplyLock.h"
#include "DeckCardModel.h"
#include "DeckKeys.h"
#include "DeckTimer.h"
#include "DeckTutorialStep.h"
#include "FirstRunChecks.h"
#include "SwipeDirection.h"

#include <QByteArray>
#include <QImage>
#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <QtQml/qqmlregistration.h>

struct Track;

// The deck view's own state and rules: the pending swipe command, the swipes
// queued while a card leaves, the commit and undo, the keyboard, the help
// overlay and tutorial flags, the one-shot requests to the front card, the
// notice timer and what the locks and the empty deck show. The view builds
// one each time the deck shows, so everything starts afresh. Main thread.
class SwipeDeckController : public AppStateClient
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(DeckCardModel *cards READ cards CONSTANT)
    Q_PROPERTY(int startPhase READ startPhase NOTIFY startPhaseChanged)
    Q_PROPERTY(bool deckEmpty READ deckEmpty NOTIFY deckChanged)
    // Empty once the queue has been built: before, the deck is only not there yet.
    Q_PROPERTY(bool showsEmptyDeck READ showsEmptyDeck NOTIFY deckChanged)
    Q_PROPERTY(int queueCount READ queueCount NOTIFY queueCountChanged)

    Q_PROPERTY(QString swipeCommandID READ swipeCommandID NOTIFY swipeCommandChanged)
    Q_PROPERTY(int swipeCommandKind READ swipeCommandKind NOTIFY swipeCommandChanged)
    Q_PROPERTY(int swipeCommandReason READ swipeCommandReason NOTIFY swipeCommandChanged)
    // The command as one value ({id, kind, reason}; empty without one), so a
    // card never sees a new id with an old direction.
    Q_PROPERTY(QVariantMap swipeCommandValue READ swipeCommandValue NOTIFY swipeCommandChanged)
    Q_PROPERTY(QString exitingTrackID READ exitingTrackID NOTIFY exitingTrackIDChanged)
    Q_PROPERTY(QString genreEditRequest READ genreEditRequest NOTIFY requestsChanged)
    Q_PROPERTY(QString enrichRequest READ enrichRequest NOTIFY requestsChanged)

    Q_PROPERTY(bool showHelpOverlay READ showHelpOverlay WRITE setShowHelpOverlay NOTIFY showHelpOverlayChanged)
    Q_PROPERTY(bool showTutorial READ showTutorial WRITE setShowTutorial NOTIFY showTutorialChanged)
    Q_PROPERTY(int tutorialStep READ tutorialStep WRITE setTutorialStepValue NOTIFY tutorialStepChanged)
    // The tutorial is open and no lock hides it.
    Q_PROPERTY(bool isTutorialVisible READ isTutorialVisible NOTIFY tutorialVisibleChanged)
    // The front card as the tutorial's demo card shows it; empty without one.
    Q_PROPERTY(QString tutorialTitle READ tutorialTitle NOTIFY tutorialTrackChanged)
    Q_PROPERTY(QString tutorialArtist READ tutorialArtist NOTIFY tutorialTrackChanged)
    Q_PROPERTY(QString tutorialArtworkSource READ tutorialArtworkSource NOTIFY tutorialArtworkChanged)
    Q_PROPERTY(int helpSeekSeconds READ helpSeekSeconds NOTIFY helpChanged)
    Q_PROPERTY(bool helpIncludesMyTags READ helpIncludesMyTags NOTIFY helpChanged)

    Q_PROPERTY(bool lockedByCompanion READ lockedByCompanion NOTIFY companionChanged)
    Q_PROPERTY(QString companionDeviceKind READ companionDeviceKind NOTIFY companionChanged)
    Q_PROPERTY(bool hasCompanionTrack READ hasCompanionTrack NOTIFY companionChanged)
    Q_PROPERTY(QString companionTrackTitle READ companionTrackTitle NOTIFY companionChanged)
    Q_PROPERTY(QString companionTrackArtist READ companionTrackArtist NOTIFY companionChanged)
    Q_PROPERTY(QString companionCoverSource READ companionCoverSource NOTIFY companionChanged)
    Q_PROPERTY(int changeCount READ changeCount NOTIFY companionChanged)

    Q_PROPERTY(bool applyLocked READ applyLocked NOTIFY applyLockChanged)
    Q_PROPERTY(QString applyLockTitle READ applyLockTitle NOTIFY applyLockChanged)
    Q_PROPERTY(QString applyLockStep READ applyLockStep NOTIFY applyLockChanged)

    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeID READ noticeID NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(int noticeTimeoutMs READ noticeTimeoutMs WRITE setNoticeTimeoutMs NOTIFY noticeTimeoutMsChanged)
    Q_PROPERTY(bool noticeOnScreen READ noticeOnScreen WRITE setNoticeOnScreen NOTIFY noticeOnScreenChanged)

    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)

    Q_PROPERTY(int hiddenMissingFileCount READ hiddenMissingFileCount NOTIFY emptyDeckChanged)
    Q_PROPERTY(QString emptyDeckMessage READ emptyDeckMessage NOTIFY emptyDeckChanged)
    Q_PROPERTY(bool offersShowAnyway READ offersShowAnyway NOTIFY emptyDeckChanged)
    Q_PROPERTY(bool offersResetFilters READ offersResetFilters NOTIFY emptyDeckChanged)
    Q_PROPERTY(bool offersResetSession READ offersResetSession NOTIFY emptyDeckChanged)

public:
    enum StartPhase { Loading, Welcome, Deck };
    Q_ENUM(StartPhase)
    // How long a notice of up to noticeTimeoutCharacters stays on screen; a
    // longer one stays longer in proportion.
    static constexpr int noticeTimeout = 7000;
    static constexpr int noticeTimeoutCharacters = 100;
    // The first deck waits this long before the tutorial opens by itself.
    static constexpr std::chrono::milliseconds tutorialAutoShowDelay{800};
    // The cover bytes of a track for the tutorial (the artwork loader's by default).
    using ArtworkSource = std::function<QFuture<std::optional<QByteArray>>(const Track &)>;
    static inline const QString saveFailedNotice =
        QStringLiteral("Couldn't save the change. Check disk space and write access for the Change List.");

    explicit SwipeDeckController(QObject *parent = nullptr);
    ~SwipeDeckController() override;

    [[nodiscard]] DeckCardModel *cards() const { return m_cards; }
    [[nodiscard]] int startPhase() const;
    [[nodiscard]] bool deckEmpty() const;
    [[nodiscard]] bool showsEmptyDeck() const;
    // Tracks left in the queue; the view never copies the queue itself.
    [[nodiscard]] int queueCount() const;

    [[nodiscard]] const std::optional<SwipeCommand> &swipeCommand() const { return m_swipeCommand; }
    [[nodiscard]] QString swipeCommandID() const;
    [[nodiscard]] int swipeCommandKind() const;
    [[nodiscard]] int swipeCommandReason() const;
    [[nodiscard]] QVariantMap swipeCommandValue() const;
    // The presses made while a card leaves, oldest first, each for its own card.
    [[nodiscard]] QList<SwipeDirection> queuedSwipes() const;
    [[nodiscard]] QString exitingTrackID() const { return m_exitingTrackID.value_or(QString()); }
    [[nodiscard]] const QSet<QString> &cancelledExitTrackIDs() const { return m_cancelledExitTrackIDs; }
    [[nodiscard]] QString genreEditRequest() const;
    [[nodiscard]] QString enrichRequest() const;

    [[nodiscard]] bool showHelpOverlay() const { return m_showHelpOverlay; }
    void setShowHelpOverlay(bool value);
    [[nodiscard]] bool showTutorial() const { return m_showTutorial; }
    void setShowTutorial(bool value);
    [[nodiscard]] int tutorialStep() const { return DeckTutorialSteps::rawValue(m_tutorialStep); }
    // The tutorial's Back and Next buttons; a raw value outside 1 to 5 does nothing.
    void setTutorialStepValue(int step);
    [[nodiscard]] bool isTutorialVisible() const;
    [[nodiscard]] bool tutorialAutoShown() const { return m_tutorialAutoShown; }
    [[nodiscard]] QString tutorialTitle() const;
    [[nodiscard]] QString tutorialArtist() const;
    [[nodiscard]] QString tutorialArtworkSource() const { return m_tutorialArtworkSource; }
    [[nodiscard]] const QImage &tutorialArtwork() const { return m_tutorialArtwork; }
    // The deck may open the tutorial by itself now (phase, cards, no sheet,
    // no lock, the setup assistant dealt with).
    [[nodiscard]] bool canAutoShowTutorial() const;

    // What the automatic opening reads and waits on; tests put in their own.
    // Set before the main model.
    void setEnvironment(Environment environment) { m_environment = std::move(environment); }
    void setTutorialTimer(std::unique_ptr<DeckTimer> timer);
    void setArtworkSource(ArtworkSource source) { m_artworkSource = std::move(source); }
    [[nodiscard]] bool isTutorialWaitActive() const { return m_tutorialTimer->isActive(); }
    [[nodiscard]] int helpSeekSeconds() const;
    [[nodiscard]] bool helpIncludesMyTags() const;

    [[nodiscard]] bool lockedByCompanion() const;
    [[nodiscard]] QString companionDeviceKind() const;
    [[nodiscard]] bool hasCompanionTrack() const { return m_companionTrack.has_value(); }
    [[nodiscard]] QString companionTrackTitle() const;
    [[nodiscard]] QString companionTrackArtist() const;
    [[nodiscard]] QString companionCoverSource() const;
    [[nodiscard]] int changeCount() const;

    [[nodiscard]] std::optional<ApplyLock> applyLock() const;
    [[nodiscard]] bool applyLocked() const { return applyLock().has_value(); }
    [[nodiscard]] QString applyLockTitle() const;
    [[nodiscard]] QString applyLockStep() const;

    [[nodiscard]] bool hasNotice() const;
    [[nodiscard]] QString noticeID() const;
    [[nodiscard]] QString noticeText() const;
    [[nodiscard]] int noticeTimeoutMs() const { return m_noticeTimeoutMs; }
    void setNoticeTimeoutMs(int ms);
    // The view tells whether the notice can be seen: its count runs only
    // then, and starts afresh each time it comes back.
    [[nodiscard]] bool noticeOnScreen() const { return m_noticeOnScreen; }
    void setNoticeOnScreen(bool onScreen);
    [[nodiscard]] QTimer &noticeTimer() { return m_noticeTimer; }

    [[nodiscard]] bool canUndo() const;

    [[nodiscard]] int hiddenMissingFileCount() const { return m_hiddenMissingFileCount; }
    [[nodiscard]] QString emptyDeckMessage() const;
    [[nodiscard]] bool offersShowAnyway() const;
    [[nodiscard]] bool offersResetFilters() const;
    [[nodiscard]] bool offersResetSession() const;

    // Keyboard: true when the press was handled.
    Q_INVOKABLE bool handleKey(int key, const QString &text, int modifiers, bool autoRepeat);
    bool handleKeyPress(const DeckKeys::Press &press);
    [[nodiscard]] DeckKeys::Context keyContext() const;

    // Swipes.
    void issueSwipeCommand(const SwipeDirection &direction);
    Q_INVOKABLE void issueKeep() { issueSwipeCommand(SwipeDirection::advance()); }
    Q_INVOKABLE void issueLater() { issueSwipeCommand(SwipeDirection::skip()); }
    Q_INVOKABLE void issueSortOutTop() { issue({SwipeDirection::remove(RemovalReason::unwanted), true}); }
    Q_INVOKABLE void issueSortOut(int reason);
    [[nodiscard]] SwipeDirection sortOutDirectionForTopCard() const;
    Q_INVOKABLE void markExitStarted(const QString &trackID);
    void commitSwipe(const QString &trackID, const SwipeDirection &direction);
    Q_INVOKABLE void commitSwipe(const QString &trackID, int kind, int reason);
    Q_INVOKABLE void editingEnded();
    Q_INVOKABLE void undoLastSwipe();

    // Overlays, locks, notice.
    Q_INVOKABLE void closeHelpOverlay();
    Q_INVOKABLE void toggleHelpOverlay();
    Q_INVOKABLE void advanceTutorial();
    Q_INVOKABLE void finishTutorial();
    Q_INVOKABLE void claimDeck();
    Q_INVOKABLE void dismissNotice(const QString &id);
    Q_INVOKABLE void restoreDeckFocus();
    // The deck got the keyboard: a text field that lost it without telling cannot keep the keys off.
    Q_INVOKABLE void deckFocusGained();
    Q_INVOKABLE void togglePlaybackOfTopCard();
    // The rating row of a card; a failed write shows the notice.
    Q_INVOKABLE void setRating(const QString &trackID, int rating);
    // The menu's "Keyboard Shortcuts", handed on by the main window.
    Q_INVOKABLE void requestHelpOverlay();

    // Empty deck actions.
    Q_INVOKABLE void showMissingFileTracksAnyway();
    Q_INVOKABLE void resetFilters();
    Q_INVOKABLE void resetSession();

signals:
    void startPhaseChanged();
    void deckChanged();
    void queueCountChanged();
    void swipeCommandChanged();
    void exitingTrackIDChanged();
    void requestsChanged();
    void showHelpOverlayChanged();
    void showTutorialChanged();
    void tutorialStepChanged();
    void tutorialVisibleChanged();
    void tutorialTrackChanged();
    void tutorialArtworkChanged();
    void helpChanged();
    void companionChanged();
    void applyLockChanged();
    void noticeChanged();
    void noticeTimeoutMsChanged();
    void noticeOnScreenChanged();
    void canUndoChanged();
    void emptyDeckChanged();
    // The deck should take the keyboard.
    void focusRequested();

protected:
    void watchAppState(AppState *state) override;
    void appStateReplaced() override;

private:
    // A swipe asked for; a Sort Out by the left arrow takes the pending reason
    // of the card it reaches, which may not be the front card yet.
    struct AskedSwipe {
        SwipeDirection direction;
        bool reasonOfItsCard = false;
    };
    void issue(const AskedSwipe &swipe);
    void issueNextQueued();
    [[nodiscard]] SwipeDirection resolved(const AskedSwipe &swipe) const;
    void setSwipeCommand(const std::optional<SwipeCommand> &command);
    void setExitingTrackID(const std::optional<QString> &id);
    void clearRequests();
    void setTutorialStep(DeckTutorialStep step);
    void openTutorial();
    void openTutorialOnRequest();
    // Runs the automatic opening again when its eligibility changed.
    void reconsiderAutoShow();
    void autoShowTutorialIfNeeded();
    // Runs the cover task again when the tutorial's front card changed.
    void reconsiderTutorialArtwork();
    void loadTutorialArtwork();
    void setTutorialArtwork(const QImage &image);
    [[nodiscard]] std::optional<Track> frontTrack() const;
    void topCardChanged();
    void syncPlaybackWithTopCard();
    void autoPlayNextCard(const QString &afterTrackID);
    void startPlayback(const QString &trackID);
    void forwardEnrichRequest();
    void setColorKey(const QString &colorID);
    void noteOutcomeFailed(bool failed);
    void refreshCompanion();
    void recountHiddenFiles();
    void noticeDidChange();
    void startNoticeCount();

    DeckCardModel *m_cards = nullptr;
    std::optional<SwipeCommand> m_swipeCommand;
    QList<AskedSwipe> m_queuedSwipes;
    // The next queued swipe is issued after the current update.
    bool m_queueDrainPosted = false;
    std::optional<QString> m_exitingTrackID;
    QSet<QString> m_cancelledExitTrackIDs;
    bool m_showHelpOverlay = false;
    bool m_showTutorial = false;
    DeckTutorialStep m_tutorialStep = DeckTutorialStep::keep;
    bool m_tutorialAutoShown = false;
    std::optional<bool> m_lastCanAutoShow;
    Environment m_environment = processEnvironment();
    std::unique_ptr<DeckTimer> m_tutorialTimer = DeckTimer::makeDefault();
    ArtworkSource m_artworkSource;
    // The front card the cover task runs for (none while the tutorial is closed).
    std::optional<QString> m_artworkIdentity;
    quint64 m_artworkGeneration = 0;
    QImage m_tutorialArtwork;
    QString m_tutorialArtworkSource;
    std::optional<QUuid> m_genreEditRequest;
    std::optional<QUuid> m_enrichRequest;
    QString m_topTrackID;
    // The deck changed since the model came: its queue has been built.
    bool m_deckSeen = false;
    std::optional<Track> m_companionTrack;
    int m_hiddenMissingFileCount = 0;
    QTimer m_noticeTimer;
    int m_noticeTimeoutMs = noticeTimeout;
    bool m_noticeOnScreen = false;
    std::optional<QUuid> m_timedNoticeID;
};
