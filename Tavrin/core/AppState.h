#pragma once

#include "AppSettings.h"
#include "BridgeClient.h"
#include "DoneStore.h"
#include "JournalStore.h"
#include "Log.h"
#include "RekordboxMonitor.h"
#include "updater/AppUpdater.h"
#include "SnapshotStore.h"
#include "StartupPhases.h"

#include "card/PlayerController.h"

#include "apply/ApplyCoordinator.h"
#include "apply/ApplyResult.h"
#include "apply/EntryFates.h"
#include "apply/CompanionApply.h"
#include "apply/PendingChanges.h"
#include "apply/UndoLastApply.h"
#include "ambient/TopCardAmbient.h"

#include "deck/DeckQueue.h"
#include "deck/DeckRequests.h"
#include "deck/DeckSources.h"
#include "deck/LibraryLookups.h"
#include "deck/LiveFilter.h"
#include "deck/PresenceLock.h"
#include "edits/CompanionEdits.h"
#include "edits/EditDeck.h"
#include "edits/EditTypes.h"
#include "edits/MyTagLibraryEdits.h"
#include "edits/OnlineMatchApplier.h"
#include "edits/SwipeController.h"
#include "edits/TrackEdits.h"

#include "health/HealthAction.h"
#include "health/HealthReport.h"
#include "mainwindow/SessionProgressModel.h"
#include "model/EnrichmentResult.h"
#include "model/FilterCombinator.h"
#include "model/FilterCriterion.h"
#include "model/QueueSort.h"
#include "mytag/TagCategoryOverlay.h"
#include "TagSuggesterJob.h"
#include "onboarding/OnboardingPlanner.h"
#include "onboarding/OnboardingStep.h"
#include "onboarding/StyleTagProposal.h"

#include <QDateTime>
#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class AmbientPaletteCache;
class AppDefaults;
class QTimer;
class CompanionServer;
class FeedbackService;
class HealthReportJob;
struct CompanionMediaSources;
class EnrichmentService;
class AnlzLoader;
class ArtworkLoader;
class RelayManager;
class RunningApplicationSource;
class TelemetryService;


// The refresh of the working copy failed after the bridge ran; the text is the user's sentence.
struct RefreshError {
    enum class Kind { snapshotLoadFailed };
    Kind kind = Kind::snapshotLoadFailed;
    QString text;

    [[nodiscard]] static RefreshError snapshotLoadFailed(const QString &text) { return {Kind::snapshotLoadFailed, text}; }
    [[nodiscard]] QString errorDescription() const { return text; }
    bool operator==(const RefreshError &) const = default;
};

