#pragma once

#include "RelayTool.h"

#include <QString>
#include <functional>
#include <memory>

// The per-user service manager that keeps the tunnel's ssh running: three
// commands. Tests fake it; the application's runs systemd's user instance.
class ServiceManager
{
public:
    virtual ~ServiceManager() = default;
    // Stops the service and takes it out of the start-up; any result is accepted.
    virtual void remove(std::function<void()> done) = 0;
    // Loads the service from its unit file and starts it; status 0 means loaded.
    virtual void load(std::function<void(const ToolOutcome &)> done) = 0;
    // Whether the service is loaded (running, starting, or waiting to restart).
    virtual void isLoaded(std::function<void(bool)> done) = 0;
};

// systemctl --user for the unit `unitName`, through `run`.
class SystemdServiceManager final : public ServiceManager
{
public:
    SystemdServiceManager(QString unitName, RelayToolRunner run);
    void remove(std::function<void()> done) override;
    void load(std::function<void(const ToolOutcome &)> done) override;
    void isLoaded(std::function<void(bool)> done) override;

    // The ActiveState of `show -p LoadState,ActiveState` output counts as loaded.
    [[nodiscard]] static bool readsLoaded(const QString &showOutput);

private:
    QString m_unit;
    RelayToolRunner m_run;
};
