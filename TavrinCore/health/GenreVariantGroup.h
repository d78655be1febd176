#pragma once

#include <QList>
#include <QString>

// One genre written in more than one way; the most used spelling first.
struct GenreVariantGroup {
    struct Spelling {
        QString text;     // as the library has it
        qint64 count = 0; // tracks with exactly this text
        bool operator==(const Spelling &) const = default;
    };

    QList<Spelling> spellings;

    // The first spelling's text; empty without spellings.
    [[nodiscard]] QString id() const { return spellings.isEmpty() ? QString() : spellings.first().text; }

    bool operator==(const GenreVariantGroup &) const = default;
};

[[nodiscard]] size_t qHash(const GenreVariantGroup::Spelling &spelling, size_t seed = 0) noexcept;
[[nodiscard]] size_t qHash(const GenreVariantGroup &group, size_t seed = 0) noexcept;