// The one main model: owns every store and service for the life of the
// process, holds the state the views render and offers the user's actions.
// Main thread only. Operations that wait for the bridge or a decode take a
// completion called later on the main thread (never when the model is gone).
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString instanceID READ instanceID CONSTANT)
    Q_PROPERTY(AppSettings *settings READ settings CONSTANT)
    Q_PROPERTY(AppUpdater *updateChecker READ updateChecker CONSTANT)
    Q_PROPERTY(SnapshotStore *snapshotStore READ snapshotStore CONSTANT)
    Q_PROPERTY(JournalStore *journal READ journal CONSTANT)
    Q_PROPERTY(PlayerController *player READ player CONSTANT)
    Q_PROPERTY(bool hasWorkingCopy READ hasWorkingCopy NOTIFY workingCopyChanged)
    Q_PROPERTY(int artworkVersion READ artworkVersion NOTIFY artworkVersionChanged)
    Q_PROPERTY(QStringList queueIDs READ queueIDs NOTIFY queueIDsChanged)
    Q_PROPERTY(QStringList deckIDs READ deckIDs NOTIFY deckIDsChanged)
    Q_PROPERTY(int doneRevision READ doneRevision NOTIFY doneRevisionChanged)
    Q_PROPERTY(int sessionCompletedCount READ sessionCompletedCount NOTIFY sessionCompletedIDsChanged)
    Q_PROPERTY(int filterRevision READ filterRevision NOTIFY filterRevisionChanged)
    Q_PROPERTY(bool shouldShowOnboarding READ shouldShowOnboarding NOTIFY shouldShowOnboardingChanged)
    Q_PROPERTY(bool isRefreshingLibrary READ isRefreshingLibrary NOTIFY isRefreshingLibraryChanged)
    Q_PROPERTY(QString lastRefreshError READ lastRefreshErrorText NOTIFY lastRefreshErrorChanged)
    Q_PROPERTY(int refreshTaskGeneration READ refreshTaskGeneration NOTIFY refreshTaskGenerationChanged)
    Q_PROPERTY(bool rekordboxTooOld READ rekordboxTooOld NOTIFY rekordboxTooOldChanged)
    Q_PROPERTY(bool showLibraryHealth READ showLibraryHealth WRITE setShowLibraryHealth NOTIFY showLibraryHealthChanged)
    Q_PROPERTY(bool showTagManager READ showTagManager WRITE setShowTagManager NOTIFY showTagManagerChanged)
    Q_PROPERTY(bool showOnboardingWizard READ showOnboardingWizard WRITE setShowOnboardingWizard NOTIFY showOnboardingWizardChanged)
    Q_PROPERTY(bool showBestPractices READ showBestPractices WRITE setShowBestPractices NOTIFY showBestPracticesChanged)
    Q_PROPERTY(bool isShowingModalSheet READ isShowingModalSheet NOTIFY isShowingModalSheetChanged)
    Q_PROPERTY(bool isApplying READ isApplying NOTIFY isApplyingChanged)
    Q_PROPERTY(bool isUndoingApply READ isUndoingApply WRITE setIsUndoingApply NOTIFY isUndoingApplyChanged)
    Q_PROPERTY(bool isRemoteApplyRunning READ isRemoteApplyRunning NOTIFY remoteApplyStateChanged)
    Q_PROPERTY(bool isDeckTutorialShowing READ isDeckTutorialShowing WRITE setIsDeckTutorialShowing NOTIFY isDeckTutorialShowingChanged)
    Q_PROPERTY(bool canShowDeckTutorial READ canShowDeckTutorial NOTIFY canShowDeckTutorialChanged)
    Q_PROPERTY(bool feedbackPresented READ feedbackPresented WRITE setFeedbackPresented NOTIFY feedbackPresentedChanged)
    Q_PROPERTY(QString helpMenuRequest READ helpMenuRequestText NOTIFY helpMenuRequestChanged)
    Q_PROPERTY(QString deckTutorialMenuRequest READ deckTutorialMenuRequestText NOTIFY deckTutorialMenuRequestChanged)
    Q_PROPERTY(QString enrichTopCardRequest READ enrichTopCardRequestText NOTIFY enrichTopCardRequestChanged)
    Q_PROPERTY(int bridgeReadinessKind READ bridgeReadinessKind NOTIFY bridgeReadinessChanged)
    Q_PROPERTY(QString bridgeReadinessPath READ bridgeReadinessPath NOTIFY bridgeReadinessChanged)
    Q_PROPERTY(int missingFileCount READ missingFileCount NOTIFY workingCopyChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    // The top card's artwork colour, or undefined; the key of its refresh.
    Q_PROPERTY(QVariant ambientColor READ ambientColorValue NOTIFY ambientColorChanged)
    Q_PROPERTY(QString ambientRefreshKey READ ambientRefreshKey NOTIFY ambientRefreshKeyChanged)
    Q_PROPERTY(SessionProgressModel *sessionProgress READ sessionProgress CONSTANT)

public:
    struct SettingsTabRequest {
        QString tab;
        QUuid id;
        bool operator==(const SettingsTabRequest &) const = default;
    };

    using SwipeEvent = DeckQueue::SwipeEvent;

    using RemoteApplyState = ::RemoteApplyState;

    struct BridgeReadiness {
        enum class Kind { binaryMissing, scriptMissing, dbMissing, ready };
        Kind kind = Kind::ready;
        QString path;
        bool operator==(const BridgeReadiness &) const = default;
    };

    using SuggesterStamp = TagSuggesterStamp;

    // What a refresh ended with: nothing, or the error's user text and its kind code.
    struct RefreshFailure {
        QString text;
        QString kind;
        bool operator==(const RefreshFailure &) const = default;
    };
    using RefreshResult = std::expected<void, RefreshFailure>;
    using RefreshCompletion = std::function<void(const RefreshResult &)>;

    // What the model works with; anything left empty gets the application's own.
    struct Dependencies {
        AppDefaults *defaults = nullptr;
        // The preview player's media engine; empty: Qt Multimedia.
        PlayerController::EngineFactory audioEngineFactory;
        // The folder of the stores (snapshot.json, journal.jsonl, done.json, undo/, backups/).
        std::optional<QString> dataFolder;
        std::optional<BridgeClient::Options> bridgeOptions;
        std::shared_ptr<RunningApplicationSource> runningApplications;
        std::optional<QStringList> rekordboxApplicationFolders;
        // The platform's answer for where the running application lives, for readiness texts.
        std::optional<QString> applicationBundlePath;
        // The Change List's file calls; a test passes failing ones.
        std::shared_ptr<JournalFileOps> journalFileOps;
        // The colour cache of the top card (the process-wide one when none) and the
        // computation of a track's colour (its artwork's dominant colour when none).
        AmbientPaletteCache *ambientCache = nullptr;
        std::function<QFuture<std::optional<AmbientColor>>(const Track &)> ambientColorFor;
        // The online look-up's catalogue search; empty: none is connected.
        std::function<QFuture<EnrichmentResult>(const Track &)> enrichmentSearch;
        // The self-updater's; the product's feed and this build's when none.
        std::optional<AppUpdater::Dependencies> updater;
    };

    static constexpr int minimumRekordboxMajorVersion = 7;
    static constexpr int launchRefreshSchemaVersion = Snapshot::currentSchemaVersion;
    static constexpr std::chrono::milliseconds rekordboxQuitCheckDelay{2000};
    static constexpr std::chrono::milliseconds healthActionDelay{450};
    static constexpr int deckSize = 5;

    explicit AppState(QObject *parent = nullptr);
    explicit AppState(Dependencies dependencies, QObject *parent = nullptr);
    ~AppState() override;

    // The eight operations every bridge understands when its check report lists none.
    [[nodiscard]] static const QStringList &fallbackSupportedOps();
    // Rows of "DjmdContent" that an undo plan's "tombstoned" value lists.
    [[nodiscard]] static int removedTrackCount(const std::optional<QJsonValue> &tombstoned);

    // Owned services.
    [[nodiscard]] AppSettings *settings() const { return m_settings; }
    [[nodiscard]] SnapshotStore *snapshotStore() const { return m_snapshotStore; }
    [[nodiscard]] JournalStore *journal() const { return m_journal; }
    [[nodiscard]] DoneStore *doneStore() const { return m_doneStore; }
    [[nodiscard]] RekordboxMonitor *rekordboxMonitor() const { return m_rekordboxMonitor; }
    [[nodiscard]] AppUpdater *updateChecker() const { return m_updateChecker; }
    [[nodiscard]] PlayerController *player() const { return m_player; }
    // The card's media: waveforms and covers, read off the main thread.
    [[nodiscard]] AnlzLoader &anlzLoader() const { return *m_anlzLoader; }
    [[nodiscard]] ArtworkLoader &artworkLoader() const { return *m_artworkLoader; }
    // The online look-up and its caches (AppStateEnrichment.cpp); made on
    // first use, from any thread.
    [[nodiscard]] EnrichmentService *enrichmentService() const;
    // What the companion server's media routes call.
    [[nodiscard]] CompanionMediaSources companionMediaSources() const;
    // Lazily created, never started by being read.
    [[nodiscard]] CompanionServer *companionServer();
    [[nodiscard]] RelayManager *relayManager();
    [[nodiscard]] TelemetryService *telemetry();
    [[nodiscard]] FeedbackService *feedback();
    // The toolbar's session item.
    [[nodiscard]] SessionProgressModel *sessionProgress();
    [[nodiscard]] bool hasCompanionServer() const { return m_companionServer != nullptr; }

    [[nodiscard]] QString dataFolder() const;

    // Identity and stamps.
    [[nodiscard]] QString instanceID() const { return m_instanceID; }
    [[nodiscard]] EditOrigin editOrigin() const { return m_trackEdits->editOrigin(); }
    void setEditOrigin(EditOrigin origin) { m_trackEdits->setEditOrigin(origin); }
    [[nodiscard]] const JournalStamp &journalStamp() const { return m_trackEdits->journalStamp(); }
    void setJournalStamp(const JournalStamp &stamp) { m_trackEdits->setJournalStamp(stamp); }
    [[nodiscard]] int artworkVersion() const { return m_artworkVersion; }
    void bumpArtworkVersion();

    // Start-up.
    void bootstrapLibrary(std::function<void()> done = {});
    void locateLibrary(bool force, std::function<void(const std::optional<BridgeClient::LocateReport> &)> done = {});
    void startServices();
    // The views' actions: "Detect Automatically" and "Reload Library".
    Q_INVOKABLE void detectLibraryAutomatically() { locateLibrary(true); }
    Q_INVOKABLE void reloadLibraryFromView() { reloadLibrary(); }

    // Ambient colour of the top card (AppStateAmbient.cpp).
    [[nodiscard]] const std::optional<AmbientColor> &ambientColor() const { return m_topCardAmbient->color(); }
    [[nodiscard]] QVariant ambientColorValue() const;
    [[nodiscard]] QString ambientRefreshKey() const { return m_topCardAmbient->refreshKey(); }
    // Runs when the root view shows and on each change of the key; a newer run
    // makes an older one set nothing.
    Q_INVOKABLE void refreshAmbientColor() { m_topCardAmbient->refresh(); }
    [[nodiscard]] StartupPhases *startupPhases() const { return m_startup; }
    // The window holds the work that can follow the first card (services,
    // checks, health, training, the other orders) until firstCardDrawn();
    // without it, that work follows the first queue at once.
    void holdPostStartUntilFirstCard();
    // Starts reading a working copy on disk while the window is being made.
    void preloadWorkingCopy();
    void firstCardDrawn(bool cardShown);
    [[nodiscard]] bool postStartBegun() const { return m_postStartBegun; }
    [[nodiscard]] bool servicesStarted() const { return m_servicesStarted; }
    // True once the start-up work has begun and the bridge has located the library.
    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] BridgeClient makeBridgeClient() const;
    void installMountObserver();
    // A volume was mounted: locate again when the database is missing.
    void volumeDidMount();
    [[nodiscard]] const std::optional<BridgeClient::LocateReport> &locatedLibrary() const { return m_locatedLibrary; }
    [[nodiscard]] bool shouldShowOnboarding() const { return m_shouldShowOnboarding; }

    // Status helpers and housekeeping.
    [[nodiscard]] std::optional<QDateTime> snapshotGeneratedAt() const;
    [[nodiscard]] std::optional<QDateTime> latestBackupDate() const;
    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] const std::optional<SettingsTabRequest> &settingsTabRequest() const { return m_settingsTabRequest; }
    void setSettingsTabRequest(const std::optional<SettingsTabRequest> &request);
    void sweepEnrichStaging();
    // After an apply or undo changed the library: loaders, colours, the
    // look-up's caches, then the artwork version.
    void clearCachesAfterLibraryChange();
    void removeUndoFolder(const QString &manifestPath, const QString &journalURL);
    [[nodiscard]] QSet<QString> artworkFilesInUse() const;

    // Refresh and external change.
    void reloadLibrary(RefreshCompletion done = {});
    void reloadLibraryAfterCurrentRefresh(RefreshCompletion done = {});
    void runLibraryRefresh(RefreshCompletion done = {});
    void refreshIfNeededAtLaunch();
    void installLibraryObservers();
    void checkForExternalChange();
    // The application became active.
    void applicationDidBecomeActive();
    [[nodiscard]] bool isDatabaseNewerThanWorkingCopy() const;
    [[nodiscard]] bool isWorkingCopyFromAnotherDatabase() const;
    void reconcileDeckAfterReload();
    [[nodiscard]] int missingFileCount() const;
    [[nodiscard]] QHash<QString, Track> tracksByIDRecheckingPendingFiles() const;
    // The self-updater's busy test.
    [[nodiscard]] bool isLibraryBusy() const;
    [[nodiscard]] bool isRefreshingLibrary() const { return m_isRefreshingLibrary; }
    [[nodiscard]] bool hasRefreshTask() const { return m_refreshTask != nullptr; }
    [[nodiscard]] const std::optional<QString> &lastRefreshError() const { return m_lastRefreshError; }
    [[nodiscard]] QString lastRefreshErrorText() const { return m_lastRefreshError.value_or(QString()); }
    [[nodiscard]] int refreshTaskGeneration() const { return m_refreshTaskGeneration; }
    [[nodiscard]] bool pendingExternalRefreshCheck() const { return m_pendingExternalRefreshCheck; }

    // Readiness.
    [[nodiscard]] BridgeReadiness bridgeReadiness() const;
    [[nodiscard]] int bridgeReadinessKind() const { return int(bridgeReadiness().kind); }
    [[nodiscard]] QString bridgeReadinessPath() const { return bridgeReadiness().path; }
    void checkRekordboxVersion();
    [[nodiscard]] bool rekordboxTooOld() const { return m_rekordboxTooOld; }

    // The deck: its queue, live filter, look-ups, presence lock and requests.
    [[nodiscard]] DeckQueue *deckQueue() const { return m_deckQueue; }
    [[nodiscard]] LiveFilter *liveFilter() const { return m_liveFilter; }
    [[nodiscard]] LibraryLookups *lookups() const { return m_lookups; }
    [[nodiscard]] PresenceLock *presenceLock() const { return m_presenceLock; }
    [[nodiscard]] DeckRequests *deckRequests() const { return m_deckRequests; }

    [[nodiscard]] const QStringList &queueIDs() const { return m_deckQueue->queueIDs(); }
    [[nodiscard]] const QStringList &deckIDs() const { return m_deckQueue->deckIDs(); }
    void setQueueIDs(const QStringList &ids) { m_deckQueue->setQueueIDs(ids); }
    void setDeckIDs(const QStringList &ids) { m_deckQueue->setDeckIDs(ids); }
    [[nodiscard]] QueueSort querySort() const { return m_deckQueue->querySort(); }
    void setQuerySort(QueueSort sort) { m_deckQueue->setQuerySort(sort); }
    [[nodiscard]] const QSet<QString> &sessionCompletedIDs() const { return m_deckQueue->sessionCompletedIDs(); }
    [[nodiscard]] int sessionCompletedCount() const { return int(sessionCompletedIDs().size()); }
    void setSessionCompletedIDs(const QSet<QString> &ids) { m_deckQueue->setSessionCompletedIDs(ids); }
    [[nodiscard]] int doneRevision() const { return m_deckQueue->doneRevision(); }
    [[nodiscard]] const QList<SwipeEvent> &swipeEvents() const { return m_deckQueue->swipeEvents(); }
    void setSwipeEvents(const QList<SwipeEvent> &events) { m_deckQueue->setSwipeEvents(events); }
    void rebuildQueue() { m_deckQueue->rebuildQueue(); }
    void refillDeck() { m_deckQueue->refillDeck(); }
    void resetSession() { m_deckQueue->resetSession(); }
    [[nodiscard]] int previewMatchCount(const FilterCriterion &criterion) const
    {
        return m_deckQueue->previewMatchCount(criterion);
    }

    // Live filter.
    [[nodiscard]] const QList<FilterCriterion> &liveFilterCriteria() const { return m_liveFilter->liveFilterCriteria(); }
    [[nodiscard]] FilterCombinator liveFilterCombinator() const { return m_liveFilter->liveFilterCombinator(); }
    void setLiveFilterCombinator(FilterCombinator combinator) { m_liveFilter->setLiveFilterCombinator(combinator); }
    [[nodiscard]] int filterRevision() const { return m_liveFilter->filterRevision(); }
    [[nodiscard]] const std::optional<bool> &previewMyTagsOverride() const { return m_liveFilter->previewMyTagsOverride(); }
    void setPreviewMyTagsOverride(const std::optional<bool> &value) { m_liveFilter->setPreviewMyTagsOverride(value); }
    [[nodiscard]] bool myTagsOn() const { return m_liveFilter->myTagsOn(); }
    void setMyTagsEnabled(bool on) { m_liveFilter->setMyTagsEnabled(on); }
    void clearFilters() { m_liveFilter->clearFilters(); }
    void clearFiltersKeepingScope() { m_liveFilter->clearFiltersKeepingScope(); }
    // False when the criterion is refused (a My Tag criterion while My Tags are off, or already set).
    bool addFilter(const FilterCriterion &criterion) { return m_liveFilter->addFilter(criterion); }
    void removeFilter(const QString &id) { m_liveFilter->removeFilter(id); }
    void setPlaylistScope(const std::optional<FilterCriterion> &scope) { m_liveFilter->setPlaylistScope(scope); }
    [[nodiscard]] FilterSyncState filterSyncState() const { return m_liveFilter->filterSyncState(); }
    int applyRemoteFilters(const QList<FilterCriterion> &criteria, FilterCombinator combinator)
    {
        return m_liveFilter->applyRemoteFilters(criteria, combinator);
    }
    [[nodiscard]] const std::optional<QSet<QString>> &duplicateIDsCache() const { return m_lookups->duplicateIDsCache(); }

    // Library-derived data.
    [[nodiscard]] TagCategoryOverlay::Resolved resolvedTagOverlay() const { return m_lookups->resolvedTagOverlay(); }
    [[nodiscard]] QSet<QString> playlistMembers(const QString &id) { return m_lookups->playlistMembers(id); }
    [[nodiscard]] QSet<QString> tracksInAnyPlaylist() { return m_lookups->tracksInAnyPlaylist(); }
    // Plain playlists holding the track, counting pending additions.
    [[nodiscard]] QSet<QString> playlistMemberships(const QString &trackID) const;
    // The recently used playlists that still exist, most recent first.
    [[nodiscard]] QList<RBPlaylist> recentPlaylists() const;
    [[nodiscard]] QList<RBPlaylist> suggestedPlaylists(const QString &trackID, const QSet<QString> &excluding) const;
    void noteRecentPlaylist(const QString &playlistID);
    void retrainTagSuggesterIfNeeded();
    [[nodiscard]] int tagEditWeight() const;
    void refreshHealthReport();
    // The main window's watch on the report's inputs: a stale report is redone
    // at once, a newer Change List or My Tags switch after a quiet moment.
    void watchHealthReportStamp();
    [[nodiscard]] QString healthReportStamp() const;
    [[nodiscard]] bool isHealthReportStale() const;
    [[nodiscard]] const std::optional<TagSuggester> &tagSuggester() const;
    [[nodiscard]] bool isSuggesterTraining() const;
    [[nodiscard]] const std::optional<SuggesterStamp> &suggesterTrainedOn() const;
    [[nodiscard]] const std::optional<HealthReport> &healthReport() const;
    [[nodiscard]] bool isHealthComputing() const;
    [[nodiscard]] const std::optional<QString> &healthComputedFor() const;
    [[nodiscard]] const std::optional<QString> &healthReportGeneratedAt() const;

    // Panels.
    [[nodiscard]] bool showLibraryHealth() const { return m_showLibraryHealth; }
    [[nodiscard]] bool showTagManager() const { return m_showTagManager; }
    [[nodiscard]] bool showOnboardingWizard() const { return m_showOnboardingWizard; }
    [[nodiscard]] bool showBestPractices() const { return m_showBestPractices; }
    void setShowLibraryHealth(bool value);
    void setShowTagManager(bool value);
    void setShowOnboardingWizard(bool value);
    void setShowBestPractices(bool value);
    [[nodiscard]] bool isShowingModalSheet() const;
    [[nodiscard]] OnboardingStep onboardingInitialStep() const { return m_onboardingInitialStep; }
    void performHealthAction(const HealthAction &action);
    void presentOnboardingIfNeeded();
    // A step's raw value, 1 to 5, as the menus pass it; any other does nothing.
    Q_INVOKABLE void openOnboardingWizard(int step);
    void openOnboardingWizard(OnboardingStep step);
    // STYLE tags proposed from the working copy's genres, made once per
    // working copy; pending genre edits do not change it.
    [[nodiscard]] StyleTagProposal styleTagProposal() const;
    // The setup assistant's tag steps, queued as one batch; a text is the refusal.
    [[nodiscard]] std::optional<QString> applyOnboardingSteps(const QList<OnboardingPlanner::Step> &steps);
    [[nodiscard]] const std::optional<QUuid> &enrichTopCardRequest() const { return m_enrichTopCardRequest; }
    [[nodiscard]] QString enrichTopCardRequestText() const { return uuidText(m_enrichTopCardRequest); }
    // Whether a window of the application has a sheet attached (the views tell).
    bool windowHasAttachedSheet = false;
    static bool shouldOfferOnboarding(int onboardingVersion, bool hasLibrary,
                                      const QHash<QString, QString> &environment);
    static bool shouldAutoShowDeckTutorial(int seenVersion, const QHash<QString, QString> &environment);

    // Deck requests.
    [[nodiscard]] bool isDeckTutorialShowing() const { return m_deckRequests->isDeckTutorialShowing(); }
    void setIsDeckTutorialShowing(bool value) { m_deckRequests->setIsDeckTutorialShowing(value); }
    [[nodiscard]] bool canShowDeckTutorial() const;
    [[nodiscard]] const std::optional<QUuid> &helpMenuRequest() const { return m_deckRequests->helpMenuRequest(); }
    [[nodiscard]] const std::optional<QUuid> &deckTutorialMenuRequest() const
    {
        return m_deckRequests->deckTutorialMenuRequest();
    }
    [[nodiscard]] QString helpMenuRequestText() const { return uuidText(helpMenuRequest()); }
    [[nodiscard]] QString deckTutorialMenuRequestText() const { return uuidText(deckTutorialMenuRequest()); }
    Q_INVOKABLE void requestHelpOverlayFromMenu();
    Q_INVOKABLE void requestDeckTutorialFromMenu();
    Q_INVOKABLE void showBestPracticesFromMenu();
    // The presence lock: the deck is held by a companion device.
    [[nodiscard]] bool deckLockedByiPhone() const { return m_presenceLock->deckLockedByiPhone(); }
    void startPresenceMonitor() { m_presenceLock->startPresenceMonitor(); }
    void claimDeckOnMac() { m_presenceLock->claimDeckOnMac(); }

    // Edits: every change a user makes to a track or the My Tag library goes
    // to the Change List through these.
    [[nodiscard]] TrackEdits *trackEdits() const { return m_trackEdits.get(); }
    [[nodiscard]] SwipeController *swipes() const { return m_swipes.get(); }
    [[nodiscard]] MyTagLibraryEdits *tagLibraryEdits() const { return m_tagLibraryEdits.get(); }
    [[nodiscard]] CompanionEdits *companionEdits() const { return m_companionEdits.get(); }
    [[nodiscard]] OnlineMatchApplier *onlineMatch() const { return m_onlineMatch.get(); }

    [[nodiscard]] std::optional<Track> effectiveTrack(const QString &trackID) const
    {
        return m_trackEdits->effectiveTrack(trackID);
    }
    [[nodiscard]] std::optional<RemovalReason> pendingRemovalReason(const QString &trackID) const
    {
        return m_trackEdits->pendingRemovalReason(trackID);
    }
    AppendOutcome setRemoval(std::optional<RemovalReason> reason, const QString &trackID)
    {
        return m_trackEdits->setRemoval(reason, trackID);
    }
    void restoreToFront(const QString &trackID) { m_trackEdits->restoreToFront(trackID); }
    AppendOutcome setRating(int rating, const QString &trackID) { return m_trackEdits->setRating(rating, trackID); }
    AppendOutcome setColor(const std::optional<QString> &colorID, const QString &trackID)
    {
        return m_trackEdits->setColor(colorID, trackID);
    }
    AppendOutcome setTitle(const QString &text, const QString &trackID) { return m_trackEdits->setTitle(text, trackID); }
    AppendOutcome setArtist(const QString &text, const QString &trackID) { return m_trackEdits->setArtist(text, trackID); }
    AppendOutcome setGenre(const QString &text, const QString &trackID) { return m_trackEdits->setGenre(text, trackID); }
    AppendOutcome setAlbum(const QString &text, const QString &trackID) { return m_trackEdits->setAlbum(text, trackID); }
    AppendOutcome setArtwork(const QByteArray &data, const QString &trackID) { return m_trackEdits->setArtwork(data, trackID); }

    bool keep(const QString &trackID) { return m_swipes->keep(trackID); }
    bool sortOut(const QString &trackID, RemovalReason reason) { return m_swipes->sortOut(trackID, reason); }
    void swipeLater(const QString &trackID) { m_swipes->swipeLater(trackID); }
    std::optional<QString> undoLastSwipe() { return m_swipes->undoLastSwipe(); }

    [[nodiscard]] std::optional<QString> createTag(const QString &categoryID, const QString &name)
    {
        return m_tagLibraryEdits->createTag(categoryID, name);
    }
    [[nodiscard]] std::optional<QString> renameTag(const QString &id, const QString &name)
    {
        return m_tagLibraryEdits->renameTag(id, name);
    }
    [[nodiscard]] std::optional<QString> moveTag(const QString &id, int position)
    {
        return m_tagLibraryEdits->moveTag(id, position);
    }
    [[nodiscard]] std::optional<QString> appendTagLibraryEntry(JournalOp op, const QString &tagID, const QString &value)
    {
        return m_tagLibraryEdits->appendTagLibraryEntry(op, tagID, value);
    }
    [[nodiscard]] QHash<QString, int> tagUsageCounts() const { return m_tagLibraryEdits->tagUsageCounts(); }
    // After a change of the pending tag-library entries: filters on tags that
    // are gone go, the others are relabelled, the suggester retrains.
    void tagLibraryDidChange();
    // The current tag and category names on the live filter's My Tag criteria.
    void relabelTagFilters();
    [[nodiscard]] QList<TagSuggestion> tagSuggestions(const QString &trackID) const;

    RemoteEditOutcome applyRemoteEdit(const QString &trackID, const QString &op, const QString &value,
                                      bool allowDuplicate = false)
    {
        return m_companionEdits->applyRemoteEdit(trackID, op, value, allowDuplicate);
    }
    bool applyRemoteDone(const QString &trackID, bool done) { return m_companionEdits->applyRemoteDone(trackID, done); }
    OnlineMatchApplier::Counts applyEnrichment(const EnrichmentCandidate &candidate, const QSet<MetadataField> &fields,
                                               const std::optional<QByteArray> &artworkData, const QString &trackID)
    {
        return m_onlineMatch->applyEnrichment(candidate, fields, artworkData, trackID);
    }

    [[nodiscard]] bool feedbackPresented() const;
    void setFeedbackPresented(bool value);

    // Apply and undo: the coordinator owns the run state; these forward to it.
    [[nodiscard]] ApplyCoordinator *applyCoordinator() const { return m_applyCoordinator.get(); }
    [[nodiscard]] bool isApplying() const { return m_applyCoordinator->isApplying(); }
    [[nodiscard]] bool isUndoingApply() const { return m_applyCoordinator->isUndoingApply(); }
    void setIsUndoingApply(bool value) { m_applyCoordinator->setIsUndoingApply(value); }
    [[nodiscard]] const RemoteApplyState &remoteApplyState() const { return m_applyCoordinator->remoteApplyState(); }
    [[nodiscard]] bool isRemoteApplyRunning() const { return m_applyCoordinator->isRunning(); }
    // An apply, an undo or a companion's apply runs: quitting waits for it.
    [[nodiscard]] bool isApplyOrUndoRunning() const { return m_applyCoordinator->isBusy(); }
    [[nodiscard]] std::optional<QString> applyBlockReason(bool dryRun) { return m_applyCoordinator->applyBlockReason(dryRun); }
    void startApply(bool dryRun, bool trashFiles, ApplyCoordinator::Completion done)
    {
        m_applyCoordinator->startApply(dryRun, trashFiles, std::move(done));
    }
    void performApply(bool dryRun, bool trashFiles, bool fromCompanion, ApplyCoordinator::Completion done)
    {
        m_applyCoordinator->performApply(dryRun, trashFiles, fromCompanion, std::move(done));
    }
    [[nodiscard]] ApplyFailure rejectApply(const QString &text, bool dryRun) { return m_applyCoordinator->rejectApply(text, dryRun); }
    void recordEntryFates(const QStringList &ids, EntryFate fate) { m_applyCoordinator->recordEntryFates(ids, fate); }
    void recordEntryFates(const QSet<QString> &ids, EntryFate fate) { m_applyCoordinator->recordEntryFates(ids, fate); }
    [[nodiscard]] std::optional<EntryFate> entryFate(const QUuid &id) const { return m_applyCoordinator->entryFate(id); }
    // The undo of the last apply.
    [[nodiscard]] UndoLastApply *undoLastApplyRunner() const { return m_undoLastApply.get(); }
    void undoLastApply(UndoLastApply::Completion done) { m_undoLastApply->undoLastApply(std::move(done)); }
    [[nodiscard]] std::optional<LastApplyUndoInfo> lastApplyUndoInfo() const { return m_undoLastApply->lastApplyUndoInfo(); }
    // The Change List's pending entries and their discards; a device's apply.
    [[nodiscard]] PendingSummary pendingSummary() const { return m_pendingChanges->pendingSummary(); }
    PendingChanges::DiscardAllOutcome discardAllPendingChanges() { return m_pendingChanges->discardAllPendingChanges(); }
    bool discardEntry(const QUuid &id) { return m_pendingChanges->discardEntry(id); }
    bool discardEntry(const JournalEntry &entry) { return m_pendingChanges->discardEntry(entry); }
    qint64 discardEntries(const QString &trackID) { return m_pendingChanges->discardEntries(trackID); }
    bool discardGroup(const QList<JournalEntry> &entries) { return m_pendingChanges->discardGroup(entries); }
    [[nodiscard]] std::optional<QString> applyFromCompanion(bool dryRun, std::optional<bool> trashFiles)
    {
        return m_companionApply->applyFromCompanion(dryRun, trashFiles);
    }
    [[nodiscard]] static qint64 appliedEntryCount(JournalOp op, const QList<JournalEntry> &entries,
                                                  const QSet<QString> &appliedIDs)
    {
        return ApplyCoordinator::appliedEntryCount(op, entries, appliedIDs);
    }

    [[nodiscard]] bool hasWorkingCopy() const { return m_snapshotStore->snapshot() != nullptr; }

