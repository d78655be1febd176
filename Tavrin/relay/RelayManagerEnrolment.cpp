// Turning Remote Access on: the key pair, the registration and the tunnel.
#include "RelayManager.h"

#include "AppEvents.h"
#include "AppSettings.h"
#include "PlatformTerms.h"
#include "PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

void RelayManager::activate(const std::optional<QString> &invite, std::function<void(ActivationAttempt)> done)
{
    if (!done)
        done = [](ActivationAttempt) {};
    if (m_isWorking) {
        done(ActivationAttempt::skipped);
        return;
    }
    setWorking(true);
    if (m_lastError)
        setLastError(std::nullopt);
    setStatus(Status::of(Status::Kind::checking));

    const bool hasInvite = invite.has_value();
    QPointer<RelayManager> self(this);
    auto fail = [self, hasInvite, done](const QString &sentence) {
        if (self)
            self->activationFailed(hasInvite, sentence, done);
    };
    ensureKeyPair([self, invite, fail, hasInvite, done](const std::expected<QString, Failure> &key) {
        if (!self)
            return;
        if (!key) {
            fail(key.error());
            return;
        }
        AppSettings *settings = self->m_deps.settings;
        self->registerKey(
            *key, invite, settings->relaySecret(),
            [self, fail, hasInvite, done](const std::expected<RelayServerAPI::RegisterResponse, Failure> &r) {
                if (!self)
                    return;
                if (!r) {
                    fail(r.error());
                    return;
                }
                if (const auto label = RelayServerAPI::acceptanceFailure(*r)) {
                    fail(RelayTexts::unacceptedField(*label));
                    return;
                }
                AppSettings *settings = self->m_deps.settings;
                settings->setRelayID(r->relayID);
                settings->setRelayPort(int(r->port));
                settings->setRelaySecret(r->secret);
                settings->setRelaySSHEndpoint(TunnelSetup::endpointText(r->sshUser, r->sshHost, r->sshPort));
                settings->setRelayHostKey(r->hostKey);
                if (auto written = self->writeKnownHosts(r->sshHost, int(r->sshPort), r->hostKey); !written) {
                    fail(written.error());
                    return;
                }
                self->installAgent([self, fail, hasInvite, done](const std::optional<Failure> &error) {
                    if (!self)
                        return;
                    if (error)
                        fail(*error);
                    else
                        self->activationSucceeded(hasInvite, done);
                });
            });
    });
}

void RelayManager::activationSucceeded(bool invite, std::function<void(ActivationAttempt)> done)
{
    AppSettings *settings = m_deps.settings;
    // The relay ID opens this computer's relay address: the log gets its fingerprint only.
    m_log.notice(QStringLiteral("Relay registered: %1 port %2")
                     .arg(shortHash(settings->relayID()).value_or(QString()))
                     .arg(settings->relayPort()));
    record(QStringLiteral("activated"), {{QStringLiteral("relay"), shortHash(settings->relayID()).value_or(QString())},
                                         {QStringLiteral("invite"), invite}});
    if (m_deps.countActivation)
        m_deps.countActivation();
    setWorking(false);
    startFollowUp([self = QPointer<RelayManager>(this), done] {
        if (self)
            self->startMonitoring();
        done(ActivationAttempt::succeeded);
    });
}

void RelayManager::activationFailed(bool invite, const QString &sentence, std::function<void(ActivationAttempt)> done)
{
    m_log.error(QStringLiteral("Relay activation failed: %1").arg(sentence));
    record(QStringLiteral("activateFailed"),
           {{QStringLiteral("detail"), sentence.left(eventDetailLength)}, {QStringLiteral("invite"), invite}});
    setLastError(sentence);
    setStatus(hasRelayID() ? Status::failed(sentence) : Status::of(Status::Kind::inactive));
    setWorking(false);
    startMonitoring();
    done(ActivationAttempt::failed);
}

