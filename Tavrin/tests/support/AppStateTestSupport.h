#pragma once
// Shared by the main model's tests that run the real bridge on a demo library.
#include "RunningApplicationSource.h"

#include <QDir>
#include <QProcess>
#include <QString>

namespace appstatetest {

// No rekordbox is ever running.
class NoApplications : public RunningApplicationSource
{
public:
    QList<RunningApplication> runningApplications() const override { return {}; }
    void requestQuit(const RunningApplication &) override {}
};

// Where the demo library's database lives under the test's home folder.
inline QString databasePath()
{
    return QDir::homePath() + QStringLiteral("/Library/Pioneer/rekordbox/master.db");
}

// A 20-track demo library without audio files under the test's home folder.
inline bool makeDemoLibrary()
{
    QProcess demo;
    demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"),
               {QStringLiteral("--home"), QDir::homePath(), QStringLiteral("--tracks"), QStringLiteral("20"),
                QStringLiteral("--no-audio")});
    return demo.waitForFinished(120000) && demo.exitStatus() == QProcess::NormalExit && demo.exitCode() == 0;
}

} // namespace appstatetest
