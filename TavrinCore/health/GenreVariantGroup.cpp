/*
 * Hashes a group by its spellings in order, each by text and count, the same fields equality
 * compares.
 */
#include "GenreVariantGroup.h"

#include <QHashFunctions>

size_t qHash(const GenreVariantGroup::Spelling &spelling, size_t seed) noexcept
{
    return qHashMulti(seed, spelling.text, spelling.count);
}

size_t qHash(const GenreVariantGroup &group, size_t seed) noexcept
{
    return qHashRange(group.spellings.begin(), group.spellings.end(), seed);
}
