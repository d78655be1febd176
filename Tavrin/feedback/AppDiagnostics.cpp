/*
 * Gathers a report of the application's present state for feedback, and wires the feedback service
 * to the sources it reads. feedbackDependencies hands over callbacks, one of which runs collect
 * when the service asks for the state. collect then goes through the sources, group by group, and
 * fills one MacDiagnosticsInfo. Several values that can be absent are turned into words such as
 * "no port" or "not asked yet".
 */
#include "AppDiagnostics.h"

#include "AppSettings.h"
#include "JournalStore.h"
#include "RekordboxMonitor.h"
#include "SnapshotStore.h"
#include "apply/ApplyCoordinator.h"
#include "apply/UndoLastApply.h"
#include "AppVersion.h"
#include "CompanionServer.h"
#include "FeedbackDiagnostics.h"
#include "FeedbackService.h"
#include "RelayManager.h"
#include "RemoteDiagnostics.h"
#include "TelemetryService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString onOff(bool value)
{
    return value ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

// The callbacks capture the sources by value, so they still work after the caller's object is
// gone; what the sources point to must outlive them. Only the owner and the data folder are read
// at once, everything else when a callback runs.
FeedbackService::Dependencies AppDiagnostics::feedbackDependencies(const DiagnosticsSources &app)
{
    FeedbackService::Dependencies deps;
    deps.owner = app.owner;
    deps.dataFolder = app.dataFolder();
    deps.installID = [app] { return app.telemetry()->installID(); };
    deps.countSent = [app] { app.telemetry()->record(TelemetryEvent::feedbackSent, 1); };
    deps.bridgeClient = [app] { return app.makeBridgeClient(); };
    deps.databasePath = [app] { return app.settings()->dbPath(); };
    deps.serviceState = [app](const std::optional<CheckReport> &check, const QString &databasePath) {
        return collect(app, check, databasePath);
    };
    return deps;
}

MacDiagnosticsInfo AppDiagnostics::collect(const DiagnosticsSources &app, const std::optional<CheckReport> &check,
                                           const QString &databasePath)
{
    MacDiagnosticsInfo info;
    info.now = QDateTime::currentDateTimeUtc();
    const AppSettings &settings = *app.settings();

    info.app.version = appVersionString();
    info.app.bundleID = QStringLiteral("com.tavrin.mac");
    info.app.installLocation =
        MacDiagnosticsInfo::installLocation(QCoreApplication::applicationDirPath(), QDir::homePath());
    info.app.uptime = MacDiagnosticsInfo::processUptime();
    // Covers both cases, no check at all and a check without a bridge version.
    info.app.bridgeVersion = check && check->bridgeVersion ? QString::number(*check->bridgeVersion)
                                                           : QStringLiteral("unknown (check failed)");

    MacDiagnosticsInfo::Rekordbox &rb = info.rekordbox;
    rb.running = app.rekordboxMonitor()->isRekordboxRunning();
    // An empty path, a missing file and a folder at that path all count as not located.
    rb.libraryLocated = !databasePath.isEmpty() && QFileInfo(databasePath).isFile();
    const std::shared_ptr<const Snapshot> snapshot = app.snapshotStore()->snapshot();
    // Counts, missing files and schema are filled in only from a snapshot. Without one, the check
    // can still give the database version, and the database path alone gives the library roots.
    if (snapshot) {
        rb.dbVersion = snapshot->dbVersion;
        rb.trackCount = snapshot->tracks.size();
        qint64 playlists = 0, smart = 0, folders = 0, tags = 0;
        for (const RBPlaylist &playlist : snapshot->playlists) {
            // Each comparison adds 1 or 0: two ordinary playlists and a folder end as playlists 2,
            // smart 0 and folders 1.
            playlists += playlist.kind == RBPlaylist::Kind::playlist;
            smart += playlist.kind == RBPlaylist::Kind::smart;
            folders += playlist.kind == RBPlaylist::Kind::folder;
        }
        for (const TagCategory &category : snapshot->categories)
            tags += category.tags.size();
        rb.playlistCount = playlists;
        rb.smartPlaylistCount = smart;
        rb.folderCount = folders;
        rb.myTagCount = tags;
        rb.missingFiles = app.missingFileCount();
        rb.snapshotSchema = snapshot->schemaVersion;
        // The database's own path comes first, then the location of each track, so the roots are
        // worked out over both.
        QStringList places{databasePath};
        for (const Track &track : snapshot->tracks)
            places.append(track.location);
        info.libraryRoots = FeedbackDiagnostics::libraryRoots(places);
    } else {
        if (check && check->dbVersion)
            rb.dbVersion = *check->dbVersion;
        info.libraryRoots = FeedbackDiagnostics::libraryRoots({databasePath});
    }
    rb.snapshotGeneratedAt = app.snapshotGeneratedAt();
    rb.lastRefreshError = app.lastRefreshError();

    CompanionServer *server = app.companionServer();
    info.remote = RemoteDiagnostics::collect(*app.relayManager(), settings.relayID(), settings.relayOptOut(),
                                             server->relayIngressRunning());

    MacDiagnosticsInfo::Companion &companion = info.companion;
    companion.serverEnabled = settings.companionServerEnabled();
    companion.running = server->isRunning();
    const std::optional<quint16> port = server->port();
    // Only the kind of port is reported, not its number.
    companion.port = !port                                            ? QStringLiteral("no port")
                     : *port == FeedbackService::defaultCompanionPort ? QStringLiteral("default port")
                                                                      : QStringLiteral("fallback port");
    companion.lastError = server->lastError();
    companion.pairedDevices = settings.companionTokens().size();
    // A lockout whose time has passed by info.now no longer counts as locked.
    companion.pairingLocked = server->pairLockoutUntil() && *server->pairLockoutUntil() > info.now;
    const TaggingLease lease = server->lease();
    const BootClock::time_point bootNow = BootClock::now();
    // The lease's expiry is on the boot clock, so it is compared with that and not with info.now.
    // A holder without an expiry, or one expiring exactly now, is not live.
    const bool liveHolder = lease.holder() && lease.expiresAt() && bootNow < *lease.expiresAt();
    const auto presence = server->presenceByDevice();
    QStringList tokens = presence.keys();
    // Sorted so that the devices come in token order, whatever order keys() gives.
    tokens.sort();
    for (const QString &token : tokens) {
        const auto &entry = presence.value(token);
        // The values go in by position, so their order must match Device. The token itself is not
        // put in, only whether it holds the live lease.
        companion.devices << MacDiagnosticsInfo::Device{entry.device.value_or(QStringLiteral("iPhone (older app)")),
                                                        entry.appVersion,
                                                        entry.viaRelay ? QStringLiteral("relay")
                                                                       : QStringLiteral("lan"),
                                                        entry.active,
                                                        entry.updatedAt,
                                                        liveHolder && lease.holder()->token == token};
    }
    const QString epoch = QStringLiteral(" (epoch ") + QString::number(lease.epoch()) + QLatin1Char(')');
    // With epoch 7 a live iPad holder reads "held by iPad (epoch 7)", and after its lease runs out
    // "free (epoch 7)".
    companion.lease = liveHolder ? QStringLiteral("held by ")
                                       + lease.holder()->deviceKind.value_or(QStringLiteral("a device")) + epoch
                                 : QStringLiteral("free") + epoch;
    companion.macApplying = app.applyCoordinator()->isApplying() || app.applyCoordinator()->isRunning();

    info.fileTagsOn = settings.writeFileTags();
    if (const auto undo = app.undoLastApplyRunner()->lastApplyUndoInfo())
        info.lastApply.undoManifestDate = undo->date;
    info.changes = FeedbackService::changesSummary(app.journal()->entries());

    // Consent has three states; unset is told apart from a refusal, which reads "off".
    const std::optional<bool> consent = app.telemetry()->consent();
    info.settings = {
        {QStringLiteral("Write file tags"), onOff(settings.writeFileTags())},
        {QStringLiteral("Move removed files to Trash"), onOff(settings.trashFilesOnRemove())},
        {QStringLiteral("Usage stats"), !consent ? QStringLiteral("not asked yet") : onOff(*consent)},
        {QStringLiteral("My Tags"), onOff(settings.myTagsEnabled())},
        {QStringLiteral("Tag suggestions"), onOff(settings.tagSuggestions())},
        {QStringLiteral("Auto play"), onOff(settings.autoPlay())},
        {QStringLiteral("Onboarding version"), QString::number(settings.onboardingVersion())},
        {QStringLiteral("Deck tutorial version"), QString::number(settings.deckTutorialVersion())},
        {QStringLiteral("Database chosen manually"),
         settings.dbPathIsManual() ? QStringLiteral("yes") : QStringLiteral("no")},
    };
    return info;
}
