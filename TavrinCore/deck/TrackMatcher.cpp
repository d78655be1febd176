/*
 * Decides whether tracks pass a list of filter criteria. The constructor prepares the needles and
 * splits the criteria into playlists and the rest; passes then runs matches over both index lists.
 * For each criterion, matches reads either the track alone or a set that idsFor takes from the
 * lookups on first use. Sets and genre answers are kept in mutable members that const methods fill
 * without a lock, so one matcher must not serve several threads at once.
 */
#include "TrackMatcher.h"

#include <algorithm>

namespace {

using Kind = FilterCriterion::Kind;

// Latin-1 text is already in composed form; only the rest needs the work.
QString composed(const QString &text)
{
    // Combining marks begin at U+0300, so text wholly below it cannot change under normalisation.
    // An "e" followed by U+0301 becomes the single U+00E9, while a text that already holds U+00E9
    // returns as it is.
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return text.normalized(QString::NormalizationForm_C);
    }
    return text;
}

bool containsIn(const std::optional<QString> &field, const QString &needle)
{
    // An absent field contains no needle.
    return field && TrackMatcher::containsText(*field, needle);
}

} // namespace

QString TrackMatcher::prepareNeedle(const QString &text)
{
    return composed(text);
}

bool TrackMatcher::containsText(const QString &haystack, const QString &preparedNeedle)
{
    // QString::contains finds an empty needle in every text, so it has to be refused first.
    if (preparedNeedle.isEmpty())
        return false;
    return composed(haystack).contains(preparedNeedle, Qt::CaseInsensitive);
}

TrackMatcher::TrackMatcher(const QList<FilterCriterion> &criteria, FilterCombinator combinator, FilterLookups &lookups)
    : m_criteria(criteria), m_combinator(combinator), m_lookups(lookups)
{
    m_prepared.resize(m_criteria.size());
    for (qsizetype i = 0; i < m_criteria.size(); ++i) {
        const FilterCriterion &criterion = m_criteria[i];
        Prepared &prepared = m_prepared[i];
        if (const auto *c = criterion.as<FilterCriterion::GenreContains>())
            prepared.text = prepareNeedle(c->text);
        else if (const auto *c = criterion.as<FilterCriterion::ArtistContains>())
            prepared.text = prepareNeedle(c->text);
        else if (const auto *c = criterion.as<FilterCriterion::TitleContains>())
            prepared.text = prepareNeedle(c->text);
        else if (const auto *c = criterion.as<FilterCriterion::SearchText>()) {
            // Only the search text is trimmed. Blanks alone leave an empty needle, which
            // containsText would reject for every track, so matchesAll makes such a search pass
            // everything instead.
            prepared.text = prepareNeedle(c->text.trimmed());
            prepared.matchesAll = prepared.text.isEmpty();
        }
    }
    for (qsizetype i = 0; i < m_criteria.size(); ++i)
        (m_criteria[i].kind() == Kind::playlist ? m_scope : m_others).append(i);
    // With cheap criteria in front, all_of and any_of can often stop before a costly one is tested
    // or its set fetched. The stable sort keeps equal costs in list order.
    std::stable_sort(m_others.begin(), m_others.end(), [this](qsizetype a, qsizetype b) {
        return FilterCriterion::cost(m_criteria[a].kind()) < FilterCriterion::cost(m_criteria[b].kind());
    });
}

bool TrackMatcher::passes(const Track &track) const
{
    // Same answer as FilterCriterion::evaluate: any playlist of the scope,
    // then all (and) or any (or) of the others; nothing left passes.
    if (!m_scope.isEmpty()) {
        // Playlists are alternatives even under the "and" combinator: with playlists A and B, a
        // track in B alone still goes on to the other criteria.
        const bool inScope =
            std::any_of(m_scope.cbegin(), m_scope.cend(), [&](qsizetype index) { return matches(track, index); });
        if (!inScope)
            return false;
    }
    if (m_others.isEmpty())
        return true;
    const auto test = [&](qsizetype index) { return matches(track, index); };
    return m_combinator == FilterCombinator::and_ ? std::all_of(m_others.cbegin(), m_others.cend(), test)
                                                  : std::any_of(m_others.cbegin(), m_others.cend(), test);
}

