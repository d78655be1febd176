/*
 * Finds the style for a genre spelling and hashes the proposal types.
 */
#include "StyleTagProposal.h"

#include "mytag/GenreKey.h"

std::optional<QString> StyleTagProposal::style(const QString &genre) const
{
    if (const auto it = genreToStyle.constFind(genre); it != genreToStyle.cend())
        return *it;
    const QString key = GenreKey::normalize(genre);
    if (key.isEmpty())
        return std::nullopt;
    // A linear scan, needed because the map is keyed by spelling and not by normalized key.
    for (auto it = genreToStyle.cbegin(); it != genreToStyle.cend(); ++it) {
        if (GenreKey::normalize(it.key()) == key)
            return it.value();
    }
    return std::nullopt;
}

size_t qHash(const GenreCount &count, size_t seed) noexcept
{
    return qHashMulti(seed, count.genre, count.count);
}

size_t qHash(const StyleTagProposal::Style &style, size_t seed) noexcept
{
    return qHashMulti(seed, style.name, style.trackCount, style.genres);
}

size_t qHash(const StyleTagProposal &proposal, size_t seed) noexcept
{
    // Equal QHash objects may iterate in different orders. Adding the pair hashes cancels that
    // out; chaining them could give equal proposals different hashes.
    size_t pairs = 0;
    for (auto it = proposal.genreToStyle.cbegin(); it != proposal.genreToStyle.cend(); ++it)
        pairs += qHashMulti(0, it.key(), it.value());
    return qHashMulti(seed, proposal.styles, pairs);
}
