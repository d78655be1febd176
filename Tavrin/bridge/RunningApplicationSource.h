#pragma once

#include <QList>
#include <QString>

// One running application as the rekordbox test sees it.
struct RunningApplication {
    qint64 pid = 0;
    QString bundleIdentifier; // empty where the platform has none
    QString localizedName;    // the name the system shows for it
    QString executableName;   // file name of its executable, extension included

    bool operator==(const RunningApplication &) const = default;
};

// Where the running applications come from, and how one is asked to quit.
class RunningApplicationSource
{
public:
    virtual ~RunningApplicationSource() = default;
    // The current user's running applications, in the system's order.
    [[nodiscard]] virtual QList<RunningApplication> runningApplications() const = 0;
    // Asks the application to quit; does not wait.
    virtual void requestQuit(const RunningApplication &application) = 0;
};
