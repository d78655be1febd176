/*
 * Files candidates under text keys with a hash table that stores indexes instead of pointers, so
 * its vectors may reallocate freely. A slot leads to a key record, which holds the first and last
 * entry of a chain linked through next. Nothing is removed, so indexes stay valid; a view returned
 * by key() lasts only until the next add.
 */
#include "DuplicateCandidates.h"

#include <QHashFunctions>

namespace LibraryHealth {

QStringView DuplicateCandidates::key(qsizetype index) const
{
    const Key &k = m_keys[std::size_t(index)];
    return QStringView(m_text.data() + k.offset, k.length);
}

qsizetype DuplicateCandidates::find(QStringView key, size_t hash) const
{
    const size_t mask = m_slots.size() - 1;
    // Linear probing. The table must not be empty, its size must be a power of two for the mask,
    // and the loop ends only because add keeps at least half the slots free.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot &s = m_slots[slot];
        if (s.index < 0 || (s.hash == hash && this->key(s.index) == key))
            return qsizetype(slot);
    }
}

void DuplicateCandidates::grow()
{
    std::vector<Slot> old(m_slots.empty() ? 64 : m_slots.size() * 2, Slot{0, -1});
    old.swap(m_slots);
    const size_t mask = m_slots.size() - 1;
    for (const Slot &s : old) {
        if (s.index < 0)
            continue;
        size_t slot = s.hash & mask;
        // Keys in the old table are already distinct, so a free slot is all that is needed.
        while (m_slots[slot].index >= 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = s;
    }
}

void DuplicateCandidates::add(QStringView key, const DuplicateCandidate &candidate)
{
    // Must come before find, since growing moves the slots. With 32 keys in 64 slots, the next
    // call grows to 128, even for a known key.
    if ((m_keys.size() + 1) * 2 > m_slots.size())
        grow();
    const size_t hash = qHash(key, 0);
    const qsizetype slot = find(key, hash);
    const qsizetype entry = qsizetype(m_entries.size());
    m_entries.push_back({candidate, -1});
    Slot &s = m_slots[std::size_t(slot)];
    if (s.index < 0) {
        s = {hash, qsizetype(m_keys.size())};
        m_keys.push_back({qsizetype(m_text.size()), key.size(), entry, entry, 1});
        m_text.insert(m_text.end(), key.utf16(), key.utf16() + key.size());
        return;
    }
    Key &k = m_keys[std::size_t(s.index)];
    // Linking at the tail keeps filing order without walking the chain.
    m_entries[std::size_t(k.last)].next = entry;
    k.last = entry;
    ++k.count;
}

QList<DuplicateCandidate> DuplicateCandidates::candidates(qsizetype index) const
{
    QList<DuplicateCandidate> list;
    const Key &k = m_keys[std::size_t(index)];
    list.reserve(k.count);
    for (qsizetype e = k.first; e >= 0; e = m_entries[std::size_t(e)].next)
        list.append(m_entries[std::size_t(e)].candidate);
    return list;
}

QList<DuplicateCandidate> DuplicateCandidates::candidates(QStringView key) const
{
    if (m_slots.empty())
        return {};
    const qsizetype index = m_slots[std::size_t(find(key, qHash(key, 0)))].index;
    return index < 0 ? QList<DuplicateCandidate>() : candidates(index);
}

} // namespace LibraryHealth
