#pragma once

#include "BridgeClient.h"
#include "BridgeReadiness.h"
#include "Log.h"
#include "card/PlayerController.h"
#include "health/HealthReport.h"
#include "TagSuggesterJob.h"
#include "onboarding/OnboardingStep.h"
#include "onboarding/StyleTagProposal.h"
#include "updater/AppUpdater.h"

#include <QDateTime>
#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QJsonValue>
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
class HealthReportJob;
class AnlzLoader;
class AppDefaults;
class AppSettings;
class AppViewState;
class ApplyCoordinator;
class ArtworkLoader;
class CompanionApply;
class CompanionEdits;
class CompanionServer;
class DeckQueue;
class DeckRequests;
class DoneStore;
class EnrichmentService;
class FeedbackService;
class JournalFileOps;
class JournalStore;
class LibraryRefresh;
class LibraryLookups;
class LiveFilter;
class MyTagLibraryEdits;
class OnlineMatchApplier;
class PendingChanges;
class PresenceLock;
class QTimer;
class RekordboxMonitor;
class RelayManager;
class RunningApplicationSource;
class SessionProgressModel;
class SnapshotStore;
class StartupPhases;
class StoreDeckSources;
class SwipeController;
class TelemetryService;
class TopCardAmbient;
class TrackEdits;
class UndoLastApply;
struct AmbientColor;
struct CompanionLibrary;
struct CompanionMediaSources;
struct DiagnosticsSources;
struct EnrichmentResult;
struct HealthAction;
struct JournalEntry;
struct RBPlaylist;
struct Track;
template <typename Deck>
class EditDeckAdapter;

