/*
 * Builds the application's model and ties its parts together: stores, deck, edits, library
 * refresh, background jobs and apply runs reach each other through hooks and signals set up here.
 * Start-up goes in stages: bootstrapLibrary() locates the library, start() loads the journal and
 * working copy and builds the first queue, and beginPostStart() sets off the rest, at once or
 * after the first card is drawn. The companion server, relay, telemetry and feedback objects are
 * made on first use. Hooks read the members when they are called, so they may name a part that is
 * created later but must not run before it exists. Changes to the journal and the library come
 * back to handlers that repair filters, queue and covers.
 */
#include "AppState.h"

#include "ObservedField.h"
#include "apply/EntryFates.h"
#include "mytag/TagCategoryOverlay.h"
#include "model/FilterCriterion.h"
#include "model/FilterCombinator.h"
#include "AppViewState.h"
#include "LibraryRefresh.h"
#include "server/CompanionLibrary.h"
#include "server/CompanionServerFactory.h"

#include "AppDefaults.h"
#include "AppDiagnostics.h"
#include "AppEvents.h"
#include "AppVersion.h"
#include "AttachDiagnosticsLog.h"
#include "CompanionServer.h"
#include "DiagnosticsLog.h"
#include "FeedbackService.h"
#include "FirstRunChecks.h"
#include "HealthReportJob.h"
#include "MountWatcher.h"
#include "AnlzLoader.h"
#include "ArtworkLoader.h"
#include "EnrichmentService.h"
#include "RelayManager.h"
#include "TagSuggesterJob.h"
#include "TelemetryService.h"
#include "AppUpdater.h"
#include "UserAgentNetworkAccess.h"
#include "AppSettings.h"
#include "DoneStore.h"
#include "JournalStore.h"
#include "RekordboxMonitor.h"
#include "SnapshotStore.h"
#include "StartupPhases.h"
#include "ambient/TopCardAmbient.h"
#include "apply/ApplyCoordinator.h"
#include "apply/CompanionApply.h"
#include "apply/PendingChanges.h"
#include "apply/UndoLastApply.h"
#include "deck/DeckQueue.h"
#include "deck/DeckRequests.h"
#include "deck/DeckSources.h"
#include "deck/LibraryLookups.h"
#include "deck/LiveFilter.h"
#include "deck/PresenceLock.h"
#include "edits/CompanionEdits.h"
#include "edits/EditDeck.h"
#include "edits/MyTagLibraryEdits.h"
#include "edits/OnlineMatchApplier.h"
#include "edits/SwipeController.h"
#include "edits/TrackEdits.h"
#include "health/HealthAction.h"
#include "mainwindow/SessionProgressModel.h"
#include "model/EnrichmentResult.h"

#include "apply/ApplyCore.h"
#include "apply/ApplyHost.h"
#include "health/LibraryHealth.h"
#include "core/HeapTrim.h"
#include "deck/PlaylistMemberships.h"
#include "edits/TagFilterRepair.h"
#include "model/JournalOverlay.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

// What an apply run needs of the model.
class AppState::ApplyHostAdapter final : public ApplyHost
{
public:
    // Keeps a reference to the model that owns it. Parts are looked up through it at each call, so
    // the adapter can be made before some of them, such as m_undoLastApply.
    explicit ApplyHostAdapter(AppState &state) : m_state(state) {}

    JournalStore &journal() override { return *m_state.m_journal; }
    AppSettings &settings() override { return *m_state.m_settings; }
    BridgeClient makeBridgeClient() const override { return m_state.makeBridgeClient(); }
    QString dataFolder() const override { return m_state.dataFolder(); }
    bool isRefreshingLibrary() const override { return m_state.m_libraryRefresh->isRefreshingLibrary(); }
    bool checkRekordboxTooOld() override
    {
        // Scans the installed versions afresh before answering, so the answer holds for the moment
        // an apply asks. Observers of the flag are told as a side effect if it changed.
        m_state.checkRekordboxVersion();
        return m_state.rekordboxTooOld();
    }
    // Takes the answer of a new refresh instead of the last known state, since the program may
    // have been opened or closed in between.
    bool isRekordboxRunningNow() override { return m_state.m_rekordboxMonitor->refresh(); }
    std::optional<QString> trackLocation(const QString &trackID) const override
    {
        const SnapshotStore::TrackIndex &tracks = m_state.m_snapshotStore->tracksByID();
        // An unknown track gives an empty optional, which stays distinct from a known track whose
        // location is an empty string.
        const auto it = tracks.constFind(trackID);
        if (it == tracks.cend())
            return std::nullopt;
        return (*it)->location;
    }
    QList<FilterCriterion> liveFilterCriteria() const override { return m_state.m_liveFilter->liveFilterCriteria(); }
    void setLiveFilterCriteria(const QList<FilterCriterion> &criteria) override
    {
        m_state.m_liveFilter->setLiveFilterCriteria(criteria);
    }
    void reloadLibraryAfterCurrentRefresh(std::function<void(const std::optional<QString> &)> done) override
    {
        m_state.m_libraryRefresh->reloadLibraryAfterCurrentRefresh(
            [done = std::move(done)](const LibraryRefresh::Result &result) {
                // Turns the refresh result round for the apply code: success is passed on as an
                // empty optional, and failure as the error's text.
                if (done)
                    done(result ? std::nullopt : std::optional<QString>(result.error().text));
            });
    }
    void clearCachesAfterLibraryChange() override { m_state.clearCachesAfterLibraryChange(); }
    void clearUndoInfoCache() override
    {
        // The host and the coordinator are made before m_undoLastApply, and until it exists there
        // is no cached undo information to clear.
        if (m_state.m_undoLastApply)
            m_state.m_undoLastApply->clearUndoInfoCache();
    }
    void recordUsage(TelemetryEvent event, qint64 count) override { m_state.telemetry()->record(event, count); }

private:
    AppState &m_state;
};