// Callers must pass only criteria that test against a set, since the default branch takes whatever
// kind is left. The returned reference points into the matcher and lives no longer than it does.
const QSet<QString> &TrackMatcher::idsFor(qsizetype index) const
{
    const Prepared &prepared = m_prepared[index];
    // The optional tells a set not fetched yet from one fetched and found empty, so an empty set
    // is not asked for again.
    if (!prepared.ids) {
        const FilterCriterion &criterion = m_criteria[index];
        switch (criterion.kind()) {
        case Kind::playlist:
            prepared.ids = m_lookups.playlistMembers(criterion.as<FilterCriterion::Playlist>()->id);
            break;
        case Kind::missingTagIn:
            prepared.ids = m_lookups.categoryTagIDs(criterion.as<FilterCriterion::MissingTagIn>()->categoryID);
            break;
        case Kind::duplicates:
            prepared.ids = m_lookups.duplicateIDs();
            break;
        default: // missing(playlist)
            prepared.ids = m_lookups.tracksInAnyPlaylist();
            break;
        }
    }
    return *prepared.ids;
}

const QSet<QString> *TrackMatcher::lookupSet(qsizetype index) const
{
    const FilterCriterion &criterion = m_criteria[index];
    switch (criterion.kind()) {
    case Kind::playlist:
    case Kind::missingTagIn:
    case Kind::duplicates:
        return &idsFor(index);
    case Kind::missing:
        if (criterion.as<FilterCriterion::Missing>()->field == MissingField::playlist)
            return &idsFor(index);
        return nullptr;
    default:
        return nullptr;
    }
}

bool TrackMatcher::readsTagsOnly(FilterCriterion::Kind kind)
{
    return FilterCriterion::isMyTagKind(kind);
}

bool TrackMatcher::genreContains(const QString &genre, const Prepared &prepared) const
{
    // Looking up the buffer address avoids comparing or folding the genre text. Texts with the
    // same address could still differ in length, so the size must agree as well; on a mismatch the
    // answer is worked out afresh and the stored entry stays.
    const auto known = prepared.answers.constFind(genre.constData());
    if (known != prepared.answers.cend() && known->first.size() == genre.size())
        return known->second;
    const bool answer = containsText(genre, prepared.text);
    if (known == prepared.answers.cend())
        prepared.answers.insert(genre.constData(), {genre, answer});
    return answer;
}

bool TrackMatcher::matches(const Track &track, qsizetype index) const
{
    const FilterCriterion &criterion = m_criteria[index];
    const Prepared &prepared = m_prepared[index];
    switch (criterion.kind()) {
    case Kind::playlist:
    case Kind::duplicates:
        return idsFor(index).contains(track.id);
    case Kind::missingTagIn: {
        // One tag from the category is enough to fail. A track without tags passes, as does any
        // track when the category's set is empty.
        const QSet<QString> &tags = idsFor(index);
        for (const QString &tag : track.tagIDs) {
            if (tags.contains(tag))
                return false;
        }
        return true;
    }
    case Kind::genreContains:
        return track.genre && genreContains(*track.genre, prepared);
    case Kind::searchText:
        return prepared.matchesAll || containsText(track.title, prepared.text)
               || containsIn(track.artist, prepared.text) || containsIn(track.album, prepared.text);
    case Kind::artistContains:
        return containsIn(track.artist, prepared.text);
    case Kind::titleContains:
        return containsText(track.title, prepared.text);
    case Kind::missing: {
        const MissingField field = criterion.as<FilterCriterion::Missing>()->field;
        // This field alone needs a library set, and its test is inverted: the track matches when
        // its id is in no playlist. The other fields go on to matchesTrack.
        if (field == MissingField::playlist)
            return !idsFor(index).contains(track.id);
        break;
    }
    default:
        break;
    }
    // The kinds that read the track alone answer for themselves.
    return criterion.matchesTrack(track).value_or(false);
}

bool TrackMatcher::matches(const Track &track, const FilterCriterion &criterion, FilterLookups &lookups)
{
    // The matcher lives for this call only, so a set it fetches is dropped again. For many tracks,
    // build one matcher and reuse it.
    const TrackMatcher single({criterion}, FilterCombinator::and_, lookups);
    return single.matches(track, 0);
}
