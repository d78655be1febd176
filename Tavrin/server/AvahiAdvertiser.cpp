#include "Log.h"
#include "ServiceAdvertiser.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

namespace {

const Log &logger()
{
    static const Log log(QStringLiteral("CompanionServer"));
    return log;
}

// One entry group on Avahi's own poll thread; every call locks that thread.
class AvahiAdvertiser final : public ServiceAdvertiser
{
public:
    AvahiAdvertiser(AvahiThreadedPoll *poll, AvahiClient *client) : m_poll(poll), m_client(client) {}

    ~AvahiAdvertiser() override
    {
        avahi_threaded_poll_stop(m_poll);
        if (m_group)
            avahi_entry_group_free(m_group);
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
    static void groupCallback(AvahiEntryGroup *, AvahiEntryGroupState state, void *userdata)
    {
        auto *self = static_cast<AvahiAdvertiser *>(userdata);
        if (state != AVAHI_ENTRY_GROUP_COLLISION)
            return;
        char *next = avahi_alternative_service_name(self->m_name);
        avahi_free(self->m_name);
        self->m_name = next;
        logger().info(QStringLiteral("Bonjour-Name belegt, neuer Name „%1“").arg(QString::fromUtf8(next)));
        self->publish();
    }

    // Poll thread locked.
    void publish()
    {
        if (!m_port)
            return;
        if (!m_group)
            m_group = avahi_entry_group_new(m_client, &AvahiAdvertiser::groupCallback, this);
        if (!m_group)
            return;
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
        if (rc < 0 || avahi_entry_group_commit(m_group) < 0)
            logger().error(QStringLiteral("Bonjour-Anmeldung fehlgeschlagen: %1").arg(QString::fromUtf8(avahi_strerror(rc))));
    }

    AvahiThreadedPoll *m_poll;
    AvahiClient *m_client;
    AvahiEntryGroup *m_group = nullptr;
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
    int error = 0;
    AvahiClient *client =
        avahi_client_new(avahi_threaded_poll_get(poll), AvahiClientFlags(0), [](AvahiClient *, AvahiClientState, void *) {},
                         nullptr, &error);
    if (!client) {
        avahi_threaded_poll_free(poll);
        return nullptr;
    }
    if (avahi_threaded_poll_start(poll) < 0) {
        avahi_client_free(client);
        avahi_threaded_poll_free(poll);
        return nullptr;
    }
    return std::make_unique<AvahiAdvertiser>(poll, client);
}
