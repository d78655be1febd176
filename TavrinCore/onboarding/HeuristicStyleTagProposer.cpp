/*
 * Condenses the genre texts of a library into a few style tags and a map from genre text to style.
 * histogram() counts the texts; propose() merges their spellings, names each group through
 * styleName() and keeps the largest styles. styleName() cuts a text into parts and words, looks
 * the words up in an index built from the rule table, and falls back to a name made from the genre
 * itself. The table and index are built on first use and only read afterwards. propose() sorts for
 * itself, so its input may come in any order.
 */
#include "HeuristicStyleTagProposer.h"

#include "diagnostics/Graphemes.h"
#include "model/TextFolding.h"
#include "model/Track.h"
#include "mytag/GenreKey.h"

#include <QSet>
#include <algorithm>

namespace {

// The position in the table is the rule's priority, and a style may own more than one rule.
struct Rule {
    QString style;
    QList<QString> keywords; // in order; each one word or several, single-spaced
};

// Order matters: matchRule() takes the earliest rule that fits, so narrow styles stand before
// broad ones, as HARD with "hard techno" does before TECHNO. Keywords must look like the output of
// words(), in lower case with no punctuation, or they never match. "R&B" splits into "r" and "b",
// which is why its keyword is "r b".
const QList<Rule> &rules()
{
    static const QList<Rule> table = [] {
        const QList<std::pair<const char *, QList<const char *>>> raw{
            {"AFRO", {"afro"}},
            {"AFRO", {"amapiano"}},
            {"ORGANIC", {"organic"}},
            {"DNB", {"drum bass", "drum and bass", "drum n bass", "dnb", "jungle"}},
            {"BASS", {"dubstep", "future bass"}},
            {"MELODIC", {"melodic"}},
            {"INDIE DANCE", {"indie dance"}},
            {"TECH HOUSE", {"tech house", "deep tech", "minimal"}},
            {"HARD", {"hard techno", "hyper techno", "hardstyle", "hardcore"}},
            {"TECHNO", {"techno"}},
            {"TRANCE", {"trance", "psy"}},
            {"PROGRESSIVE", {"progressive"}},
            {"DEEP HOUSE", {"deep house"}},
            {"BASS HOUSE", {"bass house", "g house"}},
            {"ELECTRO", {"electro house"}},
            {"FUNKY", {"funky", "jackin", "groove", "funk"}},
            {"DISCO", {"disco"}},
            {"UKG", {"uk garage", "garage", "bassline"}},
            {"HIP-HOP", {"hip hop", "hiphop", "rap", "trap", "r b", "rnb"}},
            // "reffaeton" is a misspelling found in real libraries.
            {"LATIN", {"reggaeton", "reffaeton", "moombahton", "latin", "salsa", "bachata"}},
            {"REGGAE", {"reggae", "dancehall"}},
            {"PARTY", {"schlager", "partyschlager", "karneval", "party", "apres ski"}},
            {"EDM", {"big room", "mainstage", "edm"}},
            {"HOUSE", {"house"}},
            {"POP", {"pop", "top 40", "top40", "charts"}},
            {"ROCK", {"rock", "alternative", "metal", "punk"}},
        };
        QList<Rule> built;
        for (const auto &[style, keywords] : raw) {
            Rule rule{QString::fromLatin1(style), {}};
            for (const char *keyword : keywords)
                rule.keywords.append(QString::fromLatin1(keyword));
            built.append(rule);
        }
        return built;
    }();
    return table;
}

// A keyword matches where its words stand one after another in the genre's
// words. Indexed by first word, so a genre costs one look-up per word rather
// than a text search per keyword.
struct Keyword {
    // Position in rules(); the lower one wins.
    qsizetype rule = 0;
    QList<QString> words;
};

// Keywords with the same first word share an entry: "deep" leads to both "deep tech" and "deep
// house".
const QHash<QString, QList<Keyword>> &keywordsByFirstWord()
{
    static const QHash<QString, QList<Keyword>> index = [] {
        QHash<QString, QList<Keyword>> built;
        for (qsizetype r = 0; r < rules().size(); ++r) {
            for (const QString &keyword : rules().at(r).keywords) {
                // Splits at every single space, so a doubled space in a keyword would yield an
                // empty word, which words() never produces.
                const QList<QString> words = keyword.split(QLatin1Char(' '));
                built[words.first()].append({r, words});
            }
        }
        return built;
    }();
    return index;
}

// Compared with all words of the main part joined by single spaces, so entries must have that
// form. Only the whole name counts: "Electronic" is generic, but "Electronic House" goes on to the
// rules and becomes HOUSE.
const QSet<QString> &genericNames()
{
    static const QSet<QString> names{
        QStringLiteral("other"),
        QStringLiteral("misc"),
        QStringLiteral("miscellaneous"),
        QStringLiteral("unknown"),
        QStringLiteral("various"),
        QStringLiteral("electronic"),
        QStringLiteral("electronica"),
        QStringLiteral("club"),
        QStringLiteral("music"),
        QStringLiteral("musik"),
        QStringLiteral("genre"),
        QStringLiteral("none"),
        QStringLiteral("sonstige"),
        QStringLiteral("sonstiges"),
        QStringLiteral("loop samples"),
        QStringLiteral("samples"),
        QStringLiteral("soundtrack"),
        QStringLiteral("electronic music"),
        QStringLiteral("elektronische musik"),
        QStringLiteral(u"электронная музыка"),
        QStringLiteral(u"электроника"),
    };
    return names;
}

// Styles so wide that styleName() looks for a closer one in the remaining parts of the genre.
bool isBroad(const QString &style)
{
    return style == QLatin1StringView("HOUSE") || style == QLatin1StringView("TECHNO");
}

// Styles allowed to replace a broad one. "House / Disco" becomes DISCO, while "House / Trance"
// stays HOUSE because TRANCE is not listed. The names must match those in rules() exactly.
bool isRefining(const QString &style)
{
    static const QSet<QString> refining{
        QStringLiteral("AFRO"),        QStringLiteral("ORGANIC"),    QStringLiteral("MELODIC"),
        QStringLiteral("INDIE DANCE"), QStringLiteral("TECH HOUSE"), QStringLiteral("HARD"),
        QStringLiteral("PROGRESSIVE"), QStringLiteral("DEEP HOUSE"), QStringLiteral("BASS HOUSE"),
        QStringLiteral("ELECTRO"),     QStringLiteral("FUNKY"),      QStringLiteral("DISCO"),
    };
    return refining.contains(style);
}

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Text made of nothing but spaces and tabs comes back empty, because the second loop stops where
// the first one ended.
QString trimmedSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isSpaceOrTab(text.at(begin)))
        ++begin;
    while (end > begin && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin).toString();
}