// The one main model: owns every store and service for the life of the
// process, holds the state the views render and offers the user's actions.
// Main thread only. Operations that wait for the bridge or a decode take a
// completion called later on the main thread (never when the model is gone).
class AppState : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("AppSettings.h")
    Q_MOC_INCLUDE("AppViewState.h")
    Q_MOC_INCLUDE("JournalStore.h")
    Q_MOC_INCLUDE("SnapshotStore.h")
    Q_MOC_INCLUDE("apply/ApplyCoordinator.h")
    Q_MOC_INCLUDE("deck/DeckQueue.h")
    Q_MOC_INCLUDE("deck/DeckRequests.h")
    Q_MOC_INCLUDE("deck/LiveFilter.h")
    Q_MOC_INCLUDE("LibraryRefresh.h")
    Q_MOC_INCLUDE("mainwindow/SessionProgressModel.h")
    Q_PROPERTY(QString instanceID READ instanceID CONSTANT)
    Q_PROPERTY(AppSettings *settings READ settings CONSTANT)
    Q_PROPERTY(AppUpdater *updateChecker READ updateChecker CONSTANT)
    Q_PROPERTY(SnapshotStore *snapshotStore READ snapshotStore CONSTANT)
    Q_PROPERTY(JournalStore *journal READ journal CONSTANT)
    Q_PROPERTY(PlayerController *player READ player CONSTANT)
    Q_PROPERTY(bool hasWorkingCopy READ hasWorkingCopy NOTIFY workingCopyChanged)
    Q_PROPERTY(int artworkVersion READ artworkVersion NOTIFY artworkVersionChanged)
    Q_PROPERTY(DeckQueue *deckQueue READ deckQueue CONSTANT)
    Q_PROPERTY(LiveFilter *liveFilter READ liveFilter CONSTANT)
    Q_PROPERTY(DeckRequests *deckRequests READ deckRequests CONSTANT)
    Q_PROPERTY(ApplyCoordinator *applyCoordinator READ applyCoordinator CONSTANT)
    Q_PROPERTY(bool shouldShowOnboarding READ shouldShowOnboarding NOTIFY shouldShowOnboardingChanged)
    Q_PROPERTY(LibraryRefresh *libraryRefresh READ libraryRefresh CONSTANT)
    Q_PROPERTY(bool rekordboxTooOld READ rekordboxTooOld NOTIFY rekordboxTooOldChanged)
    Q_PROPERTY(AppViewState *viewState READ viewState CONSTANT)
    Q_PROPERTY(bool canShowDeckTutorial READ canShowDeckTutorial NOTIFY canShowDeckTutorialChanged)
    Q_PROPERTY(int bridgeReadinessKind READ bridgeReadinessKind NOTIFY bridgeReadinessChanged)
    Q_PROPERTY(QString bridgeReadinessPath READ bridgeReadinessPath NOTIFY bridgeReadinessChanged)
    Q_PROPERTY(int missingFileCount READ missingFileCount NOTIFY workingCopyChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    // The top card's artwork colour, or undefined; the key of its refresh.
    Q_PROPERTY(QVariant ambientColor READ ambientColorValue NOTIFY ambientColorChanged)
    Q_PROPERTY(QString ambientRefreshKey READ ambientRefreshKey NOTIFY ambientRefreshKeyChanged)
    Q_PROPERTY(SessionProgressModel *sessionProgress READ sessionProgress CONSTANT)

public:
    using BridgeReadiness = ::BridgeReadiness;

    using SuggesterStamp = TagSuggesterStamp;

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
    [[nodiscard]] int artworkVersion() const { return m_artworkVersion; }
    void bumpArtworkVersion();

    // Start-up.
    void bootstrapLibrary(std::function<void()> done = {});
    void locateLibrary(bool force, std::function<void(const std::optional<BridgeClient::LocateReport> &)> done = {});
    void startServices();
    // The views' action "Detect Automatically".
    Q_INVOKABLE void detectLibraryAutomatically() { locateLibrary(true); }

    // Ambient colour of the top card (AppStateAmbient.cpp).
    [[nodiscard]] TopCardAmbient *topCardAmbient() const { return m_topCardAmbient; }
    [[nodiscard]] const std::optional<AmbientColor> &ambientColor() const;
    [[nodiscard]] QVariant ambientColorValue() const;
    [[nodiscard]] QString ambientRefreshKey() const;
    // Runs when the root view shows and on each change of the key; a newer run
    // makes an older one set nothing.
    Q_INVOKABLE void refreshAmbientColor();
    [[nodiscard]] StartupPhases *startupPhases() const { return m_startup; }
    // The window holds the work that can follow the first card (services,
    // checks, health, training, the other orders) until firstCardDrawn();
    // without it, that work follows the first queue at once.
    void holdPostStartUntilFirstCard();
    // Starts reading a working copy on disk while the window is being made.
    void preloadWorkingCopy();
    // With `cardShown`, its frame was swapped at `swappedNs` (StartupPhases::nowNs()'s
    // clock, taken on the render thread).
    void firstCardDrawn(bool cardShown, qint64 swappedNs);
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
    void sweepEnrichStaging();
    // After an apply or undo changed the library: loaders, colours, the
    // look-up's caches, then the artwork version.
    void clearCachesAfterLibraryChange();
    void removeUndoFolder(const QString &manifestPath, const QString &journalURL);
    [[nodiscard]] QSet<QString> artworkFilesInUse() const;

    // Refresh and external change.
    [[nodiscard]] LibraryRefresh *libraryRefresh() const { return m_libraryRefresh; }
    [[nodiscard]] int missingFileCount() const;
    [[nodiscard]] QHash<QString, Track> tracksByIDRecheckingPendingFiles() const;
    // The self-updater's busy test.
    [[nodiscard]] bool isLibraryBusy() const;

    // Readiness.
    [[nodiscard]] BridgeReadiness bridgeReadiness() const;
    [[nodiscard]] int bridgeReadinessKind() const { return int(bridgeReadiness().kind); }
    [[nodiscard]] QString bridgeReadinessPath() const { return bridgeReadiness().path; }
    // Looks at the disk again and tells the views when the readiness differs.
    void noteBridgeReadiness();
    void checkRekordboxVersion();
    [[nodiscard]] bool rekordboxTooOld() const { return m_rekordboxTooOld; }

    // The deck: its queue, live filter, look-ups, presence lock and requests.
    [[nodiscard]] DeckQueue *deckQueue() const { return m_deckQueue; }
    [[nodiscard]] LiveFilter *liveFilter() const { return m_liveFilter; }
    [[nodiscard]] LibraryLookups *lookups() const { return m_lookups; }
    [[nodiscard]] PresenceLock *presenceLock() const { return m_presenceLock; }
    [[nodiscard]] DeckRequests *deckRequests() const { return m_deckRequests; }

    // Library-derived data.
    // Plain playlists holding the track, counting pending additions.
    [[nodiscard]] QSet<QString> playlistMemberships(const QString &trackID) const;
    // The recently used playlists that still exist, most recent first.
    [[nodiscard]] QList<RBPlaylist> recentPlaylists() const;
    [[nodiscard]] QList<RBPlaylist> suggestedPlaylists(const QString &trackID, const QSet<QString> &excluding) const;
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

    // The panels, sheets and requests the windows show.
    [[nodiscard]] AppViewState *viewState() const { return m_viewState; }
    void performHealthAction(const HealthAction &action);
    void presentOnboardingIfNeeded();
    // A step's raw value, 1 to 5, as the menus pass it; any other does nothing.
    Q_INVOKABLE void openOnboardingWizard(int step);
    void openOnboardingWizard(OnboardingStep step);
    // STYLE tags proposed from the working copy's genres, made once per
    // working copy; pending genre edits do not change it.
    [[nodiscard]] StyleTagProposal styleTagProposal() const;
    static bool shouldOfferOnboarding(int onboardingVersion, bool hasLibrary,
                                      const QHash<QString, QString> &environment);
    static bool shouldAutoShowDeckTutorial(int seenVersion, const QHash<QString, QString> &environment);

    // Deck requests.
    [[nodiscard]] bool canShowDeckTutorial() const;
    Q_INVOKABLE void requestHelpOverlayFromMenu();
    Q_INVOKABLE void requestDeckTutorialFromMenu();
    Q_INVOKABLE void showBestPracticesFromMenu();

    // Edits: every change a user makes to a track or the My Tag library goes
    // to the Change List through these.
    [[nodiscard]] TrackEdits *trackEdits() const { return m_trackEdits.get(); }
    [[nodiscard]] SwipeController *swipes() const { return m_swipes.get(); }
    [[nodiscard]] MyTagLibraryEdits *tagLibraryEdits() const { return m_tagLibraryEdits.get(); }
    [[nodiscard]] CompanionEdits *companionEdits() const { return m_companionEdits.get(); }
    [[nodiscard]] OnlineMatchApplier *onlineMatch() const { return m_onlineMatch.get(); }

    // After a change of the pending tag-library entries: filters on tags that
    // are gone go, the others are relabelled, the suggester retrains.
    void tagLibraryDidChange();
    // The current tag and category names on the live filter's My Tag criteria.
    void relabelTagFilters();
    [[nodiscard]] QList<TagSuggestion> tagSuggestions(const QString &trackID) const;

    // Apply and undo: the coordinator owns the run state.
    [[nodiscard]] ApplyCoordinator *applyCoordinator() const { return m_applyCoordinator.get(); }
    [[nodiscard]] UndoLastApply *undoLastApplyRunner() const { return m_undoLastApply.get(); }
    // The Change List's pending entries and their discards; a device's apply.
    [[nodiscard]] PendingChanges *pendingChanges() const { return m_pendingChanges.get(); }
    [[nodiscard]] CompanionApply *companionApply() const { return m_companionApply.get(); }

    // What the companion server's routes and the diagnostics work on.
    [[nodiscard]] CompanionLibrary companionLibrary();
    [[nodiscard]] DiagnosticsSources diagnosticsSources();

    [[nodiscard]] bool hasWorkingCopy() const;

signals:
    void workingCopyChanged();
    void artworkVersionChanged();
    void locatedLibraryChanged();
    void shouldShowOnboardingChanged();
    void rekordboxTooOldChanged();
    void tagSuggesterChanged();
    void suggesterTaskChanged();
    void suggesterTrainedOnChanged();
    void healthReportChanged();
    void healthTaskChanged();
    void healthComputedForChanged();
    void healthReportGeneratedAtChanged();
    void canShowDeckTutorialChanged();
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
    class ApplyHostAdapter;

    template <typename T, typename F>
    void whenFinished(const QFuture<T> &future, F &&handler);
    void whenSnapshotLoaded(std::function<void()> handler);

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
    [[nodiscard]] QString stagingFolder() const;
    void makeViewState();
    void makeDeck();
    void makeLibraryRefresh();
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

    LibraryRefresh *m_libraryRefresh = nullptr;
    bool m_rekordboxTooOld = false;
    // The readiness the views were last told of.
    BridgeReadiness m_bridgeReadiness;

    // The pending tag-library entries the live filter was last repaired for.
    QList<QUuid> m_tagLibraryEntryIDs;
    TagSuggesterJob *m_suggesterJob = nullptr;
    HealthReportJob *m_healthJob = nullptr;
    // The style proposal under the generatedAt of the working copy it was made from.
    mutable std::optional<std::pair<QString, StyleTagProposal>> m_styleProposalCache;

    AppViewState *m_viewState = nullptr;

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
