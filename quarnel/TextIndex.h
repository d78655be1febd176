#pragma once

#include "LargePages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarnel::SnapshotExport {

inline std::uint64_t hashText(std::string_view s)
{
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = std::uint64_t(s.size()) * k;
    const char *p = s.data();
    size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        h = (h ^ v) * k;
        h ^= h >> 29;
    }
    if (n > 0) {
        std::uint64_t v = 0;
        std::memcpy(&v, p, n);
        h = (h ^ v) * k;
        h ^= h >> 29;
    }
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

// Ids as stored, numbered in the order first seen. Open addressing over one
// text buffer: hundreds of thousands of look-ups per export, without a node
// or a string allocated per id. Short ids and numbers of up to 19 digits
// (rekordbox's ids are numbers) are compared inside the slot, so a look-up
// mostly touches one cache line.
class TextIndex
{
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

    // expected: about how many ids will come.
    explicit TextIndex(size_t expected = 0)
    {
        size_t capacity = 64;
        while (capacity * 7 < expected * 10)
            capacity *= 2;
        rehash(capacity);
    }

    // The id's number, and whether it was new.
    std::pair<std::uint32_t, bool> insert(std::string_view id)
    {
        const Key key(id);
        size_t i = key.hash & m_mask;
        for (; m_slots[i].index != 0; i = (i + 1) & m_mask) {
            if (matches(m_slots[i], id, key))
                return {m_slots[i].index - 1, false};
        }
        const auto index = std::uint32_t(size());
        m_text.append(id);
        m_ends.push_back(m_text.size());
        fill(m_slots[i], key, index);
        if (size() * 10 > m_slots.size() * 7)
            rehash(m_slots.size() * 2);
        return {index, true};
    }

    [[nodiscard]] std::uint32_t find(std::string_view id) const
    {
        const Key key(id);
        for (size_t i = key.hash & m_mask; m_slots[i].index != 0; i = (i + 1) & m_mask) {
            if (matches(m_slots[i], id, key))
                return m_slots[i].index - 1;
        }
        return none;
    }
    [[nodiscard]] bool contains(std::string_view id) const { return find(id) != none; }

    [[nodiscard]] std::string_view at(std::uint32_t index) const
    {
        const size_t begin = index == 0 ? 0 : m_ends[index - 1];
        return std::string_view(m_text).substr(begin, m_ends[index] - begin);
    }
    [[nodiscard]] size_t size() const { return m_ends.size(); }

private:
    // An id as a slot holds it: up to 8 bytes as they are, 9 to 19 digits
    // as their number (the length tells the two apart), anything else by a
    // mark no number reaches, and then by its text.
    struct Key {
        static constexpr std::uint64_t kByText = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t hash;
        std::uint64_t head = 0;
        std::uint16_t size;
        bool whole = true; // head and size say all

        explicit Key(std::string_view id) : hash(hashText(id)), size(std::uint16_t(std::min<size_t>(id.size(), 0xFFFF)))
        {
            if (id.size() <= 8) {
                std::memcpy(&head, id.data(), id.size());
                return;
            }
            if (id.size() > 19) {
                head = kByText;
                whole = false;
                return;
            }
            for (const char c : id) {
                if (c < '0' || c > '9') {
                    head = kByText;
                    whole = false;
                    return;
                }
                head = head * 10 + std::uint64_t(c - '0');
            }
        }
    };

    struct Slot {
        std::uint64_t head = 0;
        std::uint32_t index = 0; // number + 1; 0 is a free slot
        std::uint16_t size = 0;
        std::uint16_t hash = 0; // top bits of the hash
    };
    static_assert(sizeof(Slot) == 16);

    bool matches(const Slot &slot, std::string_view id, const Key &key) const
    {
        if (slot.hash != std::uint16_t(key.hash >> 48) || slot.size != key.size || slot.head != key.head)
            return false;
        return key.whole || at(slot.index - 1) == id;
    }

    static void fill(Slot &slot, const Key &key, std::uint32_t index)
    {
        slot.head = key.head;
        slot.size = key.size;
        slot.hash = std::uint16_t(key.hash >> 48);
        slot.index = index + 1;
    }

    void rehash(size_t capacity)
    {
        m_slots.assign(capacity, Slot{});
        m_mask = capacity - 1;
        for (size_t k = 0; k < size(); ++k) {
            const Key key(at(std::uint32_t(k)));
            size_t i = key.hash & m_mask;
            while (m_slots[i].index != 0)
                i = (i + 1) & m_mask;
            fill(m_slots[i], key, std::uint32_t(k));
        }
    }

    std::vector<Slot, LargePages<Slot>> m_slots;
    size_t m_mask = 0;
    std::string m_text;
    std::vector<size_t> m_ends;
};

// Rows of one track mostly follow each other: the last id is asked first.
class RecentID
{
public:
    std::uint32_t find(const TextIndex &index, std::string_view id)
    {
        if (!m_known || id != m_id) {
            m_id.assign(id);
            m_number = index.find(id);
            m_known = true;
        }
        return m_number;
    }

private:
    std::string m_id;
    std::uint32_t m_number = TextIndex::none;
    bool m_known = false;
};

} // namespace quarnel::SnapshotExport
