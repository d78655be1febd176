#pragma once
// Shared by the main model's tests that run the real bridge on a demo library.
#include "TestHome.h"
#include "AppSettings.h"

#include <QDir>
#include <QProcess>
#include <QString>
#include <memory>

namespace appstatetest {

using testhome::NoApplications;

// Where the demo library's database lives under the test's home folder.
inline QString databasePath()
{
    return QDir::homePath() + QStringLiteral("/Library/Pioneer/rekordbox/master.db");
}

// A demo library (20 tracks unless told) without audio files under the test's home folder.
inline bool makeDemoLibrary(int tracks = 20)
{
    QProcess demo;
    demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"),
               {QStringLiteral("--home"), QDir::homePath(), QStringLiteral("--tracks"), QString::number(tracks),
                QStringLiteral("--no-audio")});
    return demo.waitForFinished(120000) && demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0;
}

// The demo library's working copy as the bridge exports it, written to out.
inline bool exportWorkingCopy(const QString &out)
{
    QProcess bridge;
    bridge.start(QStringLiteral(TAVRIN_BIN_DIR "/quarnel"),
                 {QStringLiteral("snapshot"), QStringLiteral("--db"), databasePath(), QStringLiteral("--out"), out});
    return bridge.waitForFinished(120000) && bridge.exitStatus() == QProcess::NormalExit && bridge.exitCode() == 0;
}

// The undo folder a run of applyWithoutTheApp() gets in the data folder.
inline QString orphanUndoFolder(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/undo/2026-12-19T07-00-00Z");
}

// The bridge applying a frozen Change List on its own, as it goes on when the
// application that started it is gone: empty when it reported success, else
// what it printed.
inline QString applyWithoutTheApp(const QString &frozen, const QString &dataFolder)
{
    const QString folder = orphanUndoFolder(dataFolder);
    if (!QDir().mkpath(folder))
        return QStringLiteral("the undo folder could not be made");
    QProcess bridge;
    bridge.start(QStringLiteral(TAVRIN_BIN_DIR "/quarnel"),
                 {QStringLiteral("apply"), QStringLiteral("--db"), databasePath(), QStringLiteral("--journal"), frozen,
                  QStringLiteral("--undo-dir"), folder});
    if (!bridge.waitForFinished(120000))
        return QStringLiteral("the bridge did not finish");
    const QByteArray out = bridge.readAllStandardOutput();
    return out.contains("\"ok\":true") ? QString() : QString::fromUtf8(out + bridge.readAllStandardError());
}

// A demo library, a data folder and a settings file under the test's home
// folder, for a Qt Quick Test's set-up (which cannot fail a test itself).
struct DemoHome {
    QString dataFolder;
    std::unique_ptr<AppDefaults> defaults;
};
inline DemoHome makeDemoHome(int tracks = 20)
{
    if (!makeDemoLibrary(tracks))
        qWarning("demo-library failed");
    DemoHome home;
    home.dataFolder = QDir::homePath() + QStringLiteral("/data");
    QDir().mkpath(home.dataFolder);
    home.defaults = std::make_unique<AppDefaults>(QDir::homePath() + QStringLiteral("/defaults.conf"));
    return home;
}

// What a main model on the data folder needs to load the demo library through
// the real bridge; callers add what their test fakes.
inline AppState::Dependencies demoDependencies(AppDefaults *defaults, const QString &dataFolder)
{
    return testhome::dependencies(defaults, dataFolder, QStringLiteral(TAVRIN_BIN_DIR));
}

// A main model that loads the demo library through the real bridge (once
// bootstrapLibrary() is called, or testhome::startAndLoad()), writing no file tags.
inline std::unique_ptr<AppState> makeDemoState(const AppState::Dependencies &deps)
{
    auto state = std::make_unique<AppState>(deps);
    state->settings()->setDbPath(databasePath());
    state->settings()->setBridgeDir(QStringLiteral(TAVRIN_BIN_DIR));
    state->settings()->setWriteFileTags(false);
    return state;
}

// The same on the data folder; the running applications are the test's own
// when given, else none.
inline std::unique_ptr<AppState> makeDemoState(AppDefaults *defaults, const QString &dataFolder,
                                               std::shared_ptr<RunningApplicationSource> applications = {})
{
    AppState::Dependencies deps = demoDependencies(defaults, dataFolder);
    if (applications)
        deps.runningApplications = std::move(applications);
    return makeDemoState(deps);
}

} // namespace appstatetest
