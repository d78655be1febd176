#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace LibraryHealth {

struct DuplicateCandidate {
    QString trackID;
    std::optional<qint64> lengthSeconds;
    bool operator==(const DuplicateCandidate &) const = default;
};

// Duplicate key to the candidates filed under it, in filing order. Keys live
// back to back in one buffer and candidates in one list, so filing a whole
// library costs no allocation per track.
class DuplicateCandidates
{
public:
    void add(QStringView key, const DuplicateCandidate &candidate);

    // Keys in the order of their first filing.
    [[nodiscard]] qsizetype keyCount() const { return qsizetype(m_keys.size()); }
    [[nodiscard]] QStringView key(qsizetype index) const;
    [[nodiscard]] qsizetype candidateCount(qsizetype index) const { return m_keys[std::size_t(index)].count; }
    [[nodiscard]] QList<DuplicateCandidate> candidates(qsizetype index) const;
    // Empty for a key never filed.
    [[nodiscard]] QList<DuplicateCandidate> candidates(QStringView key) const;

private:
    struct Key {
        qsizetype offset;
        qsizetype length;
        qsizetype first;
        qsizetype last;
        qsizetype count;
    };
    struct Entry {
        DuplicateCandidate candidate;
        qsizetype next;
    };

    [[nodiscard]] qsizetype find(QStringView key, size_t hash) const; // slot in m_slots
    void grow();

    std::vector<char16_t> m_text;
    std::vector<Key> m_keys;
    std::vector<Entry> m_entries;
    // Open addressing over m_keys; the hash beside the index spares a visit to
    // the key on most mismatches. Index -1: empty.
    struct Slot {
        size_t hash;
        qsizetype index;
    };
    std::vector<Slot> m_slots;
};

} // namespace LibraryHealth
