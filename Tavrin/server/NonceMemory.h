#pragma once

#include "RequestVerification.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <deque>

// The nonces of signed requests seen lately, so that a replay is refused. A
// look-up costs the same whatever the size: entries leave from the oldest end
// as they expire, never by a walk over all of them, and the memory never holds
// more than `capacity`. Main thread only.
class NonceMemory
{
public:
    static constexpr qint64 keepMs = 600000; // twice the signing clock window
    // Past this the oldest entries are dropped as they expire.
    static constexpr qsizetype purgeAbove = 5000;
    static constexpr qsizetype defaultCapacity = 200000;
    // An entry younger than this still matters: its request would pass the
    // clock window again, so it is never dropped to make room.
    static constexpr qint64 replayableMs = (RequestVerification::maxClockSkew + 1) * 1000;

    explicit NonceMemory(qsizetype capacity = defaultCapacity) : m_capacity(capacity) {}

    // True on first use (now remembered); false when seen before, or when the
    // memory is full of nonces that could still be replayed.
    bool remember(const QString &nonce, const QDateTime &now);
    [[nodiscard]] qsizetype size() const { return m_times.size(); }

private:
    void dropOldest();

    qsizetype m_capacity;
    QHash<QString, qint64> m_times; // nonce -> ms since the epoch when first seen
    // In the order remembered; the wall clock may step back, so its times are
    // only nearly sorted and an entry behind a younger one waits its turn.
    std::deque<std::pair<qint64, QString>> m_order;
};