namespace {

// Resolves "." and ".." in the text, so that a prefix test sees where a path really points:
// "/data/enrich-staging/../a.jpg" becomes "/data/a.jpg". Links on the disk are not resolved.
QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString withTrailingSlash(const QString &path)
{
    // The slash makes a prefix test stop at a folder's full name: "/data/undo" is also the
    // beginning of "/data/undo2/x", but "/data/undo/" is not.
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

// ---------------------------------------------------------------------------
// Creation

AppState::AppState(QObject *parent) : AppState(Dependencies{}, parent) {}

// The order of the steps is fixed by what each part takes at once: settings and stores first, then
// deck, refresh and edits, then the apply classes. Signals between them are connected near the
// end, when both sides exist.
AppState::AppState(Dependencies dependencies, QObject *parent) : QObject(parent), m_deps(std::move(dependencies))
{
    m_startup = new StartupPhases(this);
    m_startup->mark(StartupPhases::Phase::processStart);
    {
        AppUpdater::Dependencies updater = m_deps.updater.value_or(AppUpdater::Dependencies{});
        // An updater without a store of its own uses the one passed to the model, so that both
        // keep their values in the same place.
        if (!updater.defaults)
            updater.defaults = m_deps.defaults;
        // A test run asks no feed.
        if (qEnvironmentVariableIsSet("TAVRIN_TEST") && !m_deps.updater)
            updater.feedURLs = QList<QUrl>{};
        m_updateChecker = new AppUpdater(updater, this);
    }
    // The text form of a UUID begins with eight hex digits before its first hyphen, and left(8)
    // takes just those. A new one is drawn for each model, so it tells one run from another.
    m_instanceID = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();

    m_settings = new AppSettings(m_deps.defaults, this);
    m_startup->mark(StartupPhases::Phase::settings);
    // Without a data folder an empty optional is passed, which leaves the location of the file to
    // SnapshotStore.
    const std::optional<QString> snapshotFile =
        m_deps.dataFolder ? std::optional<QString>(*m_deps.dataFolder + QStringLiteral("/snapshot.json"))
                          : std::nullopt;
    m_snapshotStore = new SnapshotStore(snapshotFile, this);
    // The shorter constructor is used when no file operations were supplied, so the journal then
    // works with its own.
    m_journal = m_deps.journalFileOps ? new JournalStore(m_deps.dataFolder, m_deps.journalFileOps, this)
                                      : new JournalStore(m_deps.dataFolder, this);
    m_player = new PlayerController(m_deps.audioEngineFactory, this);
    m_anlzLoader = std::make_unique<AnlzLoader>();
    m_artworkLoader = std::make_unique<ArtworkLoader>();
    // Waveforms first, then covers: changed analysis files and artwork are read afresh.
    connect(this, &AppState::libraryCachesShouldClear, this, [this] {
        m_anlzLoader->clear();
        m_artworkLoader->clear();
    });
    m_rekordboxMonitor = new RekordboxMonitor(m_deps.runningApplications, this);
    m_doneStore = new DoneStore(m_deps.dataFolder, nullptr, this);
    // makeDeck() has to come before makeLibraryRefresh() and makeEdits(), which dereference the
    // deck queue straight away. The hooks made in these steps also name the job and apply objects
    // that follow, so none of them may be called until the constructor is done.
    makeViewState();
    makeDeck();
    makeLibraryRefresh();
    makeEdits();
    makeAmbient();
    makeBackgroundJobs();
    // The host comes first because the coordinator, the undo and the pending changes all hold a
    // reference to it. The undo and the pending changes need the coordinator as well.
    m_applyHost = std::make_unique<ApplyHostAdapter>(*this);
    m_applyCoordinator = std::make_unique<ApplyCoordinator>(*m_applyHost);
    m_undoLastApply = std::make_unique<UndoLastApply>(*m_applyHost, *m_applyCoordinator);
    m_undoLastApply->setRebuildQueue([this] { m_deckQueue->rebuildQueue(); });
    PendingChanges::Hooks pendingHooks;
    // Gives a pointer from the snapshot's index rather than a copy, and null for a track the
    // library does not hold.
    pendingHooks.track = [this](const QString &trackID) -> const Track * {
        return m_snapshotStore->tracksByID().value(trackID, nullptr);
    };
    // The local handle keeps the snapshot alive while its categories are copied. Before the first
    // load there is none, and the list is empty.
    pendingHooks.categories = [this] {
        const auto snapshot = m_snapshotStore->snapshot();
        return snapshot ? snapshot->categories : QList<TagCategory>();
    };
    // An empty optional as the removal means that the track is not to be removed after all.
    pendingHooks.withdrawRemoval = [this](const QString &trackID) {
        return m_trackEdits->setRemoval(std::nullopt, trackID);
    };
    pendingHooks.returnToSession = [this](const QString &trackID) { m_trackEdits->returnToSession(trackID); };
    pendingHooks.tagLibraryDidChange = [this] { tagLibraryDidChange(); };
    m_pendingChanges = std::make_unique<PendingChanges>(*m_applyHost, *m_applyCoordinator, std::move(pendingHooks));
    m_companionApply = std::make_unique<CompanionApply>(*m_applyCoordinator, *m_settings, *m_pendingChanges);
    // canShowDeckTutorial() reads the state behind these signals, so its own change signal follows
    // each of them. The refresh uses the same signals to learn that a run is over.
    for (auto signal : {&ApplyCoordinator::isApplyingChanged, &ApplyCoordinator::isUndoingApplyChanged,
                        &ApplyCoordinator::remoteApplyStateChanged}) {
        connect(m_applyCoordinator.get(), signal, this, &AppState::canShowDeckTutorialChanged);
        connect(m_applyCoordinator.get(), signal, m_libraryRefresh, &LibraryRefresh::runEnded);
    }
    connect(m_applyCoordinator.get(), &ApplyCoordinator::leftoverRunNotice, this,
            [this](const QString &text) { m_deckRequests->showDeckNotice(text); });

    // Connected before any view: the filter and the queue are repaired before
    // a view reads them after the write.
    connect(m_journal, &JournalStore::revisionChanged, this, &AppState::journalDidChange);

    // The journal keeps the next two handlers as plain callbacks, which Qt does not disconnect
    // when the model goes. The QPointer makes a call that comes during or after destruction do
    // nothing.
    QPointer<AppState> self(this);
    m_journal->onEntriesRemoved = [self](const QList<JournalEntry> &removed) {
        if (self)
            self->handleEntriesRemoved(removed);
    };
    m_journal->onCommittedRunRecovered = [self](const QString &planURL) {
        if (self)
            self->handleCommittedRunRecovered(planURL);
    };

    // Both hasWorkingCopy() and the tutorial condition are derived from the snapshot, so a new one
    // has to announce both.
    connect(m_snapshotStore, &SnapshotStore::snapshotChanged, this, [this] {
        emit workingCopyChanged();
        emit canShowDeckTutorialChanged();
    });
    // One of two sources for this signal; makeDeck() connects the other, the swipe events.
    connect(m_journal, &JournalStore::entriesChanged, this, &AppState::canUndoChanged);
    // The first value is stored without a signal, so that noteBridgeReadiness() has something to
    // compare with and tells only of later changes.
    m_bridgeReadiness = bridgeReadiness();
    connect(m_settings, &AppSettings::dbPathChanged, this, &AppState::noteBridgeReadiness);
    connect(m_settings, &AppSettings::bridgeDirChanged, this, &AppState::noteBridgeReadiness);
    // The watch that waits for the library (or its folder) to come back tells
    // of it coming and going too.
    connect(m_libraryRefresh, &LibraryRefresh::libraryFilesChanged, this, &AppState::noteBridgeReadiness);
    // The settings switch starts and stops the companion server once services run.
    connect(m_settings, &AppSettings::companionServerEnabledChanged, this, [this] {
        // Before the services run the switch is only saved, and beginPostStart() reads it when its
        // turn comes.
        if (!m_servicesStarted)
            return;
        // Turning the switch on may create the server through companionServer(). Turning it off
        // looks at the member instead, so that no server is made just to be stopped.
        if (m_settings->companionServerEnabled())
            companionServer()->start();
        else if (m_companionServer)
            m_companionServer->stop();
    });
}

// Defaulted here, where the classes held by the unique_ptr members are complete types, as their
// deletion requires.
AppState::~AppState() = default;

// Builds a chain in which each part takes references to the earlier ones: sources, look-ups,
// filter, queue. The hooks are set afterwards because they lead back along that chain.
void AppState::makeDeck()
{
    m_deckSources = std::make_unique<StoreDeckSources>(*m_snapshotStore, *m_journal);
    m_lookups = new LibraryLookups(*m_deckSources, this);
    m_liveFilter = new LiveFilter(*m_settings, *m_lookups, this);
    m_deckQueue = new DeckQueue(*m_deckSources, *m_lookups, *m_liveFilter, *m_settings, m_doneStore, this);
    m_presenceLock = new PresenceLock(nullptr, this);
    m_deckRequests = new DeckRequests(this);

    // The queue is constructed with the filter, yet the filter has to trigger rebuilds of the
    // queue. The hook closes that circle without giving the filter a reference to a queue that
    // does not exist yet.
    LiveFilter::Hooks filterHooks;
    filterHooks.rebuildQueue = [this] { m_deckQueue->rebuildQueue(); };
    filterHooks.recordUsage = [this](TelemetryEvent event) { telemetry()->record(event, 1); };
    filterHooks.retrainTagSuggesterIfNeeded = [this] { retrainTagSuggesterIfNeeded(); };
    filterHooks.refreshHealthReport = [this] { refreshHealthReport(); };
    m_liveFilter->setHooks(std::move(filterHooks));

    PresenceLock::Hooks presenceHooks;
    // No server yet: no device is present.
    presenceHooks.companion = [this]() -> CompanionPresence * { return m_companionServer; };
    presenceHooks.stopPlayer = [this] { m_player->stop(); };
    presenceHooks.restoreToFront = [this](const QString &trackID) { m_trackEdits->restoreToFront(trackID); };
    m_presenceLock->setHooks(std::move(presenceHooks));

    connect(m_deckQueue, &DeckQueue::swipeEventsChanged, this, &AppState::canUndoChanged);
    // A large working copy's queue orders are made on a worker right after the load.
    connect(m_snapshotStore, &SnapshotStore::snapshotChanged, m_deckQueue, &DeckQueue::prepareOrders);
}

void AppState::makeViewState()
{
    AppViewState::Hooks hooks;
    hooks.recordUsage = [this](TelemetryEvent event) { telemetry()->record(event, 1); };
    // Reads the member directly: asking whether the feedback form is open does not create the
    // feedback service.
    hooks.feedbackPresented = [this] { return m_feedback && m_feedback->isPresented(); };
    hooks.setFeedbackPresented = [this](bool value) {
        // Closing a form that was never made needs no service, so the call ends here. Opening it
        // goes on and creates the service.
        if (!value && !m_feedback)
            return;
        feedback()->setIsPresented(value);
    };
    m_viewState = new AppViewState(std::move(hooks), this);
    connect(m_viewState, &AppViewState::isShowingModalSheetChanged, this, &AppState::canShowDeckTutorialChanged);
}

void AppState::makeLibraryRefresh()
{
    // The refresh is built before the apply coordinator, which is why the hooks that ask about
    // runs test the pointer first. Until the coordinator exists they report that no run is active
    // or held.
    LibraryRefresh::Hooks hooks;
    hooks.makeBridgeClient = [this] { return makeBridgeClient(); };
    hooks.isApplyOrUndoRunning = [this] { return m_applyCoordinator && m_applyCoordinator->isBusy(); };
    hooks.snapshotGeneratedAt = [this] { return snapshotGeneratedAt(); };
    hooks.libraryReloaded = [this] {
        // The loaders' caches are emptied before the version goes up, so a view that reacts to the
        // new version loads its covers afresh.
        emit libraryCachesShouldClear();
        bumpArtworkVersion();
    };
    hooks.isRunHeld = [this] { return m_applyCoordinator && m_applyCoordinator->holdsUnsettledRun(); };
    // The cause that kept a held run undecided may be gone now.
    hooks.becameActive = [this] {
        if (m_applyCoordinator)
            m_applyCoordinator->askAgainAboutUnsettledRun();
    };
    m_libraryRefresh = new LibraryRefresh(*m_snapshotStore, *m_settings, *m_rekordboxMonitor, *m_deckQueue, *m_lookups,
                                          std::move(hooks), this);
}

void AppState::makeEdits()
{
    m_deckAdapter = std::make_unique<EditDeckAdapter<DeckQueue>>(*m_deckQueue);

    EditHooks hooks;
    // Unlike the refresh hooks, this one does not test the pointer. The coordinator is created
    // later in the constructor, so no edit may be made before the constructor has finished.
    hooks.isUndoingApply = [this] { return m_applyCoordinator->isUndoingApply(); };
    hooks.recordUsage = [this](TelemetryEvent event, qint64 count) { telemetry()->record(event, count); };
    // The coordinator records fates by the text form of an entry's ID, so the UUIDs are converted
    // with the journal's own uuidText().
    hooks.recordCoalesced = [this](const QList<QUuid> &ids) {
        QStringList texts;
        for (const QUuid &id : ids)
            texts << JournalEntry::uuidText(id);
        m_applyCoordinator->recordEntryFates(texts, EntryFate::coalesced);
    };
    hooks.resolvedTagOverlay = [this] { return m_lookups->resolvedTagOverlay(); };
    hooks.artworkChanged = [this](const QString &trackID) {
        bumpArtworkVersion();
        invalidateArtwork({trackID});
    };
    hooks.dataFolder = [this] { return dataFolder(); };

    // The hooks are passed here without a move, because MyTagLibraryEdits below needs the same set
    // again.
    m_trackEdits = std::make_unique<TrackEdits>(*m_journal, *m_snapshotStore, m_deckAdapter.get(), hooks);
    m_swipes = std::make_unique<SwipeController>(*m_trackEdits, *m_deckAdapter);
    m_tagLibraryEdits =
        std::make_unique<MyTagLibraryEdits>(*m_journal, *m_snapshotStore, hooks, [this] { tagLibraryDidChange(); });
    CompanionEdits::Hooks companionHooks;
    // A device's artwork key names a cover the look-up downloaded, or nothing.
    companionHooks.cachedArtworkPath = [this](const QString &key) {
        return enrichmentService()->cachedArtworkURL(key);
    };
    companionHooks.noteRecentPlaylist = [this](const QString &playlistID) {
        m_settings->noteRecentPlaylist(playlistID);
    };
    // The adapter goes in as a pointer to the object that m_deckAdapter owns, so the companion's
    // edits and the window's edits act on the same deck.
    m_companionEdits = std::make_unique<CompanionEdits>(*m_trackEdits, m_deckAdapter.get(), std::move(companionHooks));
    m_onlineMatch = std::make_unique<OnlineMatchApplier>(*m_trackEdits);
}

const QStringList &AppState::fallbackSupportedOps()
{
    // Built at the first call and kept for the whole run, so the returned reference stays valid
    // and callers need no copy.
    static const QStringList ops = {
        QStringLiteral("addTag"),   QStringLiteral("removeTag"),     QStringLiteral("setRating"),
        QStringLiteral("setColor"), QStringLiteral("setGenre"),      QStringLiteral("setArtist"),
        QStringLiteral("setTitle"), QStringLiteral("addToPlaylist"),
    };
    return ops;
}

int AppState::removedTrackCount(const std::optional<QJsonValue> &tombstoned)
{
    // No tombstone value counts as no removed tracks.
    return tombstoned ? int(LastApplyUndoInfo::removedTrackCount(*tombstoned)) : 0;
}

// Creates the server on first use, from the registered factory if there is one and otherwise from
// the dependencies below; later calls return the same object. Its library holds pointers to parts
// made in the constructor, so it must not be called earlier. Starting the server is left to the
// callers.
CompanionServer *AppState::companionServer()
{
    if (!m_companionServer && companionServerFactory()) {
        m_companionServer = companionServerFactory()(companionLibrary(), m_settings, this);
    } else if (!m_companionServer) {
        CompanionServer::Dependencies deps;
        deps.settings = m_settings;
        deps.defaults = m_deps.defaults;
        deps.library = companionLibrary();
        // The relay manager is reached through a function, so it is created when the server first
        // asks for it and not together with the server.
        deps.autoActivateRelay = [this](const QString &reason) { relayManager()->autoActivateIfNeeded(reason); };
        // The look-up and its covers, and the card's analysis loader.
        CompanionMediaSources media = companionMediaSources();
        // A continuation added by then() without a context may run on the thread that finished the
        // loading, so it works on its argument alone. A track without a waveform stays an empty
        // optional.
        media.waveform = [this](const Track &track) {
            return anlzLoader().waveform(track).then([](const std::optional<AnlzWaveform> &w) {
                return w ? std::optional<CompanionWaveform>(companionWaveform(*w)) : std::nullopt;
            });
        };
        deps.media = std::move(media);
        m_companionServer = new CompanionServer(std::move(deps), this);
    }
    return m_companionServer;
}

// Makes the manager on first use with everything it needs from the system: network, tools, clock,
// paths and machine name. Making it starts no monitoring; beginPostStart() does that for a
// registered relay.
RelayManager *AppState::relayManager()
{
    if (!m_relayManager) {
        RelayManager::Dependencies d;
        d.settings = settings();
        d.baseURL = QUrl(QStringLiteral("https://") + apiHost());
        d.transport = RelayNetwork::transport(new UserAgentNetworkAccess(this));
        d.runTool = RelayTool::runner();
        // Takes a copy of d.runTool, so that must be set before this line. The service manager and
        // the relay manager then run their commands through the same runner.
        d.services = std::make_shared<SystemdServiceManager>(TunnelSetup::unitName(), d.runTool);
        d.clock = RelayClock::system();
        d.dataFolder = dataFolder();
        // systemd looks for a user's own units in "systemd/user" below the configuration folder,
        // so the file has to be written there to be found by its unit name.
        d.unitPath = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                     + QStringLiteral("/systemd/user/") + TunnelSetup::unitName();
        // The cache folder is the user's own, unlike the shared temporary folder.
        d.tunnelLogPath = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                          + QStringLiteral("/Tavrin/tavrin-relay.log");
        const QString host = QSysInfo::machineHostName();
        // The machine name can be empty on a system without a host name, and the manager still
        // gets a text to show.
        d.machineName = host.isEmpty() ? QStringLiteral("Computer") : host;
        d.environment = QProcessEnvironment::systemEnvironment();
        d.diagnostics = &DiagnosticsLog::shared();
        d.countActivation = [this] { telemetry()->record(TelemetryEvent::remoteEnable); };
        // It waits for systemctl: off the main thread.
        d.removeLegacyAgent = [] { QThreadPool::globalInstance()->start([] { removeLegacyRelayAgent(); }); };
        m_relayManager = new RelayManager(std::move(d), this);
    }
    return m_relayManager;
}

// Created on the first recorded event or at post-start, whichever comes first. Events may
// therefore be recorded before beginPostStart() calls start() on the same object.
TelemetryService *AppState::telemetry()
{
    if (!m_telemetry) {
        TelemetryService::Dependencies deps;
        deps.defaults = m_deps.defaults;
        deps.fileURL = dataFolder() + QStringLiteral("/telemetry.json");
        deps.baseURL = QUrl(QStringLiteral("https://") + apiHost());
        deps.context = [] { return TelemetryService::Context{appVersionString(), osVersionString()}; };
        // The object is made even when telemetry is off for this run. The flag is handed to it, so
        // code that records events need not ask first.
        deps.isEnabled = TelemetryService::isEnabledInThisRun();
        m_telemetry = new TelemetryService(std::move(deps), this);
    }
    return m_telemetry;
}

FeedbackService *AppState::feedback()
{
    if (!m_feedback) {
        m_feedback = new FeedbackService(AppDiagnostics::feedbackDependencies(diagnosticsSources()),
                                         TelemetryService::isEnabledInThisRun(), this);
        // The view state learns through a hook whether the form is open, but it cannot connect to
        // a service that does not exist yet. The connection is therefore made here, together with
        // the service.
        connect(m_feedback, &FeedbackService::isPresentedChanged, m_viewState,
                &AppViewState::feedbackPresentedDidChange);
    }
    return m_feedback;
}

// Bundles plain pointers to parts that the model owns, so the receiver must not outlive the model.
// The apply and edit pointers are taken now, and before the constructor has made those parts they
// would be null.
CompanionLibrary AppState::companionLibrary()
{
    CompanionLibrary library;
    library.instanceID = m_instanceID;
    library.journal = m_journal;
    library.snapshotStore = m_snapshotStore;
    library.deckQueue = m_deckQueue;
    library.liveFilter = m_liveFilter;
    library.presenceLock = m_presenceLock;
    library.applyCoordinator = m_applyCoordinator.get();
    library.pendingChanges = m_pendingChanges.get();
    library.companionApply = m_companionApply.get();
    library.companionEdits = m_companionEdits.get();
    library.trackEdits = m_trackEdits.get();
    // A function rather than a number: the version rises during the run, and a copy would stay at
    // the value it had when the server was made.
    library.artworkVersion = [this] { return m_artworkVersion; };
    library.dataFolder = [this] { return dataFolder(); };
    library.relayWireState = [this] { return relayManager()->wireState(); };
    library.recordUsage = [this](TelemetryEvent event) { telemetry()->record(event, 1); };
    return library;
}

// Passes functions, not values, so a report describes the moment it is written. Calling the
// companion, relay or telemetry source creates that service if it was not in use yet.
DiagnosticsSources AppState::diagnosticsSources()
{
    DiagnosticsSources sources;
    sources.owner = this;
    sources.dataFolder = [this] { return dataFolder(); };
    sources.makeBridgeClient = [this] { return makeBridgeClient(); };
    sources.settings = [this] { return m_settings; };
    sources.rekordboxMonitor = [this] { return m_rekordboxMonitor; };
    sources.snapshotStore = [this] { return m_snapshotStore; };
    sources.journal = [this] { return m_journal; };
    sources.missingFileCount = [this] { return missingFileCount(); };
    sources.snapshotGeneratedAt = [this] { return snapshotGeneratedAt(); };
    sources.lastRefreshError = [this] { return m_libraryRefresh->lastRefreshError(); };
    sources.companionServer = [this] { return companionServer(); };
    sources.relayManager = [this] { return relayManager(); };
    sources.applyCoordinator = [this] { return m_applyCoordinator.get(); };
    sources.undoLastApplyRunner = [this] { return m_undoLastApply.get(); };
    sources.telemetry = [this] { return telemetry(); };
    return sources;
}

bool AppState::hasWorkingCopy() const
{
    return m_snapshotStore->snapshot() != nullptr;
}

// Made on first use. The model reads its numbers through functions, and the five connections tell
// it when to read them again. A further number needs the signal of its own source connected here
// too.
SessionProgressModel *AppState::sessionProgress()
{
    if (!m_sessionProgress) {
        SessionProgressModel::Dependencies deps;
        deps.done = [this] { return int(m_deckQueue->sessionCompletedIDs().size()); };
        deps.left = [this] { return int(m_deckQueue->queueIDs().size()); };
        deps.pending = [this] { return int(m_applyCoordinator->pendingEntryCount()); };
        // The written return type keeps this a reference. A deduced type would be a copy, and the
        // reference handed on would point to an object that is already gone.
        deps.healthReport = [this]() -> const std::optional<HealthReport> & { return healthReport(); };
        deps.resetSession = [this] { m_deckQueue->resetSession(); };
        deps.openLibraryHealth = [this] { m_viewState->setShowLibraryHealth(true); };
        auto *model = new SessionProgressModel(std::move(deps), this);
        connect(m_deckQueue, &DeckQueue::sessionCompletedIDsChanged, model, &SessionProgressModel::changed);
        connect(m_deckQueue, &DeckQueue::queueIDsChanged, model, &SessionProgressModel::changed);
        connect(this, &AppState::healthReportChanged, model, &SessionProgressModel::changed);
        connect(journal(), &JournalStore::entriesChanged, model, &SessionProgressModel::changed);
        // The pending count comes from the coordinator and may change with an unsettled run while
        // the journal's entries stay the same, so this signal is needed beside entriesChanged.
        connect(m_applyCoordinator.get(), &ApplyCoordinator::unsettledRunChanged, model,
                &SessionProgressModel::changed);
        m_sessionProgress = model;
    }
    return m_sessionProgress;
}

QString AppState::dataFolder() const
{
    // A folder passed in replaces the usual one for everything derived from this method, such as
    // staging, backups, undo and telemetry.
    return m_deps.dataFolder ? *m_deps.dataFolder : SnapshotStore::appSupportDirectory();
}

// ---------------------------------------------------------------------------
// Observation helpers

template <typename T, typename F>
void AppState::whenFinished(const QFuture<T> &future, F &&handler)
{
    // The watcher belongs to the model: when the model goes, the handler never runs.
    auto *watcher = new QFutureWatcher<T>(this);
    // The watcher is deleted later and not at once, because this code runs inside its own signal
    // and the next line still asks it for the future.
    connect(watcher, &QFutureWatcher<T>::finished, this, [watcher, handler = std::forward<F>(handler)]() mutable {
        watcher->deleteLater();
        handler(watcher->future());
    });
    // The future is set after the connection, so that one which is already finished still reaches
    // the handler.
    watcher->setFuture(future);
}

void AppState::whenSnapshotLoaded(std::function<void()> handler)
{
    // The slot needs its own connection in order to end it, but connect() returns that only after
    // the slot is made. The shared handle is filled in afterwards, and the slot reads it when it
    // runs.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(m_snapshotStore, &SnapshotStore::loadFinished, this, [this, connection, handler] {
        // A load asked for while another ran finishes after it: wait for the last one.
        if (m_snapshotStore->isLoading())
            return;
        // Disconnected before the handler is called, so a load that the handler starts does not
        // run it a second time. The handler runs once for each call of this method.
        disconnect(*connection);
        handler();
    });
}

