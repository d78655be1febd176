/*
 * Turns one line of typed text into a short list of filter suggestions. computeSuggestions trims
 * the text and splits it at the first colon. parseQuery then looks the left part up in a table of
 * handlers, and without a colon or a known key the whole text goes to freeTextSuggestions. Both
 * paths share the builders at the top, so the same filter gets the same title and criterion either
 * way. The result is then stripped of repeated criteria and cut to length. Nothing is kept between
 * calls; each result depends on the input and the text alone.
 */
#include "OmniboxParser.h"

#include "FilterMenuItems.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <charconv>

namespace {

using Suggestions = QList<OmniboxSuggestion>;

// Both bounds are inclusive. A single number outside them gives no BPM suggestion, while a typed
// range is cut to them.
constexpr qint64 minBPM = 40;
constexpr qint64 maxBPM = 220;

OmniboxSuggestion exactBPM(qint64 n)
{
    return {QString::number(n) + QStringLiteral(" BPM"), QStringLiteral("Exact BPM"), FilterCriterion::bpmExact(n)};
}

OmniboxSuggestion rangeBPM(qint64 lo, qint64 hi)
{
    return {QString::number(lo) + QStringLiteral(" to ") + QString::number(hi) + QStringLiteral(" BPM"),
            QStringLiteral("BPM range"), FilterCriterion::bpmRange(lo, hi)};
}

OmniboxSuggestion genreSuggestion(const QString &genre)
{
    return {QStringLiteral("Genre: ") + genre, QStringLiteral("Genre"), FilterCriterion::genreContains(genre)};
}

OmniboxSuggestion artistSuggestion(const QString &text)
{
    return {QStringLiteral("Artist contains ") + text, QStringLiteral("Artist"), FilterCriterion::artistContains(text)};
}

OmniboxSuggestion titleSuggestion(const QString &text)
{
    return {QStringLiteral("Title contains ") + text, QStringLiteral("Title"), FilterCriterion::titleContains(text)};
}

OmniboxSuggestion energySuggestion(qint64 n)
{
    return {QStringLiteral("E") + QString::number(n), QStringLiteral("Energy"), FilterCriterion::energy(n)};
}

// QChar::isDigit would also accept other scripts' numerals; number() relies on this narrower test
// when it copies digits into a char buffer.
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// `(\d{1,3})\s*[-–]\s*(\d{1,3})` over the whole text, digits ASCII.
std::optional<std::pair<qint64, qint64>> bpmRangeValue(QStringView text)
{
    // The lambdas below share this cursor, each moving it past what it has read, so their order of
    // calls is the grammar.
    qsizetype i = 0;
    const auto digits = [&]() -> std::optional<qint64> {
        const qsizetype start = i;
        // Stops after three digits. In "1234-5" the cursor then rests on the 4, which is no dash,
        // and the match fails.
        while (i < text.size() && i - start < 3 && isAsciiDigit(text[i]))
            ++i;
        if (i == start)
            return std::nullopt;
        return OmniboxParser::number(text.mid(start, i - start));
    };
    const auto spaces = [&] {
        while (i < text.size() && text[i].isSpace())
            ++i;
    };
    const std::optional<qint64> first = digits();
    if (!first)
        return std::nullopt;
    spaces();
    if (i >= text.size() || (text[i] != u'-' && text[i] != u'\u2013'))
        return std::nullopt;
    ++i;
    spaces();
    const std::optional<qint64> second = digits();
    // Text left over after the second number rejects the whole: "120-1300" reads 130 and still has
    // a 0 to go.
    if (!second || i != text.size())
        return std::nullopt;
    return std::pair{*first, *second};
}

Suggestions bpmSuggestions(const QString &value)
{
    // Text shaped like a range is settled here, even when the answer is an empty list.
    if (const auto range = bpmRangeValue(value)) {
        // The ends may come in either order, and each is cut to one bound only: "130-120" gives
        // 120 to 130 and "30-100" gives 40 to 100. A range wholly outside ends up reversed and is
        // dropped: "10-30" becomes lo 40, hi 30.
        const qint64 lo = std::max(std::min(range->first, range->second), minBPM);
        const qint64 hi = std::min(std::max(range->first, range->second), maxBPM);
        if (hi >= lo)
            return {rangeBPM(lo, hi)};
        return {};
    }
    // A single tempo is offered exactly and with two BPM either side: 128 also gives 126 to 130.
    if (const std::optional<qint64> n = OmniboxParser::number(value); n && *n >= minBPM && *n <= maxBPM)
        return {exactBPM(*n), rangeBPM(*n - 2, *n + 2)};
    return {};
}

// With My Tags off no category is offered, whatever the input still holds.
QList<TagCategory> menuCategories(const OmniboxInput &input)
{
    return input.myTagsOn ? input.categories : QList<TagCategory>{};
}

// Matches the value as a prefix of each field's search keywords, so an empty value lists every
// field. It has the handler signature and sits in the query table directly.
Suggestions missingSuggestions(const OmniboxInput &input, const QString &value)
{
    const QString q = value.toLower();
    Suggestions out;
    for (const MissingField field : FilterMenuItems::missingFields()) {
        const QStringList keywords = searchKeywords(field);
        const bool matches = q.isEmpty() || std::any_of(keywords.cbegin(), keywords.cend(), [&](const QString &k) {
                                 return k.startsWith(q);
                             });
        if (matches)
            out.append({missingLabel(field), QStringLiteral("Missing"), FilterMenuItems::criterion(field)});
    }
    if (input.myTagsOn) {
        static const QStringList tagWords = {QStringLiteral("tags"), QStringLiteral("mytags"),
                                             QStringLiteral("my tags")};
        if (q.isEmpty()
            || std::any_of(tagWords.cbegin(), tagWords.cend(), [&](const QString &k) { return k.startsWith(q); }))
            out.append({QStringLiteral("No My Tags"), QStringLiteral("Missing"), FilterCriterion::untagged()});
    }
    // Categories are offered only once something is typed; an empty value would match every one of
    // them.
    if (!q.isEmpty()) {
        for (const TagCategory &category : menuCategories(input)) {
            if (category.name.toLower().startsWith(q))
                out.prepend({QStringLiteral("No ") + category.name + QStringLiteral(" tag"), QStringLiteral("Missing"),
                             FilterCriterion::missingTagIn(category.id, category.name)});
        }
    }
    return out;
}

// 1 to 12 without a leading zero, then a or b in either case.
bool isKeyText(const QString &t)
{
    if (t.size() < 2 || t.size() > 3)
        return false;
    const QChar letter = t.back();
    if (letter != u'a' && letter != u'b' && letter != u'A' && letter != u'B')
        return false;
    // The length check above leaves one or two digits here. They are tested one by one because
    // number() would take a sign, and "+8a" is no key.
    const QStringView digits = QStringView(t).chopped(1);
    if (digits.front() == u'0' || !std::all_of(digits.begin(), digits.end(), isAsciiDigit))
        return false;
    const qint64 n = OmniboxParser::number(digits).value_or(0);
    // Two digits reach 99, so the range still has to be checked: "12b" passes, "13a" does not.
    return n >= 1 && n <= 12;
}

} // namespace

