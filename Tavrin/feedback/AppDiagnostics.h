#pragma once

#include "CheckReport.h"
#include "FeedbackService.h"
#include "MacDiagnosticsInfo.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

class AppSettings;
class ApplyCoordinator;
class CompanionServer;
class JournalStore;
class RekordboxMonitor;
class RelayManager;
class SnapshotStore;
class TelemetryService;
class UndoLastApply;

// What the diagnostics read, each asked for when it is read (the services are made on first use).
struct DiagnosticsSources {
    QObject *owner = nullptr;
    std::function<QString()> dataFolder;
    std::function<BridgeClient()> makeBridgeClient;
    std::function<AppSettings *()> settings;
    std::function<RekordboxMonitor *()> rekordboxMonitor;
    std::function<SnapshotStore *()> snapshotStore;
    std::function<JournalStore *()> journal;
    std::function<int()> missingFileCount;
    std::function<std::optional<QDateTime>()> snapshotGeneratedAt;
    std::function<std::optional<QString>()> lastRefreshError;
    std::function<CompanionServer *()> companionServer;
    std::function<RelayManager *()> relayManager;
    std::function<ApplyCoordinator *()> applyCoordinator;
    std::function<UndoLastApply *()> undoLastApplyRunner;
    std::function<TelemetryService *()> telemetry;
};

// The application's side of the feedback service: what it hands the service,
// and what its services observe right now (read on the main thread).
namespace AppDiagnostics {

[[nodiscard]] FeedbackService::Dependencies feedbackDependencies(const DiagnosticsSources &app);
[[nodiscard]] MacDiagnosticsInfo collect(const DiagnosticsSources &app, const std::optional<CheckReport> &check,
                                         const QString &databasePath);

} // namespace AppDiagnostics