void AppState::bumpArtworkVersion()
{
    // A rising number instead of a flag: two changes in a row give two new values, so a reader can
    // tell that the second one happened.
    ++m_artworkVersion;
    emit artworkVersionChanged();
}

// ---------------------------------------------------------------------------
// Start-up

BridgeClient AppState::makeBridgeClient() const
{
    // The leading "::" calls the free function, as this method has the same name. A client is made
    // from the current settings each time, so a changed path applies from the next client on and
    // leaves running ones alone.
    BridgeClient client = ::makeBridgeClient(*m_settings);
    if (m_deps.bridgeOptions)
        client.options = *m_deps.bridgeOptions;
    return client;
}

// With a working copy on disk the services start at once and the search runs beside them. Without
// one the services wait for the search, so the first load already knows its answer. The caller's
// done runs in both cases, even when the search fails, unless the model is gone by then.
void AppState::bootstrapLibrary(std::function<void()> done)
{
    // A model with a data folder of its own, as a test would use, does not attach itself to the
    // diagnostics log.
    if (!m_deps.dataFolder)
        attachDiagnosticsLog();
    // A start that waits for its first card scans the processes after it.
    if (!m_holdPostStart)
        m_rekordboxMonitor->start();
    // Installed before the search is asked for, so a volume that appears while the bridge is still
    // looking is not missed.
    installMountObserver();
    QPointer<AppState> self(this);
    // A working copy on disk shows at once; the bridge's answer follows and
    // only the launch refresh waits for it.
    const bool workingCopyOnDisk = QFileInfo::exists(m_snapshotStore->fileURL());
    if (workingCopyOnDisk)
        startServices();
    locateLibrary(false, [self, done, workingCopyOnDisk](const std::optional<BridgeClient::LocateReport> &) {
        if (!self)
            return;
        if (!workingCopyOnDisk)
            self->startServices();
        // One half of what the launch refresh waits for. The other half is set at the end of
        // beginPostStart(), and either may come first.
        self->m_launchLocateDone = true;
        self->refreshAtLaunchWhenReady();
        if (done)
            done();
    });
}

