#pragma once
// The home of a main model under test: a temporary folder with its data folder,
// its settings file and a bridge folder that holds no bridge.
#include "AppDefaults.h"
#include "AppState.h"
#include "LibraryRefresh.h"
#include "SnapshotStore.h"
#include "RunningApplicationSource.h"
#include "apply/ApplyCoordinator.h"
#include "Snapshot.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace testhome {

// No rekordbox is ever running.
class NoApplications : public RunningApplicationSource
{
public:
    QList<RunningApplication> runningApplications() const override { return {}; }
    void requestQuit(const RunningApplication &) override {}
};

// The working copy the main model loads from its data folder.
inline bool writeSnapshot(const QString &dataFolder, const Snapshot &snapshot)
{
    QFile file(dataFolder + QStringLiteral("/snapshot.json"));
    const QByteArray bytes = QJsonDocument(snapshot.toJson()).toJson(QJsonDocument::Compact);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What a main model on `dataFolder` depends on in a test: the settings file,
// the bridge in `bridgeDir` (a folder without one: no bridge), no rekordbox
// installed or running. Callers add what their test fakes.
inline AppState::Dependencies dependencies(AppDefaults *defaults, const QString &dataFolder, const QString &bridgeDir)
{
    AppState::Dependencies deps;
    deps.defaults = defaults;
    deps.dataFolder = dataFolder;
    BridgeClient::Options bridge;
    bridge.executableDir = bridgeDir;
    deps.bridgeOptions = bridge;
    deps.runningApplications = std::make_shared<NoApplications>();
    deps.rekordboxApplicationFolders = QStringList{};
    return deps;
}

// Loads the working copy from the data folder; false when it does not load
// within ten seconds.
inline bool loadWorkingCopy(AppState &state)
{
    QSignalSpy loaded(state.snapshotStore(), &SnapshotStore::loadFinished);
    state.snapshotStore()->load();
    return loaded.wait(30000) && state.hasWorkingCopy();
}

// Start-up (with a run the last session left settled), then a load of the
// library through the bridge, the event loop running meanwhile; false when
// either does not finish within a minute each.
inline bool startAndLoad(AppState &state)
{
    state.bootstrapLibrary();
    const auto waitFor = [](const auto &done) {
        const QDeadlineTimer deadline(60000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    };
    if (!waitFor([&state] {
            return state.isStarted() && !state.libraryRefresh()->hasRefreshTask()
                   && !state.applyCoordinator()->isBusy();
        }))
        return false;
    std::optional<LibraryRefresh::Result> loaded;
    state.libraryRefresh()->reloadLibrary([&loaded](const LibraryRefresh::Result &result) { loaded = result; });
    return waitFor([&loaded] { return loaded.has_value(); }) && loaded->has_value();
}

// Why the library is not there when it is not.
inline QString describe(const AppState &state)
{
    return QStringLiteral("started=%1 refreshing=%2 error=%3 snapshot=%4")
        .arg(state.isStarted())
        .arg(state.libraryRefresh()->isRefreshingLibrary())
        .arg(state.libraryRefresh()->lastRefreshErrorText())
        .arg(state.hasWorkingCopy());
}

// A main model's home in a temporary folder of its own.
struct Home {
    QTemporaryDir folder;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppState> state;

    Home() { QDir().mkpath(data()); }
    [[nodiscard]] QString data() const { return folder.filePath(QStringLiteral("data")); }
    [[nodiscard]] QString noBridge() const { return folder.filePath(QStringLiteral("no-bridge")); }

    // The dependencies of a main model here, with a fresh settings file.
    AppState::Dependencies dependencies(const std::optional<QString> &bridgeDir = std::nullopt)
    {
        state.reset();
        defaults = std::make_unique<AppDefaults>(folder.filePath(QStringLiteral("defaults.conf")));
        return testhome::dependencies(defaults.get(), data(), bridgeDir.value_or(noBridge()));
    }
    // The main model, replacing the one made before.
    AppState &make(const AppState::Dependencies &deps)
    {
        state = std::make_unique<AppState>(deps);
        return *state;
    }
    AppState &make() { return make(dependencies()); }
};

} // namespace testhome
