#pragma once

#include <QHashFunctions>
#include <QList>
#include <optional>

// Combines the hashes of a record's fields in order; optional fields hash
// whether they are present, lists element by element.
class RecordHash
{
public:
    explicit RecordHash(size_t seed) : m_value(seed) {}

    template <typename T>
    RecordHash &operator<<(const T &field)
    {
        combine(qHash(field, 0));
        return *this;
    }
    template <typename T>
    RecordHash &operator<<(const std::optional<T> &field)
    {
        combine(field.has_value() ? 1 : 0);
        if (field)
            *this << *field;
        return *this;
    }
    template <typename T>
    RecordHash &operator<<(const QList<T> &list)
    {
        combine(size_t(list.size()));
        for (const T &element : list)
            *this << element;
        return *this;
    }

    [[nodiscard]] size_t value() const { return m_value; }

private:
    void combine(size_t h) { m_value ^= h + 0x9e3779b97f4a7c15ULL + (m_value << 6) + (m_value >> 2); }

    size_t m_value;
};
