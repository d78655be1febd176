#pragma once

#include <QString>
#include <memory>

// Announces the companion server on the local network (DNS-SD). A name taken
// by another computer is renamed by the advertiser itself.
class ServiceAdvertiser
{
public:
    virtual ~ServiceAdvertiser() = default;
    virtual void advertise(const QString &name, const QString &type, quint16 port) = 0;
    virtual void withdraw() = 0;

    // The Avahi advertiser, which waits for the daemon when it is missing and
    // follows its restarts; nothing when Avahi's client library can't run at all.
    [[nodiscard]] static std::unique_ptr<ServiceAdvertiser> makeDefault();
};
