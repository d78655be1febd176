#pragma once

#include <QHash>
#include <QList>

// A memory cache that holds at most `limit` entries; past it the entry put in
// first goes first. Not thread-safe: its owner serialises access.
template <typename Key, typename Value>
class CountLimitedCache
{
public:
    explicit CountLimitedCache(qsizetype limit) : m_limit(limit) {}

    [[nodiscard]] const Value *object(const Key &key) const
    {
        const auto it = m_values.constFind(key);
        return it == m_values.constEnd() ? nullptr : &*it;
    }

    void setObject(const Key &key, Value value)
    {
        if (!m_values.contains(key))
            m_order.append(key);
        m_values.insert(key, std::move(value));
        while (m_order.size() > m_limit)
            m_values.remove(m_order.takeFirst());
    }

    void removeObject(const Key &key)
    {
        if (m_values.remove(key))
            m_order.removeOne(key);
    }

    void removeAllObjects()
    {
        m_values.clear();
        m_order.clear();
    }

    [[nodiscard]] qsizetype count() const { return m_values.size(); }
    [[nodiscard]] qsizetype countLimit() const { return m_limit; }

private:
    qsizetype m_limit;
    QHash<Key, Value> m_values;
    QList<Key> m_order;
};
