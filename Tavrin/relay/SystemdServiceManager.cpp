/*
 * Runs systemctl --user through the injected runner to disable, enable and query one unit. The
 * calls are asynchronous: each method hands its answer to a callback.
 */
#include "ServiceManager.h"

#include <QStringList>

namespace {
constexpr std::chrono::milliseconds toolTimeout{20'000};
const QString systemctl = QStringLiteral("systemctl");
} // namespace

SystemdServiceManager::SystemdServiceManager(QString unitName, RelayToolRunner run)
    : m_unit(std::move(unitName)), m_run(std::move(run))
{}

void SystemdServiceManager::remove(std::function<void()> done)
{
    // The outcome is dropped, so done runs even when the disable failed.
    m_run(systemctl, {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"), m_unit},
          toolTimeout, [done = std::move(done)](const ToolOutcome &) { done(); });
}

void SystemdServiceManager::load(std::function<void(const ToolOutcome &)> done)
{
    m_run(systemctl, {QStringLiteral("--user"), QStringLiteral("daemon-reload")}, toolTimeout,
          [this, done = std::move(done)](const ToolOutcome &) mutable {
              // Enabling waits for daemon-reload, so systemd has read the current unit file. The
              // reload's own outcome is ignored; done gets only the outcome of enable.
              m_run(systemctl, {QStringLiteral("--user"), QStringLiteral("enable"), QStringLiteral("--now"), m_unit},
                    toolTimeout, std::move(done));
          });
}

void SystemdServiceManager::isLoaded(std::function<void(bool)> done)
{
    m_run(systemctl,
          {QStringLiteral("--user"), QStringLiteral("show"), QStringLiteral("-p"),
           QStringLiteral("LoadState,ActiveState"), m_unit},
          toolTimeout, [done = std::move(done)](const ToolOutcome &outcome) {
              // systemctl show also exits 0 for an unknown unit, so the printed state decides.
              done(outcome && outcome->status == 0 && readsLoaded(outcome->output));
          });
}

bool SystemdServiceManager::readsLoaded(const QString &showOutput)
{
    for (const QString &line : showOutput.split(u'\n')) {
        const QString l = line.trimmed();
        if (l.startsWith(QLatin1String("ActiveState="))) {
            // "ActiveState=" is 12 characters, so "ActiveState=active" leaves "active".
            const QString state = l.mid(12);
            return state == QLatin1String("active") || state == QLatin1String("activating")
                   || state == QLatin1String("reloading");
        }
    }
    return false;
}
