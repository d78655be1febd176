#pragma once

#include "AppDefaults.h"
#include "AppState.h"
#include "JournalStore.h"
#include "SnapshotStore.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <memory>

// The main model over a data folder whose working copy and Change List are
// already written, loaded as the application loads them; no bridge is found.
[[nodiscard]] inline std::unique_ptr<AppState> loadBenchAppState(const QString &folder, const QString &data,
                                                                 std::unique_ptr<AppDefaults> &defaults)
{
    defaults = std::make_unique<AppDefaults>(folder + QStringLiteral("/defaults.conf"));
    AppState::Dependencies deps;
    deps.defaults = defaults.get();
    deps.dataFolder = data;
    BridgeClient::Options bridge;
    bridge.executableDir = folder + QStringLiteral("/no-bridge");
    deps.bridgeOptions = bridge;
    deps.rekordboxApplicationFolders = QStringList{};
    auto state = std::make_unique<AppState>(deps);
    state->journal()->load();
    QEventLoop loop;
    QObject::connect(state->snapshotStore(), &SnapshotStore::loadFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    state->snapshotStore()->load();
    loop.exec();
    return state;
}