// Begins reading the working copy early. Nothing happens if start-up is already under way, a load
// is running, a snapshot is present or there is no file to read.
void AppState::preloadWorkingCopy()
{
    if (m_servicesStarted || m_snapshotStore->isLoading() || m_snapshotStore->hasSnapshot()
        || !QFileInfo::exists(m_snapshotStore->fileURL()))
        return;
    // Tells start() to use this load, finished or not, in place of beginning another.
    m_workingCopyPreloaded = true;
    m_snapshotStore->load();
}

// Has an effect only before the post-start work has begun. From then on that work waits for
// firstCardDrawn(), and the deck's other orders wait until training and health are done.
void AppState::holdPostStartUntilFirstCard()
{
    if (m_postStartBegun)
        return;
    m_holdPostStart = true;
    m_deckQueue->holdOtherOrders(true);
}

void AppState::firstCardDrawn(bool cardShown, qint64 swappedNs)
{
    // Frames drawn before the first queue was built say nothing about a card, so they are ignored.
    // Calls after the post-start has begun are ignored too, so this may be called for every frame.
    if (m_postStartBegun || !m_startup->reached(StartupPhases::Phase::firstQueue))
        return;
    // An empty deck also ends the wait, otherwise the post-start work would never begin. It is
    // noted as such, and no card time is recorded.
    if (cardShown)
        m_startup->markAt(StartupPhases::Phase::firstCardDrawn, swappedNs);
    else
        m_startup->notePostStart(QStringLiteral("without a card"));
    beginPostStart();
}

