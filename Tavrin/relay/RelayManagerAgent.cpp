// The tunnel's user service, its files and the server's host key.
#include "RelayManager.h"

#include "AppSettings.h"
#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::expected<void, RelayManager::Failure> RelayManager::writeKnownHosts(const QString &host, int port,
                                                                         const QString &hostKey)
{
    if (!RelayServerAPI::isValidSSHHost(host) || !RelayServerAPI::isValidHostKey(hostKey))
        return std::unexpected(RelayTexts::savedServerKeyInvalid());
    (void)PrivateFiles::makeFolder(m_deps.dataFolder);
    return PrivateFiles::writeAtomically(knownHostsPath(), TunnelSetup::knownHostsLine(host, port, hostKey).toUtf8());
}

namespace {

// Empties the log without following a link planted in its place; the folder
// is the user's own.
void emptyLog(const QString &path)
{
    (void)PrivateFiles::makeFolder(QFileInfo(path).absolutePath());
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

void RelayManager::installAgent(std::function<void(const std::optional<Failure> &)> done)
{
    AppSettings *settings = m_deps.settings;
    const int relayPort = settings->relayPort();
    const auto endpoint = TunnelSetup::parseSSHEndpoint(settings->relaySSHEndpoint());
    if (relayPort < 1 || !endpoint) {
        done(RelayTexts::registrationIncomplete());
        return;
    }
    if (const auto &hostKey = settings->relayHostKey()) {
        if (auto written = writeKnownHosts(endpoint->host, endpoint->port, *hostKey); !written) {
            done(written.error());
            return;
        }
    }
    const QStringList args = TunnelSetup::commandLine(relayPort, keyPath(), *endpoint, knownHostsPath());
    const auto unit = TunnelSetup::unitText(args, m_deps.tunnelLogPath);
    if (!unit) {
        done(QStringLiteral("The tunnel service can't use a folder whose path holds a line break."));
        return;
    }
    const QString folder = QFileInfo(m_deps.unitPath).absolutePath();
    if (!QDir().mkpath(folder)) {
        done(QStringLiteral("Couldn't create the folder %1.").arg(folder));
        return;
    }
    if (auto written = PrivateFiles::writeAtomically(m_deps.unitPath, unit->toUtf8()); !written) {
        done(written.error());
        return;
    }
    emptyLog(m_deps.tunnelLogPath);
    loadAgent(std::move(done));
}

void RelayManager::loadAgent(std::function<void(const std::optional<Failure> &)> done)
{
    QPointer<RelayManager> self(this);
    m_deps.services->remove([self, done = std::move(done)]() mutable {
        if (!self)
            return;
        self->waitAgentUnloaded(0, [self, done = std::move(done)]() mutable {
            if (!self)
                return;
            self->m_deps.services->load([done = std::move(done)](const ToolOutcome &outcome) {
                if (!outcome)
                    done(outcome.error().text);
                else if (outcome->status != 0)
                    done(RelayTexts::tunnelServiceFailed(outcome->output));
                else
                    done(std::nullopt);
            });
        });
    });
}

void RelayManager::waitAgentUnloaded(int tests, std::function<void()> then)
{
    QPointer<RelayManager> self(this);
    m_deps.services->isLoaded([self, tests, then = std::move(then)](bool loaded) mutable {
        if (!self)
            return;
        if (!loaded) {
            then();
            return;
        }
        self->pause(nullptr, agentUnloadPause, [self, tests, then = std::move(then)]() mutable {
            if (!self)
                return;
            if (tests + 1 >= agentUnloadTests)
                then();
            else
                self->waitAgentUnloaded(tests + 1, std::move(then));
        });
    });
}

void RelayManager::isAgentLoaded(std::function<void(bool)> done)
{
    m_deps.services->isLoaded(std::move(done));
}

void RelayManager::removeAgent(std::function<void()> done)
{
    m_deps.services->remove([path = m_deps.unitPath, done = std::move(done)] {
        QFile::remove(path);
        if (done)
            done();
    });
}

void RelayManager::refreshHostKey(std::function<void(bool)> done)
{
    QPointer<RelayManager> self(this);
    fetchHealth([self, done = std::move(done)](const std::optional<RelayServerAPI::Health> &health) {
        if (!self || !health || !health->ok || !health->hostKey) {
            done(false);
            return;
        }
        const QString key = health->hostKey->trimmed();
        AppSettings *settings = self->m_deps.settings;
        if (!RelayServerAPI::isValidHostKey(key) || settings->relayHostKey() == key) {
            done(false);
            return;
        }
        settings->setRelayHostKey(key);
        self->m_log.notice(QStringLiteral("Server host key renewed from /relay/health"));
        done(true);
    });
}

std::optional<TunnelSetup::TunnelLogFinding> RelayManager::tunnelLogFinding() const
{
    return tunnelLogFinding(m_deps.tunnelLogPath, m_deps.clock->wallNow());
}

std::optional<TunnelSetup::TunnelLogFinding> RelayManager::tunnelLogFinding(const QString &logPath,
                                                                            const QDateTime &now)
{
    const int fd = ::open(QFile::encodeName(logPath).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const QDateTime modified =
        QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
    if (modified.msecsTo(now) >= TunnelSetup::logFreshSeconds * 1000)
        return std::nullopt;
    if (st.st_size > TunnelSetup::logTailBytes)
        (void)::lseek(fd, st.st_size - TunnelSetup::logTailBytes, SEEK_SET);
    QByteArray tail;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        tail.append(buf, n);
        if (tail.size() > 8 * TunnelSetup::logTailBytes)
            break; // still growing: what is there is enough
    }
    return TunnelSetup::findingIn(tail);
}