std::optional<qint64> OmniboxParser::number(QStringView text)
{
    qsizetype start = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        start = 1;
    }
    // The first test catches both empty text and a lone sign. 19 digits are the most a qint64 can
    // have; leading zeros count towards them.
    if (start == text.size() || text.size() - start > 19)
        return std::nullopt;
    // Room for a minus and 19 digits, 20 characters at most. No terminator is needed, since
    // from_chars takes an end pointer.
    char buffer[21];
    qsizetype length = 0;
    // A plus is dropped rather than copied, because from_chars accepts only a minus.
    if (negative)
        buffer[length++] = '-';
    for (qsizetype i = start; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i]))
            return std::nullopt;
        buffer[length++] = char(text[i].unicode());
    }
    qint64 value = 0;
    const auto [end, error] = std::from_chars(buffer, buffer + length, value);
    // 19 digits can still overflow: 9999999999999999999 is above the qint64 maximum and is
    // reported as an error here.
    if (error != std::errc() || end != buffer + length)
        return std::nullopt;
    return value;
}

QList<OmniboxSuggestion> OmniboxParser::computeSuggestions(const OmniboxInput &input, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    std::optional<Suggestions> result;
    // Only the first colon splits, so "title: a: b" looks for "a: b". The key is lower-cased for
    // the table lookup; the value keeps its case.
    if (const qsizetype colon = trimmed.indexOf(u':'); colon >= 0)
        result = parseQuery(input, trimmed.left(colon).trimmed().toLower(), trimmed.mid(colon + 1).trimmed());
    // Tests for no answer, not for an empty one: "foo: bar" is searched as free text including its
    // colon, while "bpm: 999" stays empty.
    if (!result)
        result = freeTextSuggestions(input, trimmed);
    // Repeats go before the cut, so they take no places from later suggestions.
    Suggestions unique = uniqueSuggestions(*result);
    if (unique.size() > maxSuggestions)
        unique.resize(maxSuggestions);
    return unique;
}

