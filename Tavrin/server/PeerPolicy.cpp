/*
 * Decides by address alone whether a peer may connect: isAllowed() tries the fixed local ranges
 * first, then the subnets passed in, which interfaceSubnets() can collect. Addresses are brought
 * to IPv4 form where they have one, because a dual-stack socket reports an IPv4 peer as a mapped
 * IPv6 address.
 */
#include "PeerPolicy.h"

#include <QNetworkInterface>

namespace PeerPolicy {

namespace {

// An IPv4-mapped IPv6 address as its IPv4 form.
QHostAddress unmapped(const QHostAddress &a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : a;
}

} // namespace

bool isLocalRange(const QHostAddress &peer)
{
    static const QList<Subnet> ranges = {
        QHostAddress::parseSubnet(QStringLiteral("127.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("10.0.0.0/8")),
        QHostAddress::parseSubnet(QStringLiteral("172.16.0.0/12")),
        QHostAddress::parseSubnet(QStringLiteral("192.168.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("169.254.0.0/16")),
        QHostAddress::parseSubnet(QStringLiteral("::1/128")),
        QHostAddress::parseSubnet(QStringLiteral("fe80::/10")),
        QHostAddress::parseSubnet(QStringLiteral("fc00::/7")),
    };
    const QHostAddress a = unmapped(peer);
    for (const Subnet &r : ranges)
        if (a.isInSubnet(r))
            return true;
    return false;
}

bool isAllowed(const QHostAddress &peer, const QList<Subnet> &subnets)
{
    if (peer.isNull())
        return false;
    if (isLocalRange(peer))
        return true;
    const QHostAddress a = unmapped(peer);
    // A prefix length of 0 would match every address of its family, so such a subnet is skipped.
    for (const Subnet &s : subnets)
        if (s.second > 0 && a.isInSubnet(s))
            return true;
    return false;
}

QList<Subnet> interfaceSubnets()
{
    QList<Subnet> out;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries())
            if (e.prefixLength() > 0)
                out.append({unmapped(e.ip()), e.prefixLength()});
    }
    return out;
}

} // namespace PeerPolicy
