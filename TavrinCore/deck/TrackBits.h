#pragma once

#include <QtGlobal>
#include <bit>
#include <vector>

// One bit per track position of a working copy. Joins of filters become
// word-wise operations. Pure value type, any thread.
class TrackBits
{
public:
    TrackBits() = default;
    explicit TrackBits(qsizetype size, bool value = false);

    [[nodiscard]] qsizetype size() const { return m_size; }
    [[nodiscard]] bool test(qsizetype i) const { return (m_words[size_t(i) >> 6] >> (i & 63)) & 1u; }
    void set(qsizetype i, bool value = true)
    {
        const quint64 bit = quint64(1) << (i & 63);
        quint64 &word = m_words[size_t(i) >> 6];
        word = value ? (word | bit) : (word & ~bit);
    }
    void fill(bool value);
    // How many bits are set.
    [[nodiscard]] qsizetype count() const;

    // Both operands must have the same size.
    TrackBits &operator&=(const TrackBits &other);
    TrackBits &operator|=(const TrackBits &other);
    // Clears every bit set in `other`.
    TrackBits &andNot(const TrackBits &other);
    // Every bit flipped.
    void invert();

    // Calls f(position) for each set bit, ascending.
    template <typename F>
    void forEachSet(F &&f) const
    {
        for (size_t w = 0; w < m_words.size(); ++w) {
            for (quint64 word = m_words[w]; word; word &= word - 1)
                f(qsizetype(w * 64 + size_t(std::countr_zero(word))));
        }
    }

    bool operator==(const TrackBits &) const = default;

private:
    // Bits past size() stay clear, so count() and operator== need no mask.
    void clearTail();

    std::vector<quint64> m_words;
    qsizetype m_size = 0;
};
