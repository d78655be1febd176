#pragma once
// Shared by the main model's tests that run the real bridge on a demo library.
#include "RunningApplicationSource.h"

#include <QDir>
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

} // namespace appstatetest
