#include "Log.h"
#include "ServiceAdvertiser.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>
#include <avahi-common/timeval.h>

#include <algorithm>

namespace {

const Log &logger()
{
    static const Log log(QStringLiteral("CompanionServer"));
    return log;
}

// One entry group on Avahi's own poll thread; every call locks that thread.
// The client follows the daemon: it waits while the daemon is missing,
// publishes again whenever it (re)appears, and a client or group that failed
// is made anew after a growing pause.
class AvahiAdvertiser final : public ServiceAdvertiser
{
public:
    // Made before the poll thread starts, so nothing runs beside it yet.
    explicit AvahiAdvertiser(AvahiThreadedPoll *poll) : m_poll(poll) { connectClient(); }

    ~AvahiAdvertiser() override
    {
        avahi_threaded_poll_stop(m_poll);
        const AvahiPoll *api = avahi_threaded_poll_get(m_poll);
        if (m_retry)
            api->timeout_free(m_retry);
        if (m_group)
            avahi_entry_group_free(m_group);
        if (m_client)
            avahi_client_free(m_client);
        avahi_threaded_poll_free(m_poll);
        avahi_free(m_name);
    }

    void advertise(const QString &name, const QString &type, quint16 port) override
    {
        avahi_threaded_poll_lock(m_poll);
        avahi_free(m_name);
        m_name = avahi_strdup(name.toUtf8().constData());
        m_type = type.toUtf8();
        m_port = port;
        publish();
        avahi_threaded_poll_unlock(m_poll);
    }

    void withdraw() override
    {
        avahi_threaded_poll_lock(m_poll);
        if (m_group)
            avahi_entry_group_reset(m_group);
        m_port = 0;
        avahi_threaded_poll_unlock(m_poll);
    }

private:
    static constexpr int firstPauseMs = 1000;
    static constexpr int longestPauseMs = 60000;

    // Poll thread locked. With NO_FAIL the client also comes up while the daemon is missing.
    void connectClient()
    {
        int error = 0;
        m_client = avahi_client_new(avahi_threaded_poll_get(m_poll), AVAHI_CLIENT_NO_FAIL,
                                    &AvahiAdvertiser::clientCallback, this, &error);
        if (!m_client) {
            logger().info(
                QStringLiteral("Avahi not reachable (%1), will retry").arg(QString::fromUtf8(avahi_strerror(error))));
            scheduleRetry();
        }
    }

    static void clientCallback(AvahiClient *client, AvahiClientState state, void *userdata)
    {
        auto *self = static_cast<AvahiAdvertiser *>(userdata);
        self->m_client = client; // also while avahi_client_new has not returned yet
        switch (state) {
        case AVAHI_CLIENT_S_RUNNING:
            self->m_pauseMs = firstPauseMs;
            self->publish();
            break;
        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The host name changes: the service is added again once the daemon runs.
            if (self->m_group)
                avahi_entry_group_reset(self->m_group);
            break;
        case AVAHI_CLIENT_CONNECTING:
            // The daemon is gone or not there yet; the client waits for it by itself.
            self->dropGroup();
            break;
        case AVAHI_CLIENT_FAILURE:
            // Not freed inside its own callback: the retry makes a new client.
            self->dropGroup();
            self->m_failedClient = true;
            self->scheduleRetry();
            break;
        }
    }

    static void groupCallback(AvahiEntryGroup *, AvahiEntryGroupState state, void *userdata)
    {
        auto *self = static_cast<AvahiAdvertiser *>(userdata);
        if (state == AVAHI_ENTRY_GROUP_FAILURE) {
            logger().error(QStringLiteral("Bonjour registration failed, will retry"));
            self->scheduleRetry();
            return;
        }
        if (state != AVAHI_ENTRY_GROUP_COLLISION)
            return;
        char *next = avahi_alternative_service_name(self->m_name);
        avahi_free(self->m_name);
        self->m_name = next;
        logger().info(QStringLiteral("Bonjour name taken, new name “%1”").arg(QString::fromUtf8(next)));
        self->publish();
    }

    static void retryCallback(AvahiTimeout *, void *userdata)
    {
        auto *self = static_cast<AvahiAdvertiser *>(userdata);
        if (self->m_failedClient && self->m_client) {
            self->dropGroup();
            avahi_client_free(self->m_client);
            self->m_client = nullptr;
        }
        self->m_failedClient = false;
        if (!self->m_client)
            self->connectClient();
        else
            self->publish();
    }

    // Poll thread locked. The pause doubles up to a minute and starts again once the daemon runs.
    void scheduleRetry()
    {
        const AvahiPoll *api = avahi_threaded_poll_get(m_poll);
        timeval when{};
        avahi_elapse_time(&when, unsigned(m_pauseMs), 0);
        m_pauseMs = std::min(m_pauseMs * 2, longestPauseMs);
        if (m_retry)
            api->timeout_update(m_retry, &when);
        else
            m_retry = api->timeout_new(api, &when, &AvahiAdvertiser::retryCallback, this);
    }

    void dropGroup()
    {
        if (m_group)
            avahi_entry_group_free(m_group);
        m_group = nullptr;
    }

    // Poll thread locked.
    void publish()
    {
        if (!m_port || !m_client || avahi_client_get_state(m_client) != AVAHI_CLIENT_S_RUNNING)
            return;
        if (!m_group)
            m_group = avahi_entry_group_new(m_client, &AvahiAdvertiser::groupCallback, this);
        if (!m_group) {
            scheduleRetry();
            return;
        }
        avahi_entry_group_reset(m_group);
        const int rc = avahi_entry_group_add_service(m_group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                     m_name, m_type.constData(), nullptr, nullptr, m_port, nullptr);
        if (rc == AVAHI_ERR_COLLISION) {
            char *next = avahi_alternative_service_name(m_name);
            avahi_free(m_name);
            m_name = next;
            publish();
            return;
        }
        if (rc < 0 || avahi_entry_group_commit(m_group) < 0) {
            logger().error(
                QStringLiteral("Bonjour registration failed: %1").arg(QString::fromUtf8(avahi_strerror(rc))));
            scheduleRetry();
        }
    }

    AvahiThreadedPoll *m_poll;
    AvahiClient *m_client = nullptr;
    AvahiEntryGroup *m_group = nullptr;
    AvahiTimeout *m_retry = nullptr;
    bool m_failedClient = false;
    int m_pauseMs = firstPauseMs;
    char *m_name = nullptr;
    QByteArray m_type;
    quint16 m_port = 0;
};

} // namespace

std::unique_ptr<ServiceAdvertiser> ServiceAdvertiser::makeDefault()
{
    AvahiThreadedPoll *poll = avahi_threaded_poll_new();
    if (!poll)
        return nullptr;
    auto advertiser = std::make_unique<AvahiAdvertiser>(poll);
    if (avahi_threaded_poll_start(poll) < 0)
        return nullptr; // the advertiser frees the poll
    return advertiser;
}
