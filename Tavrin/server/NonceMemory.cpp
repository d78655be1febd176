/*
 * Accepts a nonce once: the hash answers look-ups, the queue finds the oldest entry, and both
 * change together.
 */
#include "NonceMemory.h"

void NonceMemory::dropOldest()
{
    m_times.remove(m_order.front().second);
    m_order.pop_front();
}

bool NonceMemory::remember(const QString &nonce, const QDateTime &now)
{
    const qint64 t = now.toMSecsSinceEpoch();
    // Up to purgeAbove entries, even expired ones stay and are still refused.
    if (m_times.size() > purgeAbove)
        while (!m_order.empty() && t - m_order.front().first >= keepMs)
            dropOldest();
    if (m_times.contains(nonce))
        return false;
    if (m_times.size() >= m_capacity) {
        if (t - m_order.front().first < replayableMs)
            return false;
        dropOldest();
    }
    m_times.insert(nonce, t);
    m_order.emplace_back(t, nonce);
    return true;
}
