/*
 * Grants, renews, denies and ends a single lease by comparing a token and the given time with the
 * stored holder and expiry. handle() takes the devices' reports and is where the epoch rises;
 * view() turns the same state into what one device may see. No clock is read and no timer runs
 * here, so an expired holder stays stored until it is released, cleared or replaced, and readers
 * must ask isLive().
 */
#include "TaggingLease.h"

#include <cmath>

TaggingLease::TaggingLease(const std::optional<Holder> &holder, qint64 epoch, Instant now, Duration ttl,
                           Duration holdFor)
    : m_ttl(ttl), m_epoch(epoch)
{
    // Without a holder the expiry stays unset too; the epoch is taken over either way.
    if (holder) {
        m_holder = holder;
        m_expiresAt = now + holdFor;
    }
}

bool TaggingLease::isLive(Instant now) const
{
    return m_holder && m_expiresAt && now < *m_expiresAt;
}

std::optional<TaggingLease::Holder> TaggingLease::currentHolder(Instant now) const
{
    return isLive(now) ? m_holder : std::nullopt;
}

TaggingLease::View TaggingLease::view(const QString &token, Instant now) const
{
    View v;
    v.epoch = m_epoch;
    if (!isLive(now))
        return v;
    v.state = m_holder->token == token ? State::held : State::other;
    v.holder = m_holder;
    const double left = bootSeconds(*m_expiresAt - now);
    // Rounded up, so 19.2 s left is told as 20 and a live grant does not show as 0.
    v.expiresIn = std::max<qint64>(0, qint64(std::ceil(left)));
    return v;
}

TaggingLease::Outcome TaggingLease::handle(std::optional<Request> request, const QString &token, bool active,
                                           const std::optional<QString> &deviceKind,
                                           const std::optional<QString> &deviceName, Instant now)
{
    const Request r = request.value_or(Request::acquire);
    // A report that is not active counts as a release, whatever it asked for. Another device's
    // token changes nothing, yet the answer is still released.
    if (!active || r == Request::release) {
        if (m_holder && m_holder->token == token) {
            m_holder.reset();
            m_expiresAt.reset();
        }
        return {Outcome::Kind::released, false, std::nullopt};
    }
    const bool live = isLive(now);
    // A live holder renews here even when it asks for a takeover, so the epoch stays as it is.
    if (live && m_holder->token == token) {
        m_expiresAt = now + m_ttl;
        if (deviceKind)
            m_holder->deviceKind = deviceKind;
        if (deviceName)
            m_holder->deviceName = deviceName;
        return {Outcome::Kind::granted, false, std::nullopt};
    }
    if (live && r == Request::acquire)
        return {Outcome::Kind::denied, false, m_holder};
    Holder next{token, deviceKind, deviceName};
    // Reached when the sender's own grant has expired: names it left out are kept from before, but
    // the epoch still rises.
    if (m_holder && m_holder->token == token) {
        if (!next.deviceKind)
            next.deviceKind = m_holder->deviceKind;
        if (!next.deviceName)
            next.deviceName = m_holder->deviceName;
    }
    m_holder = next;
    m_expiresAt = now + m_ttl;
    ++m_epoch;
    return {Outcome::Kind::granted, true, std::nullopt};
}

void TaggingLease::clear()
{
    m_holder.reset();
    m_expiresAt.reset();
}

QString TaggingLease::stateName(State s)
{
    switch (s) {
    case State::held:
        return QStringLiteral("held");
    case State::other:
        return QStringLiteral("other");
    case State::free:
        return QStringLiteral("free");
    }
    return {};
}

std::optional<TaggingLease::Request> TaggingLease::requestNamed(const QString &name)
{
    if (name == QLatin1String("acquire"))
        return Request::acquire;
    if (name == QLatin1String("takeover"))
        return Request::takeover;
    if (name == QLatin1String("release"))
        return Request::release;
    return std::nullopt;
}

QJsonObject TaggingLease::Holder::jsonObject() const
{
    QJsonObject o{{QStringLiteral("device"), deviceKind.value_or(QStringLiteral("iPhone"))}};
    if (deviceName && !deviceName->isEmpty())
        o.insert(QStringLiteral("name"), *deviceName);
    return o;
}

QJsonObject TaggingLease::View::jsonObject() const
{
    QJsonObject o{{QStringLiteral("state"), stateName(state)},
                  {QStringLiteral("epoch"), epoch},
                  {QStringLiteral("expiresIn"), expiresIn}};
    if (state != State::free && holder)
        o.insert(QStringLiteral("holder"), holder->jsonObject());
    return o;
}