// The parts of a genre before any "(" or "[", split at , / ; | and trimmed.
QList<QString> parts(const QString &genre)
{
    // The earlier of the two brackets wins, and everything after it is dropped, separators
    // included: "House (Deep) / Disco" is cut at 6 and leaves just "House".
    qsizetype cut = genre.size();
    for (QChar bracket : {QLatin1Char('('), QLatin1Char('[')}) {
        const qsizetype at = genre.indexOf(bracket);
        if (at >= 0)
            cut = std::min(cut, at);
    }
    QList<QString> pieces;
    qsizetype start = 0;
    // Runs up to and including cut, so that the last piece is closed as well. Testing i == cut
    // first keeps at() from reading past the end when there is no bracket.
    for (qsizetype i = 0; i <= cut; ++i) {
        if (i == cut || genre.at(i) == QLatin1Char(',') || genre.at(i) == QLatin1Char('/')
            || genre.at(i) == QLatin1Char(';') || genre.at(i) == QLatin1Char('|')) {
            // Two separators in a row have nothing between them and add no piece.
            if (i > start)
                pieces.append(trimmedSpacesAndTabs(QStringView(genre).mid(start, i - start)));
            start = i + 1;
        }
    }
    return pieces;
}

// Folded for case and diacritics, lower-cased, split at anything but letters
// and numbers.
QList<QString> words(const QString &text)
{
    const QString folded = foldForComparison(text).toLower();
    QList<QString> result;
    QString current;
    for (qsizetype i = 0; i < folded.size();) {
        char32_t cp = folded.at(i).unicode();
        qsizetype width = 1;
        // Letters outside the basic plane take two code units; they are read as one code point so
        // that the test sees the real character. A surrogate without its partner is no letter and
        // ends the word.
        if (folded.at(i).isHighSurrogate() && i + 1 < folded.size() && folded.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(folded.at(i), folded.at(i + 1));
            width = 2;
        }
        if (QChar::isLetterOrNumber(cp)) {
            current.append(QStringView(folded).mid(i, width));
        } else if (!current.isEmpty()) {
            // A run of other characters ends a word just once, so "Drum & Bass" gives "drum" and
            // "bass", which fits the keyword "drum bass".
            result.append(current);
            current.clear();
        }
        i += width;
    }
    // The last word has no separator behind it to end it.
    if (!current.isEmpty())
        result.append(current);
    return result;
}