signals:
    void workingCopyChanged();
    void artworkVersionChanged();
    void queueIDsChanged();
    void deckIDsChanged();
    void sessionCompletedIDsChanged();
    void doneRevisionChanged();
    void swipeEventsChanged();
    void liveFilterCriteriaChanged();
    void liveFilterCombinatorChanged();
    void filterRevisionChanged();
    void previewMyTagsOverrideChanged();
    void locatedLibraryChanged();
    void shouldShowOnboardingChanged();
    void settingsTabRequestChanged();
    void isRefreshingLibraryChanged();
    void refreshTaskChanged();
    void lastRefreshErrorChanged();
    void refreshTaskGenerationChanged();
    void rekordboxTooOldChanged();
    void tagSuggesterChanged();
    void suggesterTaskChanged();
    void suggesterTrainedOnChanged();
    void healthReportChanged();
    void healthTaskChanged();
    void healthComputedForChanged();
    void healthReportGeneratedAtChanged();
    void showLibraryHealthChanged();
    void showTagManagerChanged();
    void showOnboardingWizardChanged();
    void showBestPracticesChanged();
    void isShowingModalSheetChanged();
    void onboardingInitialStepChanged();
    void enrichTopCardRequestChanged();
    void isApplyingChanged();
    void isUndoingApplyChanged();
    void remoteApplyStateChanged();
    void isDeckTutorialShowingChanged();
    void canShowDeckTutorialChanged();
    void helpMenuRequestChanged();
    void deckTutorialMenuRequestChanged();
    void feedbackPresentedChanged();
    void bridgeReadinessChanged();
    void canUndoChanged();
    // The start-up work has begun and the bridge has located the library.
    void started();
    // A refresh loaded a new working copy: the analysis, artwork and colour caches
    // must forget what they hold before anything shows the new copy.
    void libraryCachesShouldClear();
    void ambientColorChanged();
    void ambientRefreshKeyChanged();
    // The pending tag-library entries changed (a write, a discard, an undo, an
    // apply or a load): the live filter is repaired already.
    void tagLibraryChanged();