void AppState::refreshAtLaunchWhenReady()
{
    // Called from both places that fulfil one of these conditions. The first call returns here,
    // and the second goes on, whatever their order.
    if (!m_launchRefreshDue || !m_launchLocateDone)
        return;
    // Cleared before the refresh, so that a further call returns above and the launch refresh
    // happens once.
    m_launchRefreshDue = false;
    m_startup->notePostStart(QStringLiteral("launch refresh check"));
    m_libraryRefresh->refreshIfNeededAtLaunch();
    // Onboarding and the views that wait for this know where the library is.
    m_started = true;
    emit started();
}

void AppState::installMountObserver()
{
    // A second watcher would report each mounted volume twice.
    if (m_mountObserverInstalled)
        return;
    m_mountObserverInstalled = true;
    auto *watcher = new MountWatcher(this);
    connect(watcher, &MountWatcher::volumeMounted, this, &AppState::volumeDidMount);
}

void AppState::volumeDidMount()
{
    // A library on the new volume is watched where it is now, and shown as found.
    m_libraryRefresh->lookAgainForLibrary();
    // A library whose database is present needs no search, and a missing bridge could not carry
    // one out.
    if (bridgeReadiness().kind != BridgeReadiness::Kind::dbMissing)
        return;
    QPointer<AppState> self(this);
    // Put off to the next turn of the event loop, so the search begins after the mount signal has
    // been handled.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->locateLibrary(false);
    });
}

// Asks the bridge where the library is and may adopt the answer. With force, when the user asks to
// detect, a path chosen by hand can be replaced; otherwise it is left alone. Once the bridge's
// future ends, done is called with the report, or with nothing after a failure or cancellation.
void AppState::locateLibrary(bool force, std::function<void(const std::optional<BridgeClient::LocateReport> &)> done)
{
    const BridgeClient client = makeBridgeClient();
    whenFinished(client.locateAsync(), [this, force,
                                        done](const QFuture<BridgeClient::Result<BridgeClient::LocateReport>> &future) {
        std::optional<BridgeClient::LocateReport> answer;
        // Captures by reference, so it sees the answer filled in below. It is only used within
        // this handler, while those variables still exist.
        const auto finish = [&] {
            if (done)
                done(answer);
        };
        // A cancelled future may hold no result, and result() must not be called on it.
        if (future.isCanceled() || future.resultCount() == 0) {
            m_libraryLog.error(QStringLiteral("LOCATE_FAILED %1").arg(QStringLiteral("cancelled")));
            return finish();
        }
        const auto result = future.result();
        if (!result) {
            m_libraryLog.error(QStringLiteral("LOCATE_FAILED %1").arg(result.error().errorDescription()));
            return finish();
        }
        const BridgeClient::LocateReport &report = *result;
        answer = report;
        // The report is published even when its path is not adopted below, so views can show what
        // was found next to what is set.
        setObserved(this, m_locatedLibrary, answer, &AppState::locatedLibraryChanged);

        if (!force) {
            if (m_settings->dbPathIsManual())
                return finish();
            // A path that does not exist and does not come from the configuration either gives no
            // reason to change the setting. A configured path is accepted even while its file is
            // missing, for example on a volume that is not mounted.
            if (!report.dbExists && !report.fromRekordboxConfig)
                return finish();
        }
        // A report without a database path names nothing to adopt, and a report
        // the bridge itself calls failed is not adopted when the user asks to detect.
        const bool adoptable = !report.dbPath.isEmpty() && (!force || report.ok);
        // The stored path is expanded for the comparison: "~/a.db" and the same file under its
        // full path are equal, and the user's shorter text is kept.
        if (adoptable && report.dbPath != AppSettings::expandTilde(m_settings->dbPath())) {
            m_libraryLog.info(QStringLiteral("LOCATE db=%1 fromConfig=%2")
                                  .arg(report.dbPath)
                                  .arg(report.fromRekordboxConfig ? QStringLiteral("true") : QStringLiteral("false")));
            m_settings->setDbPath(report.dbPath);
        }
        // After a successful detection the path is no longer a manual one, even if it stayed the
        // same, so later automatic searches may follow the library again.
        if (force && adoptable)
            m_settings->setDbPathIsManual(false);
        finish();
    });
}

// The first call posts start() to the event loop. Later calls only make sure that an enabled
// companion server is running.
void AppState::startServices()
{
    if (!m_servicesStarted) {
        // Set before start() has run, so a second call in the same turn of the event loop does not
        // post it twice.
        m_servicesStarted = true;
        QPointer<AppState> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->start();
        });
        return;
    }
    if (m_settings->companionServerEnabled() && !companionServer()->isRunning())
        companionServer()->start();
}

void AppState::start()
{
    // A run the last session left frozen is settled by the bridge, which may
    // still be writing it; until then its entries are held as an apply holds them.
    const std::optional<QString> leftover = m_journal->loadHoldingFrozenRun();
    // The finished tracks are loaded and handed to the queue before the first rebuild below, which
    // thus already knows them.
    m_doneStore->load();
    QSet<QString> finished;
    for (auto it = m_doneStore->state().done.cbegin(); it != m_doneStore->state().done.cend(); ++it)
        finished.insert(it.key());
    m_deckQueue->setSessionCompletedIDs(finished);
    // Exactly one of the two applies: a frozen run found on disk is settled through the bridge,
    // otherwise the coordinator looks for a run that was left unrecorded.
    if (leftover)
        m_applyCoordinator->settleRunLeftOnDisk(*leftover);
    else
        m_applyCoordinator->adoptRunLeftUnrecorded();

    const auto firstQueue = [this] {
        // A time of 0 means that the step was not measured. It is skipped, as a mark at 0 would
        // distort the list of phases.
        const SnapshotStore::LoadTimes &times = m_snapshotStore->lastLoadTimes();
        if (times.readNs)
            m_startup->markAt(StartupPhases::Phase::workingCopyRead, times.readNs);
        if (times.decodedNs)
            m_startup->markAt(StartupPhases::Phase::decode, times.decodedNs);
        // The finished set was saved a moment after the last reload matched it
        // to the library: tracks an apply removed just before the last session
        // ended are set aside for its undo here.
        if (m_snapshotStore->snapshot()) {
            const SnapshotStore::TrackIndex &tracks = m_snapshotStore->tracksByID();
            m_deckQueue->reconcileSessionCompleted([&tracks](const QString &id) { return tracks.contains(id); },
                                                   m_settings->lastApplyUndoManifest());
        }
        // Comes after the finished set has been matched to the library, so that the first queue is
        // built from the corrected set.
        m_deckQueue->rebuildQueue();
        // Onboarding is left out only if it was seen and there is a working copy. A user who has
        // seen it but has no library loaded gets true here.
        setObserved(this, m_shouldShowOnboarding, !(m_settings->hasSeenOnboarding() && hasWorkingCopy()),
                    &AppState::shouldShowOnboardingChanged);
        // Marked before the post-start can begin, because firstCardDrawn() refuses to go on until
        // this phase is reached.
        m_startup->mark(StartupPhases::Phase::firstQueue);
        if (!m_holdPostStart)
            beginPostStart();
    };
    // A load begun while the window was made is not run twice.
    if (std::exchange(m_workingCopyPreloaded, false)) {
        // If the early load has already finished, its signal is past and waiting for it would
        // never end, so the first queue is built directly.
        if (m_snapshotStore->isLoading())
            whenSnapshotLoaded(firstQueue);
        else
            firstQueue();
        return;
    }
    // Connected before the load begins, so its end cannot be missed.
    whenSnapshotLoaded(firstQueue);
    m_snapshotStore->load();
}

// Runs then now if nothing is busy, else once busy() turns false after signal.
void AppState::whenIdle(void (AppState::*signal)(), const std::function<bool()> &busy,
                        const std::function<void()> &then)
{
    // Work that was not needed is never busy, so the next step follows at once instead of waiting
    // for a signal that may not come.
    if (!busy()) {
        then();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, signal, this, [connection, busy, then] {
        // The signal tells of a change and not of an end, so it may also come while the work is
        // still going on.
        if (busy())
            return;
        disconnect(*connection);
        then();
    });
}