namespace {

Suggestions artistQuery(const OmniboxInput &, const QString &value)
{
    return value.isEmpty() ? Suggestions{} : Suggestions{artistSuggestion(value)};
}

Suggestions titleQuery(const OmniboxInput &, const QString &value)
{
    return value.isEmpty() ? Suggestions{} : Suggestions{titleSuggestion(value)};
}

Suggestions genreQuery(const OmniboxInput &input, const QString &value)
{
    Suggestions out;
    if (value.isEmpty()) {
        for (const QString &genre : input.topGenres.mid(0, OmniboxParser::maxSuggestions))
            out.append(genreSuggestion(genre));
        return out;
    }
    // The typed text comes first, even when no genre in the library matches it. If it is spelled
    // exactly like a listed genre, both rows carry the same criterion and uniqueSuggestions keeps
    // this one.
    out.append(genreSuggestion(value));
    for (const QString &genre : OmniboxParser::genreMatches(input, value, 6))
        out.append(genreSuggestion(genre));
    return out;
}

Suggestions bpmQuery(const OmniboxInput &, const QString &value)
{
    return bpmSuggestions(value);
}

Suggestions keyQuery(const OmniboxInput &input, const QString &value)
{
    Suggestions out;
    for (const QString &k : input.keys) {
        if (out.size() == OmniboxParser::maxSuggestions)
            break;
        // A prefix match, so "1" finds 1A as well as 10A and 12B, as far as the library has them.
        if (value.isEmpty() || k.startsWith(value, Qt::CaseInsensitive))
            out.append({QStringLiteral("Key ") + k, QStringLiteral("Key"), FilterCriterion::key(k)});
    }
    return out;
}

Suggestions energyQuery(const OmniboxInput &input, const QString &value)
{
    // A valid level gives just that row. Anything else, such as "11" or no value, falls through to
    // the levels present in the library.
    if (const std::optional<qint64> n = OmniboxParser::number(value); n && *n >= 1 && *n <= 10)
        return Suggestions{energySuggestion(*n)};
    Suggestions out;
    for (const int e : input.energies.mid(0, OmniboxParser::maxSuggestions))
        out.append(energySuggestion(e));
    return out;
}

Suggestions ratingQuery(const OmniboxInput &, const QString &value)
{
    // A number from 0 to 5 gives one row; any other value lists all six ratings.
    if (const std::optional<qint64> n = OmniboxParser::number(value); n && *n >= 0 && *n <= 5)
        return Suggestions{OmniboxParser::ratingSuggestion(int(*n))};
    Suggestions out;
    for (int n = 0; n <= 5; ++n)
        out.append(OmniboxParser::ratingSuggestion(n));
    return out;
}

Suggestions playlistQuery(const OmniboxInput &input, const QString &value)
{
    return OmniboxParser::playlistSuggestions(input, value, 6);
}

// The value is ignored, as this filter has no parameter.
Suggestions duplicatesQuery(const OmniboxInput &, const QString &)
{
    return Suggestions{
        {QStringLiteral("Possible Duplicates"), QStringLiteral("Library Health"), FilterCriterion::duplicates()}};
}

// The "key: value" queries: the lower-cased keys (English and German) and
// what each suggests. A new query is one row here.
struct Query {
    std::array<QStringView, 3> keys; // unused places stay empty
    Suggestions (*suggest)(const OmniboxInput &, const QString &);
};

// Keys must be lower case, since parseQuery compares them exactly with lower-cased input. Each key
// belongs in one row only; the first match wins.
const Query kQueries[] = {
    {{u"artist"}, artistQuery},
    {{u"title", u"titel"}, titleQuery},
    {{u"genre"}, genreQuery},
    {{u"bpm"}, bpmQuery},
    {{u"key"}, keyQuery},
    {{u"energy", u"e"}, energyQuery},
    {{u"rating", u"sterne"}, ratingQuery},
    {{u"playlist"}, playlistQuery},
    {{u"missing", u"fehlt", u"ohne"}, missingSuggestions},
    {{u"duplicates", u"duplikate", u"dubletten"}, duplicatesQuery},
};

} // namespace

std::optional<QList<OmniboxSuggestion>> OmniboxParser::parseQuery(const OmniboxInput &input, const QString &key,
                                                                  const QString &value)
{
    for (const Query &query : kQueries) {
        for (const QStringView known : query.keys) {
            // Unused places must be skipped: text such as ": house" has an empty key, which would
            // otherwise match the spare place in the artist row.
            if (!known.isEmpty() && known == key)
                return query.suggest(input, value);
        }
    }
    return std::nullopt;
}