// The style of the first rule, in table order, with a keyword among the words.
std::optional<QString> matchRule(const QList<QString> &genreWords)
{
    const QHash<QString, QList<Keyword>> &index = keywordsByFirstWord();
    // One past the last rule stands for "nothing found"; each match can only lower it.
    qsizetype best = rules().size();
    for (qsizetype i = 0; i < genreWords.size(); ++i) {
        const auto found = index.constFind(genreWords.at(i));
        if (found == index.cend())
            continue;
        for (const Keyword &keyword : *found) {
            // Skips rules that could not improve on the best so far, and keywords that would run
            // past the last word. The second test must come before std::equal, which does not
            // check the end of the genre's words.
            if (keyword.rule >= best || i + keyword.words.size() > genreWords.size())
                continue;
            // Where a keyword stands in the genre does not matter, only its rule: "Melodic Techno"
            // and "Techno Melodic" both give MELODIC.
            if (std::equal(keyword.words.cbegin(), keyword.words.cend(), genreWords.cbegin() + i))
                best = keyword.rule;
        }
    }
    if (best == rules().size())
        return std::nullopt;
    return rules().at(best).style;
}

// A style named after the genre itself: its first two words in capitals, at
// most 16 user-perceived characters so a cut never splits one.
std::optional<QString> fallbackName(const QString &mainPart)
{
    // Splits at white space only, so punctuation survives, unlike in words(): "Nu-Jazz Fusion
    // Live" becomes "NU-JAZZ FUSION".
    QList<QString> pieces;
    QString current;
    for (const QChar c : mainPart) {
        if (!c.isSpace()) {
            current.append(c);
        } else if (!current.isEmpty()) {
            pieces.append(current);
            current.clear();
        }
    }
    if (!current.isEmpty())
        pieces.append(current);
    // Put in capitals before the length is measured, because that can lengthen a text: "ß" becomes
    // "SS".
    const QString joined = pieces.mid(0, 2).join(QLatin1Char(' ')).toUpper();
    // A text of at most 16 code units has at most 16 characters: nothing to cut.
    const QString name = trimmedSpacesAndTabs(joined.size() <= 16 ? joined : Graphemes::left(joined, 16));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

// Any white space counts here, not just spaces and tabs, and an empty text is blank too.
bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

// The tie-break on the text makes the order independent of how a QHash happens to iterate.
bool byCountThenGenre(const GenreCount &a, const GenreCount &b)
{
    if (a.count != b.count)
        return a.count > b.count;
    return a.genre < b.genre;
}

} // namespace

QList<GenreCount> HeuristicStyleTagProposer::histogram(const QList<Track> &tracks)
{
    // Counted first by the text's storage: the working copy shares one
    // storage per distinct genre, so most tracks cost a pointer hash and
    // no read of the text. Equal texts in other storage merge below.
    struct Stored {
        // Points into the caller's tracks, which outlive the local table.
        const QString *text = nullptr;
        int count = 0;
    };
    QHash<std::pair<const QChar *, qsizetype>, Stored> byStorage;
    // The paths live apart from the tracks; asking for them a few tracks
    // ahead hides the memory latency of the sampler test.
    constexpr qsizetype ahead = 8;
    for (qsizetype i = 0; i < tracks.size(); ++i) {
        // The bound keeps the look-ahead inside the list. The prefetch is only a hint and changes
        // no result.
        if (i + ahead < tracks.size())
            __builtin_prefetch(tracks.at(i + ahead).location.constData());
        const Track &track = tracks.at(i);
        if (!track.genre || track.isSampler())
            continue;
        // The length is part of the key, so the same address with another length would be counted
        // separately. The tracks keep the storage alive, so an address cannot be reused meanwhile.
        Stored &stored = byStorage[{track.genre->constData(), track.genre->size()}];
        if (stored.count++ == 0)
            stored.text = &*track.genre;
    }
    QHash<QString, int> counts;
    for (const Stored &stored : std::as_const(byStorage)) {
        // Unreachable
        if (!isBlank(*stored.text))
            counts[*stored.text] += stored.count;
    }
    QList<GenreCount> result;
    result.reserve(counts.size());
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        result.append({it.key(), it.value()});
    std::sort(result.begin(), result.end(), byCountThenGenre);
    return result;
}