// What can follow the first card: none of it changes what the card shows.
void AppState::beginPostStart()
{
    // Reached from start() or from firstCardDrawn(); whichever comes first does the work, and this
    // test stops the other.
    if (m_postStartBegun)
        return;
    m_postStartBegun = true;
    m_rekordboxMonitor->start();
    const auto note = [this](const char *work) { m_startup->notePostStart(QString::fromLatin1(work)); };
    note("staging sweep");
    // Runs after start() has loaded the journal and looked at runs left over from the last
    // session.
    sweepEnrichStaging();
    note("telemetry");
    telemetry()->start();
    feedback()->resendPending();
    note("update check");
    QPointer<AppState> weak(this);
    // The updater gets a question to ask whenever it needs the answer. When the model is gone the
    // answer is busy, which holds it back.
    m_updateChecker->start([weak] { return !weak || weak->isLibraryBusy(); });
    if (m_settings->companionServerEnabled()) {
        note("companion server");
        companionServer()->start();
    }
    checkRekordboxVersion();
    note("relay");
    // A registered relay is watched. Without a registration, paired devices are a reason to try to
    // activate it; with neither, the relay manager is not even created here.
    if (m_settings->relayID())
        relayManager()->startMonitoring();
    else if (!m_settings->companionTokens().isEmpty())
        relayManager()->autoActivateIfNeeded(QStringLiteral("launch"));
    note("presence");
    m_presenceLock->startPresenceMonitor();
    m_libraryRefresh->installLibraryObservers();
    // Training, then health, then the deck's other orders, one after another: each holds
    // a large transient buffer, and side by side they make the highest memory of the start.
    // whenIdle() waits on this object's own signals, so none of these outlive it.
    const auto orders = [this, note] {
        // Last link of the chain: lifts the hold that holdPostStartUntilFirstCard() put on the
        // deck's other orders.
        note("orders");
        m_deckQueue->holdOtherOrders(false);
    };
    const auto health = [this, note, orders] {
        // When nothing has asked to watch the health report, it is not computed at start, and the
        // chain goes straight on to the orders.
        if (!m_healthJob->isWatchingStamp()) {
            orders();
            return;
        }
        note("health");
        // May start a computation or find the report current. whenIdle() covers both: it waits in
        // the first case and goes on at once in the second.
        m_healthJob->recheckStamp();
        whenIdle(
            &AppState::healthTaskChanged, [this] { return isHealthComputing(); }, orders);
    };
    note("suggester training");
    // Training is asked for before whenIdle() looks, otherwise it would find nothing busy and the
    // health step would start beside it.
    retrainTagSuggesterIfNeeded();
    whenIdle(
        &AppState::suggesterTaskChanged, [this] { return isSuggesterTraining(); }, health);
    // Set last, so the launch refresh cannot overtake the steps above. If the search has already
    // answered, it runs within this call.
    m_launchRefreshDue = true;
    refreshAtLaunchWhenReady();
}

// ---------------------------------------------------------------------------
// Change List callbacks

QString AppState::stagingFolder() const
{
    return dataFolder() + QStringLiteral("/enrich-staging");
}

QSet<QString> AppState::artworkFilesInUse() const
{
    return m_undoLastApply->artworkFilesInUse();
}

// Cleans up after entries that left the journal. A removed artwork entry may leave a downloaded
// cover in the staging folder that nothing refers to any more, and its track has to show the
// earlier cover again.
void AppState::handleEntriesRemoved(const QList<JournalEntry> &removed)
{
    QList<JournalEntry> picked;
    for (const JournalEntry &entry : removed) {
        if (entry.op == JournalOp::setArtwork && !entry.value.isEmpty())
            picked << entry;
    }
    if (picked.isEmpty())
        return;
    // Read once for all removed entries: a file that something still refers to stays on disk.
    const QSet<QString> inUse = artworkFilesInUse();
    const QString staging = withTrailingSlash(QDir::cleanPath(stagingFolder()));
    QSet<QString> trackIDs;
    for (const JournalEntry &entry : picked) {
        // Noted before the test for use, so the track's cover is reloaded even when the file
        // itself is kept.
        trackIDs.insert(entry.trackID);
        if (inUse.contains(entry.value))
            continue;
        const QString candidate = cleanAbsolute(entry.value);
        // Only paths below the staging folder are deleted; the size test excludes the folder's own
        // path. "/data/enrich-staging/a.jpg" qualifies, while a user's picture at
        // "/music/cover.jpg" is left alone.
        if (candidate.startsWith(staging) && candidate.size() > staging.size())
            QFile::remove(candidate);
    }
    bumpArtworkVersion();
    invalidateArtwork(trackIDs);
}

void AppState::invalidateArtwork(const QSet<QString> &trackIDs)
{
    // Drops the covers of the named tracks only, so the rest of the cache stays in use.
    for (const QString &trackID : trackIDs)
        m_artworkLoader->invalidate(trackID);
}

void AppState::handleCommittedRunRecovered(const QString &planURL)
{
    // A run the bridge finished while nobody waited for its report (the app
    // was killed, or the report was lost): its plan gives it an Undo, and the
    // Trash step it owes is done now.
    if (m_applyCoordinator->isRecoveringFailedRun())
        return;
    const std::optional<JournalStore::RecoveredRun> &run = m_journal->lastRecoveredRun();
    // The record has to belong to the run this call is about. If the coordinator adopts it, the
    // coordinator looks after its undo and nothing is left to do here.
    if (run && run->planURL == planURL) {
        QPointer<AppState> self(this);
        if (m_applyCoordinator->adoptRecoveredRun(run->planURL, run->archiveURL, [self](const QString &notice) {
                if (self && self->m_deckRequests)
                    self->m_deckRequests->showDeckNotice(
                        QStringLiteral("Tavrin stopped during the last apply, but the apply finished: ") + notice);
            }))
            return;
    }
    // The steps from here on serve a run that was not adopted. A stored manifest then belongs to
    // an earlier apply, whose undo no longer fits the library after this run.
    const std::optional<QString> manifest = m_settings->lastApplyUndoManifest();
    if (!manifest)
        return;
    // The stored manifest is this run's own plan, so its undo stays available.
    if (*manifest == planURL)
        return;
    // The setting is cleared before the folder is removed, so that it does not name a folder that
    // is already gone.
    m_settings->setLastApplyUndoManifest(std::nullopt);
    removeUndoFolder(*manifest, planURL);
}

// ---------------------------------------------------------------------------
// Status helpers and housekeeping

std::optional<QDateTime> AppState::snapshotGeneratedAt() const
{
    const auto snapshot = m_snapshotStore->snapshot();
    if (!snapshot)
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(snapshot->generatedAt, Qt::ISODate);
    // Text that is not an ISO date gives no date, so callers never receive an invalid one.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> AppState::latestBackupDate() const
{
    const QDir backups(dataFolder() + QStringLiteral("/backups"));
    if (!backups.exists())
        return std::nullopt;
    std::optional<QDateTime> latest;
    const QFileInfoList entries = backups.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // Backup folders are named by their time, with hyphens where a clock time has colons. A
        // folder with another kind of name is not skipped but dated by its modification time.
        QDateTime date = QDateTime::fromString(entry.fileName(), QStringLiteral("yyyy-MM-dd'T'HH-mm-ss"));
        if (!date.isValid())
            date = entry.fileTime(QFileDevice::FileModificationTime);
        if (!date.isValid())
            continue;
        // The newest date is found by comparing, so the order in which the folders are listed does
        // not matter.
        if (!latest || date > *latest)
            latest = date;
    }
    return latest;
}

bool AppState::canUndo() const
{
    return m_swipes->canUndo();
}

// Deletes covers that nothing uses any more, for example after a session that ended before it
// could clean up. Only files directly in the staging folder are considered; subfolders are not
// entered.
void AppState::sweepEnrichStaging()
{
    const QDir staging(stagingFolder());
    if (!staging.exists())
        return;
    const QSet<QString> inUse = artworkFilesInUse();
    const QString prefix = withTrailingSlash(QDir::cleanPath(staging.absolutePath()));
    const QFileInfoList entries = staging.entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // The listing follows links to files, so they are sorted out here and left in place.
        if (!entry.isFile() || entry.isSymLink())
            continue;
        const QString path = entry.absoluteFilePath();
        const QString clean = QDir::cleanPath(path);
        // The set may hold a path in either spelling, and a match with one of them is enough to
        // keep the file.
        if (inUse.contains(path) || inUse.contains(clean))
            continue;
        if (clean.startsWith(prefix) && clean.size() > prefix.size())
            QFile::remove(clean);
    }
}

void AppState::removeUndoFolder(const QString &manifestPath, const QString &journalURL)
{
    // A link inside the undo root is removed, never followed to the folder it names.
    ApplyCore::removeUndoFolder(dataFolder() + QStringLiteral("/undo"), manifestPath, journalURL);
}

void AppState::clearCachesAfterLibraryChange()
{
    // The caches go first and the artwork version is raised near the end, so views that react to
    // it find nothing old. The staging folder is swept last.
    emit libraryCachesShouldClear();
    m_lookups->clearAfterReload();
    // Look-up results and covers describe the library before the change; a
    // plain refresh keeps them.
    enrichmentService()->resetCache();
    bumpArtworkVersion();
    sweepEnrichStaging();
}

// ---------------------------------------------------------------------------
// Refresh and external change

