// The health check, the follow-up wait after a (re)start and the monitor loop.
#include "RelayManager.h"

#include "AppSettings.h"

void RelayManager::check(std::function<void()> done)
{
    if (!done)
        done = [] {};
    // Working first: during a first activation no relay ID is stored yet, and
    // the activation's own status must not turn into inactive.
    if (m_isWorking) {
        done();
        return;
    }
    if (!hasRelayID()) {
        setStatus(Status::of(Status::Kind::inactive));
        done();
        return;
    }
    if (m_checkTask) {
        m_checkTask->whenFinished(std::move(done));
        return;
    }
    const TaskPtr task = RelayTask::make();
    m_checkTask = task;
    task->whenFinished([self = QPointer<RelayManager>(this), task, done = std::move(done)] {
        if (self && self->m_checkTask == task)
            self->m_checkTask.reset();
        done();
    });
    runCheck(task);
}

void RelayManager::runCheck(const TaskPtr &task)
{
    setStatus(Status::of(Status::Kind::checking));
    QPointer<RelayManager> self(this);
    const auto end = [task] { task->finish(); };
    probeRelay([self, task, end](const RelayProbe &first) {
        if (!self || task->isCancelled()) {
            end();
            return;
        }
        if (first.kind == RelayProbe::Kind::tunnelDown && self->hasRelayID()) {
            self->pause(task, recheckPause, [self, task, end] {
                if (!self || task->isCancelled() || !self->hasRelayID()) {
                    end();
                    return;
                }
                self->probeRelay([self, task, end](const RelayProbe &second) {
                    if (!self || task->isCancelled() || !self->hasRelayID()) {
                        end();
                        return;
                    }
                    self->evaluate(task, second, end);
                });
            });
            return;
        }
        if (!self->hasRelayID()) {
            end();
            return;
        }
        self->evaluate(task, first, end);
    });
}

void RelayManager::evaluate(const TaskPtr &task, const RelayProbe &probe, std::function<void()> done)
{
    m_lastCheckAt = m_deps.clock->wallNow();
    m_lastCheckResult = RelayServerAPI::probeText(probe);
    using K = RelayProbe::Kind;
    switch (probe.kind) {
    case K::active:
        setStatus(Status::of(Status::Kind::active));
        done();
        return;
    case K::otherStatus:
        setStatus(Status::failed(RelayTexts::errorFromServer(probe.code)));
        done();
        return;
    case K::unreachable:
        setStatus(Status::failed(RelayTexts::notReachable()));
        done();
        return;
    case K::notFound:
        if (m_isWorking) {
            setStatus(Status::of(Status::Kind::connecting));
            done();
            return;
        }
        fetchHealth([self = QPointer<RelayManager>(this), done](const std::optional<RelayServerAPI::Health> &health) {
            if (!self) {
                done();
                return;
            }
            if (!health || !health->ok)
                self->setStatus(Status::failed(RelayTexts::serverUnexpected()));
            else
                self->revokeLocally();
            done();
        });
        return;
    case K::tunnelDown:
        diagnoseTunnelDown(task, std::move(done));
        return;
    }
    done();
}

void RelayManager::diagnoseTunnelDown(const TaskPtr &task, std::function<void()> done)
{
    QPointer<RelayManager> self(this);
    isAgentLoaded([self, task, done](bool loaded) {
        if (!self) {
            done();
            return;
        }
        if (!loaded) {
            if (self->m_isWorking) {
                self->setStatus(Status::tunnelDown(RelayTexts::tunnelDisconnected()));
                done();
            } else {
                self->m_log.error(QStringLiteral("Tunnel agent not loaded — installing it again"));
                self->reinstall(task, done);
            }
            return;
        }
        const auto finding = self->tunnelLogFinding();
        if (!finding) {
            self->setStatus(Status::tunnelDown(RelayTexts::tunnelDisconnected()));
            done();
            return;
        }
        if (*finding == TunnelSetup::TunnelLogFinding::keyRejected) {
            self->setStatus(Status::tunnelDown(RelayTexts::keyRejected()));
            done();
            return;
        }
        if (self->m_isWorking) {
            self->setStatus(Status::tunnelDown(RelayTexts::hostKeyChanged()));
            done();
            return;
        }
        self->refreshHostKey([self, task, done](bool refreshed) {
            if (!self) {
                done();
                return;
            }
            if (!refreshed) {
                self->setStatus(Status::tunnelDown(RelayTexts::hostKeyChanged()));
                done();
                return;
            }
            self->m_log.error(QStringLiteral("Server host key changed — known_hosts renewed, restarting the tunnel"));
            self->reinstall(task, done);
        });
    });
}

