// Restarting the tunnel by hand and turning Remote Access off.
#include "RelayManager.h"

#include "AppSettings.h"

void RelayManager::restartTunnel(std::function<void()> done)
{
    if (!done)
        done = [] {};
    if (m_isWorking || !hasRelayID()) {
        done();
        return;
    }
    setWorking(true);
    setLastError(std::nullopt);
    if (m_checkTask) {
        m_checkTask->cancel();
        m_checkTask.reset();
    }
    setStatus(Status::of(Status::Kind::connecting));
    QPointer<RelayManager> self(this);
    refreshHostKey([self, done](bool refreshed) {
        if (!self)
            return;
        if (refreshed)
            self->m_log.notice(QStringLiteral("Server host key renewed before the tunnel restart"));
        self->installAgent([self, done](const std::optional<Failure> &error) {
            if (!self)
                return;
            if (error) {
                self->m_log.error(QStringLiteral("Tunnel restart failed: %1").arg(*error));
                self->record(QStringLiteral("restartFailed"),
                             {{QStringLiteral("detail"), error->left(eventDetailLength)}});
                self->setLastError(*error);
                self->setStatus(Status::failed(*error));
                self->setWorking(false);
                self->startMonitoring();
                done();
                return;
            }
            self->m_log.notice(QStringLiteral("Relay tunnel restarted"));
            self->setWorking(false);
            self->startFollowUp([self, done] {
                if (self)
                    self->startMonitoring();
                done();
            });
        });
    });
}

void RelayManager::deactivate(std::function<void()> done)
{
    if (!done)
        done = [] {};
    if (m_isWorking) {
        done();
        return;
    }
    setWorking(true);
    setLastError(std::nullopt);
    if (m_monitorTask) {
        m_monitorTask->cancel();
        m_monitorTask.reset();
    }
    if (m_checkTask) {
        m_checkTask->cancel();
        m_checkTask.reset();
    }
    QPointer<RelayManager> self(this);
    const auto finish = [self, done] {
        if (!self)
            return;
        AppSettings *settings = self->m_deps.settings;
        settings->setRelayID(std::nullopt);
        settings->setRelayPort(0);
        settings->setRelaySSHEndpoint(std::nullopt);
        self->setStatus(Status::of(Status::Kind::inactive));
        self->m_log.notice(QStringLiteral("Relay deactivated"));
        self->record(QStringLiteral("deactivated"),
                     {{QStringLiteral("unregisterFailed"), self->m_lastError.has_value()}});
        self->setWorking(false);
        done();
    };
    removeAgent([self, finish] {
        if (!self)
            return;
        AppSettings *settings = self->m_deps.settings;
        const auto id = settings->relayID();
        const auto secret = settings->relaySecret();
        if (!id || !secret) {
            finish();
            return;
        }
        self->unregister(*id, *secret, [self, finish](const std::optional<Failure> &error) {
            if (!self)
                return;
            if (error) {
                self->setLastError(RelayTexts::signOutUnconfirmed(*error));
                self->m_log.error(QStringLiteral("Unregister failed: %1").arg(*error));
            }
            finish();
        });
    });
}