private:
    struct RefreshTask;
    class ApplyHostAdapter;

    template <typename T>
    bool setObserved(T &field, const T &value, void (AppState::*signal)());
    template <typename T, typename F>
    void whenFinished(const QFuture<T> &future, F &&handler);
    void whenSnapshotLoaded(std::function<void()> handler);
    static QString uuidText(const std::optional<QUuid> &id) { return id ? id->toString(QUuid::WithoutBraces) : QString(); }

    void start();
    void beginPostStart();
    void whenIdle(void (AppState::*signal)(), const std::function<bool()> &busy, const std::function<void()> &then);
    // Whether work that waits for the first card must wait still.
    [[nodiscard]] bool postStartHeld() const { return m_holdPostStart && !m_postStartBegun; }
    // The launch refresh needs both the bridge's answer and the first card.
    void refreshAtLaunchWhenReady();
    void handleEntriesRemoved(const QList<JournalEntry> &removed);
    void handleCommittedRunRecovered(const QString &planURL);
    void invalidateArtwork(const QSet<QString> &trackIDs);
    void refreshLibraryBody(const std::shared_ptr<RefreshTask> &task, std::function<void(const RefreshResult &)> done);
    void consumePendingCheck(std::function<void(const RefreshResult &)> done);
    // One refresh, then a change noticed while it ran gets its own.
    void refreshThenCheckAgain(std::function<void(const RefreshResult &)> done);
    void refreshWorkingCopy(std::function<void(const RefreshResult &)> done);
    void finishRefreshRun(const RefreshResult &result, qint64 elapsedMs, std::function<void(const RefreshResult &)> done);
    void setIsRefreshingLibrary(bool value);
    void setLastRefreshError(const std::optional<QString> &text);
    void setPanelFlag(bool &field, bool value, void (AppState::*signal)(), std::optional<int> event);
    void updateModalSheet();
    [[nodiscard]] QString stagingFolder() const;
    void setLiveFilterCriteria(const QList<FilterCriterion> &criteria) { m_liveFilter->setLiveFilterCriteria(criteria); }
    void makeDeck();
    void makeEdits();
    void makeBackgroundJobs();
    // Every Change List write ends here first, before any view hears of it.
    void journalDidChange();
    [[nodiscard]] QList<QUuid> pendingTagLibraryEntryIDs() const;

    Dependencies m_deps;
    void makeAmbient();
    void updateAmbientRefreshKey();
    TopCardAmbient *m_topCardAmbient = nullptr;
    QString m_ambientRefreshKey;
    Log m_libraryLog{QStringLiteral("library")};

    AppUpdater *m_updateChecker = nullptr;
    CompanionServer *m_companionServer = nullptr;
    RelayManager *m_relayManager = nullptr;
    TelemetryService *m_telemetry = nullptr;
    FeedbackService *m_feedback = nullptr;
    SessionProgressModel *m_sessionProgress = nullptr;
    AppSettings *m_settings = nullptr;
    SnapshotStore *m_snapshotStore = nullptr;
    JournalStore *m_journal = nullptr;
    PlayerController *m_player = nullptr;
    std::unique_ptr<AnlzLoader> m_anlzLoader;
    std::unique_ptr<ArtworkLoader> m_artworkLoader;
    RekordboxMonitor *m_rekordboxMonitor = nullptr;
    DoneStore *m_doneStore = nullptr;

    QString m_instanceID;
    int m_artworkVersion = 0;

    StartupPhases *m_startup = nullptr;
    bool m_holdPostStart = false;
    bool m_workingCopyPreloaded = false;
    bool m_postStartBegun = false;
    bool m_launchLocateDone = false;
    bool m_launchRefreshDue = false;
    bool m_servicesStarted = false;
    bool m_started = false;
    std::optional<BridgeClient::LocateReport> m_locatedLibrary;
    bool m_mountObserverInstalled = false;
    bool m_shouldShowOnboarding = false;
    std::optional<SettingsTabRequest> m_settingsTabRequest;

    bool m_isRefreshingLibrary = false;
    std::shared_ptr<RefreshTask> m_refreshTask;
    std::optional<QString> m_lastRefreshError;
    int m_refreshTaskGeneration = 0;
    bool m_pendingExternalRefreshCheck = false;
    bool m_activationObserverInstalled = false;
    bool m_rekordboxTooOld = false;

    // The pending tag-library entries the live filter was last repaired for.
    QList<QUuid> m_tagLibraryEntryIDs;
    TagSuggesterJob *m_suggesterJob = nullptr;
    HealthReportJob *m_healthJob = nullptr;
    // The style proposal under the generatedAt of the working copy it was made from.
    mutable std::optional<std::pair<QString, StyleTagProposal>> m_styleProposalCache;

    bool m_showLibraryHealth = false;
    bool m_showTagManager = false;
    bool m_showOnboardingWizard = false;
    bool m_showBestPractices = false;
    bool m_isShowingModalSheet = false;
    OnboardingStep m_onboardingInitialStep = OnboardingStep::welcome;
    std::optional<QUuid> m_enrichTopCardRequest;

    std::unique_ptr<ApplyHostAdapter> m_applyHost;
    std::unique_ptr<ApplyCoordinator> m_applyCoordinator;
    std::unique_ptr<UndoLastApply> m_undoLastApply;
    std::unique_ptr<PendingChanges> m_pendingChanges;
    std::unique_ptr<CompanionApply> m_companionApply;

    // The deck and the edits; declared after the stores they read.
    std::unique_ptr<StoreDeckSources> m_deckSources;
    LibraryLookups *m_lookups = nullptr;
    LiveFilter *m_liveFilter = nullptr;
    DeckQueue *m_deckQueue = nullptr;
    PresenceLock *m_presenceLock = nullptr;
    DeckRequests *m_deckRequests = nullptr;
    std::unique_ptr<EditDeckAdapter<DeckQueue>> m_deckAdapter;
    std::unique_ptr<TrackEdits> m_trackEdits;
    std::unique_ptr<SwipeController> m_swipes;
    std::unique_ptr<MyTagLibraryEdits> m_tagLibraryEdits;
    std::unique_ptr<CompanionEdits> m_companionEdits;
    std::unique_ptr<OnlineMatchApplier> m_onlineMatch;
    mutable std::once_flag m_enrichmentOnce;
    mutable std::unique_ptr<EnrichmentService> m_enrichment;
};