int AppState::missingFileCount() const
{
    const auto snapshot = m_snapshotStore->snapshot();
    if (!snapshot)
        return 0;
    int count = 0;
    for (const Track &track : snapshot->tracks) {
        // Tracks of these two types are left out whatever their location says. A track without a
        // type is still examined.
        if (track.fileType && (*track.fileType == 19 || *track.fileType == 20))
            continue;
        // Only an absolute path names a file on this machine that could be missing.
        if (!track.location.startsWith(QLatin1Char('/')))
            continue;
        // Three states: true means present, unset means not known, and only a stored false goes on
        // to be counted.
        if (!track.hasLocalFile || *track.hasLocalFile)
            continue;
        if (track.location.contains(QStringLiteral("/rekordbox/Sampler/")))
            continue;
        ++count;
    }
    return count;
}

QHash<QString, Track> AppState::tracksByIDRecheckingPendingFiles() const
{
    QHash<QString, Track> tracks;
    const SnapshotStore::TrackIndex &index = m_snapshotStore->tracksByID();
    tracks.reserve(index.size());
    // Copies the tracks themselves, not the pointers, so the flags changed below do not reach the
    // snapshot that others are reading.
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        tracks.insert(it.key(), *it.value());
    // A set, so a track with several pending entries is looked up on the disk once. Only these
    // tracks are checked again, which keeps the number of file look-ups small in a large library.
    QSet<QString> pending;
    for (const JournalEntry &entry : m_journal->entries())
        pending.insert(entry.trackID);
    for (const QString &id : pending) {
        // An entry may name a track that is no longer in the library.
        auto it = tracks.find(id);
        if (it == tracks.end())
            continue;
        if (it->fileType && (*it->fileType == 19 || *it->fileType == 20))
            continue;
        // Corrects the flag in both directions: a file that came back becomes present, and one
        // that has gone since the last reload becomes missing.
        if (it->location.startsWith(QLatin1Char('/')))
            it->hasLocalFile = QFileInfo::exists(it->location);
    }
    return tracks;
}

bool AppState::isLibraryBusy() const
{
    return m_applyCoordinator->isBusy();
}

// ---------------------------------------------------------------------------
// Readiness

AppState::BridgeReadiness AppState::bridgeReadiness() const
{
    const BridgeClient client = makeBridgeClient();
    // The bridge is tested first, so when both it and the database are missing, the bridge is the
    // one reported.
    if (!client.bridgeExecutableURL()) {
        QString path;
        // No program was found, so this only builds the place where it was expected: inside the
        // bundle when the application runs from one ending in ".app", otherwise in the bridge
        // folder.
        if (m_deps.applicationBundlePath && m_deps.applicationBundlePath->endsWith(QStringLiteral(".app")))
            path = withTrailingSlash(*m_deps.applicationBundlePath) + QStringLiteral("Contents/Resources/quarnel");
        else
            path = withTrailingSlash(client.bridgeDir) + QStringLiteral("quarnel");
        return {BridgeReadiness::Kind::binaryMissing, path};
    }
    if (QFileInfo::exists(client.dbPath))
        return {BridgeReadiness::Kind::ready, {}};
    // Carries the path that was looked for, so that it can be shown to the user.
    return {BridgeReadiness::Kind::dbMissing, client.dbPath};
}

void AppState::noteBridgeReadiness()
{
    // Writes to the library are many while it is watched: only a change is told.
    setObserved(this, m_bridgeReadiness, bridgeReadiness(), &AppState::bridgeReadinessChanged);
}

void AppState::checkRekordboxVersion()
{
    const QList<int> versions = m_deps.rekordboxApplicationFolders
                                    ? RekordboxMonitor::installedMajorVersions(*m_deps.rekordboxApplicationFolders)
                                    : RekordboxMonitor::installedMajorVersions();
    // The newest installed version decides: with 5 and 7 installed, only 7 is compared. With none
    // found the answer is false, as nothing then shows that it is too old.
    const bool tooOld =
        !versions.isEmpty() && *std::max_element(versions.begin(), versions.end()) < minimumRekordboxMajorVersion;
    setObserved(this, m_rekordboxTooOld, tooOld, &AppState::rekordboxTooOldChanged);
}

// ---------------------------------------------------------------------------
// Library-derived data

QSet<QString> AppState::playlistMemberships(const QString &trackID) const
{
    // The snapshot's handle lives until the end of this statement, so the plain pointer stays
    // valid during the call. It is null before the first load.
    return PlaylistMemberships::playlistMemberships(m_snapshotStore->snapshot().get(), m_journal->entries(), trackID);
}

QList<RBPlaylist> AppState::recentPlaylists() const
{
    return PlaylistMemberships::recentPlaylists(m_snapshotStore->snapshot().get(), m_settings->recentPlaylistIDs());
}

QList<RBPlaylist> AppState::suggestedPlaylists(const QString &trackID, const QSet<QString> &excluding) const
{
    return PlaylistMemberships::suggestedPlaylists(m_snapshotStore->snapshot().get(), m_snapshotStore->tracksByID(),
                                                   trackID, excluding);
}

QList<QUuid> AppState::pendingTagLibraryEntryIDs() const
{
    // Keeps the order of the journal. The list is later compared as a whole, so a different order
    // counts as a change just like an added or removed entry.
    QList<QUuid> ids;
    for (const JournalEntry &entry : m_journal->entries())
        if (isTagLibraryOp(entry.op))
            ids << entry.id;
    return ids;
}

void AppState::journalDidChange()
{
    // Per-track edits leave the tag library alone: nothing to repair.
    if (pendingTagLibraryEntryIDs() != m_tagLibraryEntryIDs)
        tagLibraryDidChange();
}

// Brings filters, queue and suggestions in line with the tag library. It is called when the
// pending library entries change, and directly by the edit code, in which case the list of entries
// may be the same as before.
void AppState::tagLibraryDidChange()
{
    QList<QUuid> libraryIDs = pendingTagLibraryEntryIDs();
    const bool libraryMoved = libraryIDs != m_tagLibraryEntryIDs;
    // Stored before filters are changed or signals sent, so a journal change that comes back
    // during this call compares equal and does not start the work again.
    m_tagLibraryEntryIDs = std::move(libraryIDs);
    const TagCategoryOverlay::Resolved library = m_lookups->resolvedTagOverlay();
    // Positions go stale as criteria are removed: take the ids first.
    QStringList staleIDs;
    for (qsizetype position : TagFilterRepair::staleTagCriteria(m_liveFilter->liveFilterCriteria(), library))
        staleIDs << m_liveFilter->liveFilterCriteria().at(position).id();
    // Removing or relabelling a criterion below may raise this revision, which shows that the
    // filter has already dealt with the queue.
    const int revisionBefore = m_liveFilter->filterRevision();
    for (const QString &id : staleIDs)
        m_liveFilter->removeFilter(id);
    relabelTagFilters();
    // Criteria that read tracks' tags still match other tracks now: the queue
    // follows, once, unless a repair above already rebuilt it.
    const bool readsTags =
        std::ranges::any_of(m_liveFilter->liveFilterCriteria(), [](const FilterCriterion &criterion) {
            const FilterCriterion::Kind kind = criterion.kind();
            return kind == FilterCriterion::Kind::myTag || kind == FilterCriterion::Kind::missingTagIn
                   || kind == FilterCriterion::Kind::untagged;
        });
    // All three are needed: a criterion that reads tags, a library that really moved, and no
    // filter change since the revision was noted. The last one prevents a second rebuild.
    if (readsTags && libraryMoved && m_liveFilter->filterRevision() == revisionBefore)
        m_deckQueue->rebuildQueue();
    if (libraryMoved)
        emit tagLibraryChanged();
    retrainTagSuggesterIfNeeded();
}

void AppState::relabelTagFilters()
{
    const std::optional<QList<FilterCriterion>> relabeled =
        TagFilterRepair::relabeled(m_liveFilter->liveFilterCriteria(), m_lookups->resolvedTagOverlay());
    // An empty optional means that every name is still right, and the filter is then not touched,
    // as changing it would cause needless work.
    if (relabeled)
        m_liveFilter->changeCriteria(*relabeled);
}

QList<TagSuggestion> AppState::tagSuggestions(const QString &trackID) const
{
    // No suggestions while tags are off, while the setting is off, or before the first training
    // has produced a suggester.
    if (!m_liveFilter->myTagsOn() || !m_settings->tagSuggestions() || !m_suggesterJob->suggester())
        return {};
    const std::optional<Track> track = m_trackEdits->effectiveTrack(trackID);
    if (!track)
        return {};
    return m_suggesterJob->suggester()->suggestions(*track);
}

