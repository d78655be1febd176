/*
 * Hashes the payload's variant index first and then its data, so a deck filter and an enrichment
 * with equal criteria start from different seeds.
 */
#include "HealthAction.h"

#include <QHashFunctions>

size_t qHash(const HealthAction &action, size_t seed) noexcept
{
    seed = qHashMulti(seed, action.payload.index());
    if (const auto *filter = action.as<HealthAction::DeckFilter>())
        return qHash(filter->criterion, seed);
    if (const auto *enrich = action.as<HealthAction::Enrich>())
        return qHash(enrich->criterion, seed);
    if (const auto *hint = action.as<HealthAction::Hint>())
        return qHash(hint->hint, seed);
    return seed;
}
