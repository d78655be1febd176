/*
 * Models a lease as a holder, an expiry and an epoch, with the current time passed in by the
 * caller where it matters. A caller feeds reports to handle() and acts on the Outcome, while
 * view() gives a picture for one token, ready for JSON. isLive() separates a running grant from
 * one that is still stored after its expiry.
 */
#pragma once

#include "BootClock.h"

#include <QJsonObject>
#include <QString>
#include <chrono>
#include <optional>

// Which companion device may tag: one grant at a time, renewed by each report
// of its holder, expiring on the continuous clock. A plain value; the caller
// owns it and its thread.
class TaggingLease
{
public:
    using Instant = BootClock::time_point;
    using Duration = std::chrono::milliseconds;

    static constexpr Duration defaultTTL{20000};
    static constexpr Duration restartReservation{30000};

    struct Holder {
        QString token; // never sent to a device
        std::optional<QString> deviceKind;
        std::optional<QString> deviceName;
        bool operator==(const Holder &) const = default;
        [[nodiscard]] QJsonObject jsonObject() const;
    };

    enum class Request { acquire, takeover, release };
    enum class State { held, other, free };

    struct View {
        State state = State::free;
        qint64 epoch = 0;
        std::optional<Holder> holder;
        // Whole seconds, rounded up; 0 when no grant is live.
        qint64 expiresIn = 0;
        bool operator==(const View &) const = default;
        [[nodiscard]] QJsonObject jsonObject() const;
    };

    struct Outcome {
        enum class Kind { granted, denied, released };
        Kind kind = Kind::released;
        bool acquired = false;        // granted: to a device without a live grant
        std::optional<Holder> holder; // denied: the live holder
        bool operator==(const Outcome &) const = default;
    };

    explicit TaggingLease(Duration ttl = defaultTTL, qint64 epoch = 0) : m_ttl(ttl), m_epoch(epoch) {}
    // Starts with a stored holder: holdFor sets the first expiry, while ttl applies from the next
    // renewal.
    TaggingLease(const std::optional<Holder> &holder, qint64 epoch, Instant now, Duration ttl, Duration holdFor);

    [[nodiscard]] Duration ttl() const { return m_ttl; }
    // May be a holder whose time has run out; currentHolder() leaves that one out.
    [[nodiscard]] const std::optional<Holder> &holder() const { return m_holder; }
    // Rises by one with each new grant, not with a renewal, a release or clear().
    [[nodiscard]] qint64 epoch() const { return m_epoch; }
    [[nodiscard]] const std::optional<Instant> &expiresAt() const { return m_expiresAt; }

    [[nodiscard]] bool isLive(Instant now) const;
    [[nodiscard]] std::optional<Holder> currentHolder(Instant now) const;
    [[nodiscard]] View view(const QString &token, Instant now) const;
    Outcome handle(std::optional<Request> request, const QString &token, bool active,
                   const std::optional<QString> &deviceKind, const std::optional<QString> &deviceName, Instant now);
    Outcome acquire(const QString &token, const std::optional<QString> &deviceKind,
                    const std::optional<QString> &deviceName, Instant now)
    {
        return handle(Request::acquire, token, true, deviceKind, deviceName, now);
    }
    void clear();

    [[nodiscard]] static QString stateName(State s);
    [[nodiscard]] static std::optional<Request> requestNamed(const QString &name);

    bool operator==(const TaggingLease &) const = default;

private:
    Duration m_ttl;
    std::optional<Holder> m_holder;
    qint64 m_epoch = 0;
    // Set and reset together with m_holder, so both are present or both are empty.
    std::optional<Instant> m_expiresAt;
};