void AppState::makeBackgroundJobs()
{
    const auto held = [this] { return postStartHeld(); };
    const auto myTags = [this] { return m_liveFilter->myTagsOn(); };
    const auto overlay = [this] { return m_lookups->resolvedTagOverlay(); };
    // The job's signals are passed on as the model's own. whenIdle() accepts only signals of this
    // class, and beginPostStart() uses it to wait for the training and the health report.
    m_suggesterJob = new TagSuggesterJob({m_snapshotStore, m_journal, m_settings, myTags, overlay, held}, this);
    connect(m_suggesterJob, &TagSuggesterJob::suggesterChanged, this, &AppState::tagSuggesterChanged);
    connect(m_suggesterJob, &TagSuggesterJob::taskChanged, this, &AppState::suggesterTaskChanged);
    connect(m_suggesterJob, &TagSuggesterJob::trainedOnChanged, this, &AppState::suggesterTrainedOnChanged);

    HealthReportJob::Inputs health{{m_snapshotStore, m_journal, m_settings, myTags, overlay, held}, {}};
    // The report finds duplicates along the way, and the look-ups keep them, so they need not be
    // searched for again.
    health.duplicatesFound = [this](const QSet<QString> &ids) { m_lookups->setDuplicateIDsCache(ids); };
    m_healthJob = new HealthReportJob(std::move(health), this);
    connect(m_healthJob, &HealthReportJob::reportChanged, this, &AppState::healthReportChanged);
    connect(m_healthJob, &HealthReportJob::taskChanged, this, &AppState::healthTaskChanged);
    connect(m_healthJob, &HealthReportJob::computedForChanged, this, &AppState::healthComputedForChanged);
    connect(m_healthJob, &HealthReportJob::generatedAtChanged, this, &AppState::healthReportGeneratedAtChanged);
}

int AppState::tagEditWeight() const
{
    return TagSuggesterJob::tagEditWeight(m_journal->entries());
}

void AppState::retrainTagSuggesterIfNeeded()
{
    m_suggesterJob->retrainIfNeeded();
}

const std::optional<TagSuggester> &AppState::tagSuggester() const
{
    return m_suggesterJob->suggester();
}

bool AppState::isSuggesterTraining() const
{
    return m_suggesterJob->isTraining();
}

const std::optional<AppState::SuggesterStamp> &AppState::suggesterTrainedOn() const
{
    return m_suggesterJob->trainedOn();
}

QString AppState::healthReportStamp() const
{
    return m_healthJob->stamp();
}

bool AppState::isHealthReportStale() const
{
    return m_healthJob->isStale();
}

void AppState::watchHealthReportStamp()
{
    // Watching begins when it is first needed and then stays on. Without this test a second call
    // would connect the signal below twice. beginPostStart() also asks for this state, to decide
    // whether to compute the report at start.
    if (m_healthJob->isWatchingStamp())
        return;
    // The preview override changes whether tags count as on. The job does not know the filter, so
    // the model makes this connection for it.
    connect(m_liveFilter, &LiveFilter::previewMyTagsOverrideChanged, m_healthJob,
            &HealthReportJob::stampMayHaveChanged);
    m_healthJob->watchStamp();
}

bool AppState::isHealthComputing() const
{
    return m_healthJob->isComputing();
}

void AppState::refreshHealthReport()
{
    m_healthJob->refresh();
}

const std::optional<HealthReport> &AppState::healthReport() const
{
    return m_healthJob->report();
}

const std::optional<QString> &AppState::healthComputedFor() const
{
    return m_healthJob->computedFor();
}

const std::optional<QString> &AppState::healthReportGeneratedAt() const
{
    return m_healthJob->generatedAt();
}

// ---------------------------------------------------------------------------
// Panels

void AppState::performHealthAction(const HealthAction &action)
{
    // A hint offers nothing to carry out, so it returns before the use is recorded as a fix.
    if (action.kind() == HealthAction::Kind::hint)
        return;
    telemetry()->record(TelemetryEvent::healthFix, 1);
    QPointer<AppState> self(this);
    switch (action.kind()) {
    case HealthAction::Kind::deckFilter:
    case HealthAction::Kind::enrich: {
        const FilterCriterion criterion = action.kind() == HealthAction::Kind::deckFilter
                                              ? action.as<HealthAction::DeckFilter>()->criterion
                                              : action.as<HealthAction::Enrich>()->criterion;
        // The combinator is set and the old criteria removed before the new one is added, so the
        // deck shows exactly the tracks behind this finding.
        m_liveFilter->setLiveFilterCombinator(FilterCombinator::and_);
        m_liveFilter->clearFilters();
        m_liveFilter->addFilter(criterion);
        // Looked at after the filter has been applied: if it leaves no card, there is none to look
        // up. The request waits for the delay, while the panel is closed below without waiting.
        if (action.kind() == HealthAction::Kind::enrich && !m_deckQueue->deckIDs().isEmpty()) {
            QTimer::singleShot(healthActionDelay, this, [self] {
                if (!self)
                    return;
                self->m_viewState->requestEnrichTopCard();
            });
        }
        m_viewState->setShowLibraryHealth(false);
        break;
    }
    case HealthAction::Kind::openTagManager:
        m_viewState->setShowLibraryHealth(false);
        // The health panel is closed first and the tag manager opened after the delay, so the two
        // are not on screen together.
        QTimer::singleShot(healthActionDelay, this, [self] {
            if (self)
                self->m_viewState->setShowTagManager(true);
        });
        break;
    case HealthAction::Kind::hint:
        break;
    }
}

void AppState::presentOnboardingIfNeeded()
{
    // The tests run from the stored version to the state of the window, and the first that fails
    // ends the attempt. Nothing is recorded then, so a later call can still offer the wizard.
    if (!shouldOfferOnboarding(m_settings->onboardingVersion(), hasWorkingCopy(), processEnvironment()))
        return;
    if (m_viewState->isShowingModalSheet())
        return;
    if (m_applyCoordinator->isApplying() || m_applyCoordinator->isUndoingApply())
        return;
    // Creates the server object if there is none yet, since the state of the pairing sheet is kept
    // there.
    if (companionServer()->isShowingPairingSheet())
        return;
    if (m_viewState->windowHasAttachedSheet())
        return;
    openOnboardingWizard(OnboardingStep::welcome);
}

void AppState::openOnboardingWizard(int step)
{
    // Takes the step as a plain number, for callers without the enum. A number that matches no
    // step is ignored.
    if (const auto known = onboardingStepFromRawValue(step))
        openOnboardingWizard(*known);
}

void AppState::openOnboardingWizard(OnboardingStep step)
{
    // The wizard itself counts as a modal sheet, so an open wizard may be sent to another step,
    // while any other sheet blocks it.
    if (m_viewState->isShowingModalSheet() && !m_viewState->showOnboardingWizard())
        return;
    // The step is set before the wizard is shown, because the wizard may read it as soon as it
    // appears.
    m_viewState->setOnboardingInitialStep(step);
    refreshHealthReport();
    m_viewState->setShowOnboardingWizard(true);
}

bool AppState::shouldOfferOnboarding(int onboardingVersion, bool hasLibrary, const QHash<QString, QString> &environment)
{
    // The "::" is needed: without it this method, which takes the same arguments, would call
    // itself without end.
    return ::shouldOfferOnboarding(onboardingVersion, hasLibrary, environment);
}

bool AppState::shouldAutoShowDeckTutorial(int seenVersion, const QHash<QString, QString> &environment)
{
    // Calls the free function of the same name; without the "::" it would recurse.
    return ::shouldAutoShowDeckTutorial(seenVersion, environment);
}

// ---------------------------------------------------------------------------
// Deck requests

bool AppState::canShowDeckTutorial() const
{
    // Gathers the state for the shared rule in DeckRequests. The constructor and makeViewState()
    // emit canShowDeckTutorialChanged for these inputs, so a further condition needs its signal
    // connected as well.
    DeckRequests::TutorialGuard guard;
    guard.hasWorkingCopy = hasWorkingCopy();
    guard.isShowingModalSheet = m_viewState->isShowingModalSheet();
    guard.isApplying = m_applyCoordinator->isApplying();
    guard.isUndoingApply = m_applyCoordinator->isUndoingApply();
    guard.remoteApplyRunning = m_applyCoordinator->isRunning();
    return DeckRequests::canShowDeckTutorial(guard);
}

void AppState::requestHelpOverlayFromMenu()
{
    // Each request is a new UUID, so choosing the menu item twice gives two different values and
    // the second is noticed as well.
    m_deckRequests->setHelpMenuRequest(QUuid::createUuid());
}

void AppState::requestDeckTutorialFromMenu()
{
    // Tested again at the moment of the request, because an apply or a sheet may have started
    // since the menu was last updated.
    if (!canShowDeckTutorial())
        return;
    m_deckRequests->setDeckTutorialMenuRequest(QUuid::createUuid());
}

void AppState::showBestPracticesFromMenu()
{
    // The report is asked for before the panel opens, so a new computation is already under way
    // when the panel shows it.
    refreshHealthReport();
    m_viewState->setShowBestPractices(true);
}