// Example: "House / Afro (Live)" is cut to the parts "House" and "Afro". The first gives HOUSE,
// which is broad, so the second is tried, and its AFRO is the result.
std::optional<QString> HeuristicStyleTagProposer::styleName(const QString &genre)
{
    const QList<QString> genreParts = parts(genre);
    const QString mainPart = genreParts.isEmpty() ? QString() : genreParts.first();
    const QList<QString> mainWords = words(mainPart);
    if (mainWords.isEmpty())
        return std::nullopt;
    if (genericNames().contains(mainWords.join(QLatin1Char(' '))))
        return std::nullopt;
    const std::optional<QString> style = matchRule(mainWords);
    if (!style)
        return fallbackName(mainPart);
    // A specific main part is final: "Trance / Afro" stays TRANCE.
    if (!isBroad(*style))
        return style;
    // Starts after the main part; the first refining style in the order of the text wins.
    for (qsizetype i = 1; i < genreParts.size(); ++i) {
        const std::optional<QString> refined = matchRule(words(genreParts.at(i)));
        if (refined && isRefining(*refined))
            return refined;
    }
    return style;
}

// Works in three steps: spellings are grouped by genre key, groups are gathered by style, and
// styles are sorted by tracks and cut off. Genres of a style that is cut off do not appear in
// genreToStyle.
StyleTagProposal HeuristicStyleTagProposer::propose(const QList<GenreCount> &histogram) const
{
    QHash<QString, QList<GenreCount>> groups;
    for (const GenreCount &entry : histogram) {
        // Entries without tracks are dropped here, so every group that forms has at least one
        // track behind it.
        if (entry.count < 1)
            continue;
        const QString key = GenreKey::normalize(entry.genre);
        if (!key.isEmpty())
            groups[key].append(entry);
    }

    struct Collected {
        int trackCount = 0;
        QList<GenreCount> entries;
    };
    QHash<QString, Collected> byStyle;
    for (QList<GenreCount> &entries : groups) {
        std::sort(entries.begin(), entries.end(), byCountThenGenre);
        // The most common spelling speaks for its whole group, so all spellings of one genre end
        // up in the same style.
        const std::optional<QString> style = styleName(entries.first().genre);
        // Generic genres drop out before the total is formed, so they do not lower the share of
        // the others.
        if (!style)
            continue;
        Collected &collected = byStyle[*style];
        for (const GenreCount &entry : entries)
            collected.trackCount += entry.count;
        collected.entries.append(entries);
    }

    QList<StyleTagProposal::Style> sorted;
    sorted.reserve(byStyle.size());
    qint64 total = 0;
    for (auto it = byStyle.begin(); it != byStyle.end(); ++it) {
        // Each group was sorted by itself; several groups in one style need sorting together.
        std::sort(it->entries.begin(), it->entries.end(), byCountThenGenre);
        QList<QString> genres;
        genres.reserve(it->entries.size());
        for (const GenreCount &entry : std::as_const(it->entries))
            genres.append(entry.genre);
        sorted.append({it.key(), it->trackCount, genres});
        total += it->trackCount;
    }
    // Style names are unique here, being hash keys, so the order is fully determined.
    std::sort(sorted.begin(), sorted.end(), [](const auto &a, const auto &b) {
        if (a.trackCount != b.trackCount)
            return a.trackCount > b.trackCount;
        return a.name < b.name;
    });
    total = std::max<qint64>(total, 1);

    StyleTagProposal proposal;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (i == maximumStyles)
            break;
        // With the default limits and 1000 classified tracks, a sixth style with 15 tracks has a
        // share of 0.015 and ends the loop. Stopping is enough, since the styles after it are no
        // larger.
        if (i >= minimumStyles && double(sorted.at(i).trackCount) / double(total) < minimumShare)
            break;
        proposal.styles.append(sorted.at(i));
        for (const QString &genre : sorted.at(i).genres)
            proposal.genreToStyle.insert(genre, sorted.at(i).name);
    }
    return proposal;
}