QList<OmniboxSuggestion> OmniboxParser::freeTextSuggestions(const OmniboxInput &input, const QString &text)
{
    Suggestions leading;
    // The whole text must be a number, so this and the key test below never both succeed, and
    // leading holds at most three rows before the matches.
    if (const std::optional<qint64> n = number(text); n && *n >= minBPM && *n <= maxBPM) {
        leading.append(exactBPM(*n));
        leading.append(rangeBPM(*n - 2, *n + 2));
    }
    if (isKeyText(text)) {
        // The key is offered whether or not the library has it, in upper case: "8a" becomes 8A.
        const QString key = text.toUpper();
        leading.append({QStringLiteral("Key ") + key, QStringLiteral("Key"), FilterCriterion::key(key)});
    }
    leading.append({QStringLiteral("Search everywhere: ") + text, QStringLiteral("Title \u00B7 Artist \u00B7 Album"),
                    FilterCriterion::searchText(text)});

    // Six rows here plus the artist and title rows at the end make eight, so the final cut never
    // removes those two.
    const qsizetype room = 6 - leading.size();
    if (room >= 1) {
        Suggestions pool;
        for (const QString &genre : genreMatches(input, text, 3))
            pool.append(genreSuggestion(genre));
        // Later sources are asked only while places remain. For a plain word room is 5: three
        // genres and three tags make 6, so playlists are skipped and the third tag is cut.
        if (pool.size() < room)
            pool.append(myTagSuggestions(input, text, 3));
        if (pool.size() < room)
            pool.append(playlistSuggestions(input, text, 3));
        leading.append(pool.mid(0, room));
    }
    leading.append(artistSuggestion(text));
    leading.append(titleSuggestion(text));
    return leading;
}

QStringList OmniboxParser::genreMatches(const OmniboxInput &input, const QString &text, qsizetype limit)
{
    if (text.isEmpty())
        return {};
    const QString lowered = text.toLower();
    QStringList starting;
    QStringList containing;
    for (const QString &genre : input.topGenres) {
        // Both groups keep the most-frequent-first order of topGenres. The limit applies only
        // after they are joined, so a late prefix match still beats earlier inner ones: for
        // "house", House precedes Deep House.
        if (!genre.contains(text, Qt::CaseInsensitive))
            continue;
        (genre.toLower().startsWith(lowered) ? starting : containing).append(genre);
    }
    starting.append(containing);
    return starting.mid(0, limit);
}

QList<OmniboxSuggestion> OmniboxParser::playlistSuggestions(const OmniboxInput &input, const QString &text,
                                                            qsizetype limit)
{
    Suggestions out;
    if (!input.playlists)
        return out;
    for (const RBPlaylist &p : *input.playlists) {
        if (out.size() >= limit)
            break;
        // Empty text is contained in every name, so "playlist:" without a value lists the first
        // entries. Smart playlists are left out.
        if (p.kind == RBPlaylist::Kind::smart || !p.name.contains(text, Qt::CaseInsensitive))
            continue;
        if (p.kind == RBPlaylist::Kind::folder)
            out.append({p.name, QStringLiteral("Folder"),
                        FilterCriterion::playlist(p.id, QStringLiteral("Folder: ") + p.name)});
        else
            out.append({p.name, QStringLiteral("Playlist"), FilterCriterion::playlist(p.id, p.name)});
    }
    return out;
}

QList<OmniboxSuggestion> OmniboxParser::myTagSuggestions(const OmniboxInput &input, const QString &text,
                                                         qsizetype limit)
{
    Suggestions out;
    // The limit has to be checked up front, because the loop below tests it only after appending.
    if (text.isEmpty() || !input.myTagsOn || limit <= 0)
        return out;
    // Sorts copies by seq, leaving the caller's lists as they were; the stable sort keeps the
    // given order where seq is equal.
    QList<TagCategory> categories = input.categories;
    std::stable_sort(categories.begin(), categories.end(),
                     [](const TagCategory &a, const TagCategory &b) { return a.seq < b.seq; });
    for (const TagCategory &category : categories) {
        QList<TagDef> tags = category.tags;
        std::stable_sort(tags.begin(), tags.end(), [](const TagDef &a, const TagDef &b) { return a.seq < b.seq; });
        for (const TagDef &tag : tags) {
            if (!tag.name.contains(text, Qt::CaseInsensitive))
                continue;
            out.append({QStringLiteral("#") + tag.name, QStringLiteral("My Tag \u00B7 ") + category.name,
                        FilterCriterion::myTag(tag.id, tag.name)});
            if (out.size() >= limit)
                return out;
        }
    }
    return out;
}

OmniboxSuggestion OmniboxParser::ratingSuggestion(int rating)
{
    const QString title =
        rating == 0 ? QStringLiteral("No Stars") : QStringLiteral("\u2605 ") + QString::number(rating);
    return {title, QStringLiteral("Rating"), FilterCriterion::rating(rating)};
}

QList<OmniboxSuggestion> OmniboxParser::uniqueSuggestions(const QList<OmniboxSuggestion> &suggestions)
{
    QSet<QString> seen;
    Suggestions out;
    for (const OmniboxSuggestion &s : suggestions) {
        // Rows are compared by criterion alone, so two rows with different titles but the same
        // filter count as one.
        const QString id = s.id();
        if (seen.contains(id))
            continue;
        seen.insert(id);
        out.append(s);
    }
    return out;
}
