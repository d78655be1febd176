/*
 * Packs one flag per position into 64-bit words, so counting and joins handle 64 positions at a
 * time. The operations that can fill whole words with ones finish with clearTail.
 */
#include "TrackBits.h"

#include <algorithm>
#include <cassert>

TrackBits::TrackBits(qsizetype size, bool value)
    : m_words(size_t((size + 63) / 64), value ? ~quint64(0) : 0), m_size(size)
{
    clearTail();
}

void TrackBits::fill(bool value)
{
    std::fill(m_words.begin(), m_words.end(), value ? ~quint64(0) : 0);
    clearTail();
}

qsizetype TrackBits::count() const
{
    qsizetype n = 0;
    for (const quint64 word : m_words)
        n += std::popcount(word);
    return n;
}

TrackBits &TrackBits::operator&=(const TrackBits &other)
{
    assert(other.m_size == m_size);
    for (size_t i = 0; i < m_words.size(); ++i)
        m_words[i] &= other.m_words[i];
    return *this;
}

TrackBits &TrackBits::operator|=(const TrackBits &other)
{
    // Both tails are already clear, so their union needs no clearTail.
    assert(other.m_size == m_size);
    for (size_t i = 0; i < m_words.size(); ++i)
        m_words[i] |= other.m_words[i];
    return *this;
}

TrackBits &TrackBits::andNot(const TrackBits &other)
{
    assert(other.m_size == m_size);
    for (size_t i = 0; i < m_words.size(); ++i)
        m_words[i] &= ~other.m_words[i];
    return *this;
}

void TrackBits::invert()
{
    for (quint64 &word : m_words)
        word = ~word;
    clearTail();
}

void TrackBits::clearTail()
{
    // A size of 70 uses 6 bits of the second word, giving the mask 0x3f; a multiple of 64 has no
    // tail to clear.
    if (const qsizetype used = m_size & 63; used != 0 && !m_words.empty())
        m_words.back() &= (quint64(1) << used) - 1;
}