void RelayManager::reinstall(const TaskPtr &task, std::function<void()> done)
{
    setWorking(true);
    installAgent([self = QPointer<RelayManager>(this), task, done](const std::optional<Failure> &error) {
        if (!self) {
            done();
            return;
        }
        if (error) {
            self->setLastError(*error);
            self->setStatus(Status::failed(*error));
            self->setWorking(false);
            done();
            return;
        }
        self->setWorking(false);
        self->waitForTunnel(task, done);
    });
}

void RelayManager::revokeLocally()
{
    m_log.error(QStringLiteral("Relay access revoked by the server — cleaning up locally"));
    record(QStringLiteral("revokedByServer"));
    if (m_monitorTask) {
        m_monitorTask->cancel();
        m_monitorTask.reset();
    }
    removeAgent();
    AppSettings *settings = m_deps.settings;
    settings->setRelayID(std::nullopt);
    settings->setRelayPort(0);
    settings->setRelaySecret(std::nullopt);
    settings->setRelaySSHEndpoint(std::nullopt);
    setStatus(Status::of(Status::Kind::inactive));
    setLastError(RelayTexts::revokedByServer());
}

void RelayManager::waitForTunnel(const TaskPtr &task, std::function<void()> done)
{
    if (task->isCancelled() || !hasRelayID()) {
        done();
        return;
    }
    setStatus(Status::of(Status::Kind::connecting));
    followUpStep(task, m_deps.clock->now() + followUpDeadline, std::move(done));
}

void RelayManager::followUpStep(const TaskPtr &task, BootClock::time_point deadline, std::function<void()> done)
{
    if (task->isCancelled()) {
        done();
        return;
    }
    if (!hasRelayID()) {
        setStatus(Status::of(Status::Kind::inactive));
        done();
        return;
    }
    QPointer<RelayManager> self(this);
    probeRelay([self, task, deadline, done](const RelayProbe &probe) {
        if (!self || task->isCancelled()) {
            done();
            return;
        }
        if (!self->hasRelayID()) {
            self->setStatus(Status::of(Status::Kind::inactive));
            done();
            return;
        }
        using K = RelayProbe::Kind;
        if (probe.kind == K::active || probe.kind == K::notFound) {
            self->evaluate(task, probe, done);
            return;
        }
        if (self->m_deps.clock->now() >= deadline) {
            if (probe.kind == K::tunnelDown)
                self->setStatus(Status::tunnelDown(RelayTexts::tunnelNotUpYet()));
            else if (probe.kind == K::unreachable)
                self->setStatus(Status::failed(RelayTexts::serverNotReachable()));
            else {
                self->evaluate(task, probe, done);
                return;
            }
            done();
            return;
        }
        self->pause(task, followUpInterval, [self, task, deadline, done] {
            if (!self) {
                done();
                return;
            }
            self->followUpStep(task, deadline, done);
        });
    });
}

void RelayManager::startFollowUp(std::function<void()> done)
{
    if (!done)
        done = [] {};
    if (m_checkTask)
        m_checkTask->cancel();
    const TaskPtr task = RelayTask::make();
    m_checkTask = task;
    task->whenFinished([self = QPointer<RelayManager>(this), task, done = std::move(done)] {
        if (self && self->m_checkTask == task)
            self->m_checkTask.reset();
        done();
    });
    waitForTunnel(task, [task] { task->finish(); });
}

void RelayManager::startMonitoring()
{
    if (m_deps.removeLegacyAgent)
        m_deps.removeLegacyAgent();
    if (m_monitorTask || !hasRelayID())
        return;
    const TaskPtr task = RelayTask::make();
    m_monitorTask = task;
    pause(task, monitorFirstPause, [self = QPointer<RelayManager>(this), task] {
        if (self)
            self->monitorPass(task);
        else
            task->finish();
    });
}

void RelayManager::monitorPass(const TaskPtr &task)
{
    if (task->isCancelled() || !hasRelayID()) {
        task->finish();
        return;
    }
    QPointer<RelayManager> self(this);
    const auto next = [self, task] {
        if (!self) {
            task->finish();
            return;
        }
        self->pause(task, monitorInterval, [self, task] {
            if (self)
                self->monitorPass(task);
            else
                task->finish();
        });
    };
    if (m_isWorking)
        next();
    else
        check(next);
}