void RelayManager::autoActivateIfNeeded(const QString &reason)
{
    AppSettings *settings = m_deps.settings;
    if (hasRelayID() || m_isWorking || m_autoInFlight || settings->relayOptOut() || !settings->companionServerEnabled()
        || isTestOrPreviewRun())
        return;
    if (m_lastAutoFailure && m_deps.clock->now() - *m_lastAutoFailure < autoRetryAfter)
        return;
    m_log.notice(QStringLiteral("Turning Remote Access on automatically (%1)").arg(reason));
    m_autoInFlight = true;
    // The activation holds the manager until it returns.
    activate(std::nullopt, [this](ActivationAttempt result) {
        m_autoInFlight = false;
        if (result == ActivationAttempt::failed)
            m_lastAutoFailure = m_deps.clock->now();
    });
}

// MARK: key pair

QString RelayManager::keyPath() const
{
    return m_deps.dataFolder + QStringLiteral("/relay_key");
}

QString RelayManager::knownHostsPath() const
{
    return m_deps.dataFolder + QStringLiteral("/relay_known_hosts");
}

void RelayManager::readPublicKey(std::function<void(const std::expected<QString, Failure> &)> done)
{
    QFile file(keyPath() + QStringLiteral(".pub"));
    if (!file.open(QIODevice::ReadOnly)) {
        done(std::unexpected(RelayTexts::publicKeyUnreadable(file.errorString())));
        return;
    }
    const QString line = QString::fromUtf8(file.readAll()).trimmed();
    if (!line.startsWith(QLatin1String("ssh-ed25519 "))) {
        done(std::unexpected(RelayTexts::unexpectedKeyFormat()));
        return;
    }
    done(line);
}

void RelayManager::ensureKeyPair(std::function<void(const std::expected<QString, Failure> &)> done)
{
    (void)PrivateFiles::makeFolder(m_deps.dataFolder);
    const QString key = keyPath();
    const QString pub = key + QStringLiteral(".pub");
    QPointer<RelayManager> self(this);
    const auto thenRead = [self, done](const std::optional<Failure> &error) {
        if (!self)
            return;
        if (error)
            done(std::unexpected(*error));
        else
            self->readPublicKey(done);
    };
    if (!QFileInfo::exists(key)) {
        QFile::remove(pub);
        generateKeyPair(key, thenRead);
        return;
    }
    if (QFileInfo::exists(pub)) {
        readPublicKey(done);
        return;
    }
    m_deps.runTool(
        m_deps.keygenPath, {QStringLiteral("-y"), QStringLiteral("-f"), key}, keygenTimeout,
        [self, key, pub, done, thenRead](const ToolOutcome &outcome) {
            if (!self)
                return;
            if (!outcome) {
                done(std::unexpected(outcome.error().text));
                return;
            }
            const QString &out = outcome->output;
            if (outcome->status == 0 && out.startsWith(QLatin1String("ssh-ed25519 ")) && !out.contains(u'\n')) {
                if (auto written = PrivateFiles::writeAtomically(pub, (out + u'\n').toUtf8()); !written) {
                    done(std::unexpected(written.error()));
                    return;
                }
                self->m_log.notice(QStringLiteral("relay_key.pub was missing — derived again from the private key"));
                self->readPublicKey(done);
                return;
            }
            if (!self->m_deps.settings->relaySecret()) {
                // No registration depends on this key: start over with a new pair.
                self->m_log.error(QStringLiteral("relay_key unreadable, no secret stored — making a new key pair"));
                QFile::remove(key);
                self->generateKeyPair(key, thenRead);
                return;
            }
            done(std::unexpected(PlatformTerms::localized(RelayTexts::unreadableKey(out))));
        });
}

void RelayManager::generateKeyPair(const QString &keyPath, std::function<void(const std::optional<Failure> &)> done)
{
    const QStringList args{QStringLiteral("-q"),
                           QStringLiteral("-t"),
                           QStringLiteral("ed25519"),
                           QStringLiteral("-N"),
                           QString(),
                           QStringLiteral("-C"),
                           QStringLiteral("tavrin-relay"),
                           QStringLiteral("-f"),
                           keyPath};
    m_deps.runTool(m_deps.keygenPath, args, keygenTimeout, [done](const ToolOutcome &outcome) {
        if (!outcome)
            done(outcome.error().text);
        else if (outcome->status != 0)
            done(RelayTexts::keyCreationFailed(outcome->output));
        else
            done(std::nullopt);
    });
}
