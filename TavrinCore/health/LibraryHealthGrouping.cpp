// Duplicate groups, genre spellings and the fixed orders of a health report.
#include "LibraryHealth.h"

#include "TextFolding.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace LibraryHealth {

namespace {

// First code unit that the fast path cannot handle. It is also the size of the fold table and the
// limit in isComposedForSure(), so table lookups are valid only for units below it.
constexpr char16_t kFirstCombiningMark = 0x300;

bool keepsCharacter(char32_t firstScalar)
{
    // Circled Latin letters are symbols by category yet alphabetic by property.
    return QChar::isLetterOrNumber(firstScalar) || (firstScalar >= 0x24B6 && firstScalar <= 0x24E9);
}

// Below U+0300 no character combines with its neighbours, so a text made of
// them folds character by character; the table holds each one's kept fold.
const std::array<QString, kFirstCombiningMark> &foldTable()
{
    // Filled on the first call and constant afterwards; the language makes this initialization
    // safe when several threads arrive at once.
    static const std::array<QString, kFirstCombiningMark> table = [] {
        std::array<QString, kFirstCombiningMark> folds;
        for (char16_t c = 0; c < kFirstCombiningMark; ++c) {
            const QString folded = foldForComparison(QString(QChar(c)));
            // The fold of one character can be longer than one unit, and it is empty when nothing
            // in it is kept.
            QString kept;
            for (const QChar f : folded) {
                if (keepsCharacter(f.unicode()))
                    kept.append(f);
            }
            folds[c] = kept;
        }
        return folds;
    }();
    return table;
}

// Handles any text by walking over whole grapheme clusters. The first scalar decides for its
// cluster, so a combining mark stays with its letter instead of being judged alone and dropped.
QString slowComparisonForm(const QString &text)
{
    const QString folded = foldForComparison(text);
    QString kept;
    kept.reserve(folded.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, folded);
    qsizetype start = 0;
    while (start < folded.size()) {
        qsizetype end = finder.toNextBoundary();
        // toNextBoundary() returns -1 when there is no further boundary. Taking the rest of the
        // text then makes sure that the loop moves forward and ends.
        if (end <= start)
            end = folded.size();
        char32_t first = folded.at(start).unicode();
        // Both halves of a surrogate pair are joined before the test, because a half on its own is
        // no letter and letters above U+FFFF would be lost.
        if (folded.at(start).isHighSurrogate() && start + 1 < folded.size() && folded.at(start + 1).isLowSurrogate())
            first = QChar::surrogateToUcs4(folded.at(start), folded.at(start + 1));
        if (keepsCharacter(first))
            kept.append(QStringView(folded).mid(start, end - start));
        start = end;
    }
    return kept;
}

// Scalar-value order of UTF-16 texts: surrogates (scalars above U+FFFF) sort
// after every unit of U+E000 to U+FFFF.
int compareScalars(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        // Swaps the two top ranges: U+E000 to U+FFFF move down to D800 to F7FF, and surrogates
        // move up to F800 to FFFF. U+FF21 becomes F721 and so sorts before U+1F600, whose first
        // unit D83D becomes F83D.
        const auto fix = [](char16_t u) -> char32_t {
            if (u >= 0xE000)
                return u - 0x800;
            if (u >= 0xD800)
                return u + 0x2000;
            return u;
        };
        return fix(x) < fix(y) ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// Text made only of characters below U+0300 is already in normalization form C, so composed() can
// return it unchanged. False means only that normalization has to be run, not that it will change
// anything.
bool isComposedForSure(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < kFirstCombiningMark; });
}

QString composed(const QString &text)
{
    return isComposedForSure(text) ? text : text.normalized(QString::NormalizationForm_C);
}

// Points as a sort key: a NaN sorts as the smallest value so the order stays strict weak.
double pointsKey(double points)
{
    return std::isnan(points) ? -std::numeric_limits<double>::infinity() : points;
}

// Longest kept fold of one character below U+0300.
qsizetype widestFold()
{
    static const qsizetype widest = [] {
        // Starts at 1 because ASCII letters and digits are written one unit each without asking
        // the table.
        qsizetype w = 1;
        for (const QString &fold : foldTable())
            w = std::max(w, fold.size());
        return w;
    }();
    return widest;
}

// Adds the comparison form of `text` behind whatever `form` already holds, which lets
// buildDuplicateKey() write artist and title into one string. ASCII is handled directly, other
// characters below U+0300 through the table, and any higher one sends the whole text to
// slowComparisonForm().
void appendComparisonForm(QStringView text, QString &form)
{
    const auto &table = foldTable();
    const qsizetype start = form.size();
    // Written through a pointer: appending character by character costs a call each.
    form.resize(start + text.size() * widestFold());
    // The string has just been enlarged to the worst case, text length times widest fold, so the
    // writes below stay inside it. The pointer is valid only until the next resize.
    char16_t *out = reinterpret_cast<char16_t *>(form.data()) + start;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // A combining mark belongs to the character before it, which may already have been
        // written. The partial output is therefore cut off and the whole text done again, not just
        // the rest.
        if (u >= kFirstCombiningMark) {
            form.resize(start);
            form.append(slowComparisonForm(text.toString()));
            return;
        }
        // Letters become lower case, digits stay, and other ASCII is dropped: "Hip-Hop" and "hip
        // hop" both give "hiphop".
        if (u < 0x80) {
            if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
                *out++ = u;
            else if (u >= u'A' && u <= u'Z')
                *out++ = char16_t(u + 32);
            continue;
        }
        const QString &fold = table[u];
        out = std::copy(fold.utf16(), fold.utf16() + fold.size(), out);
    }
    // Cuts the unused part of the worst-case space, leaving the old content plus what was written.
    form.resize(out - reinterpret_cast<const char16_t *>(form.constData()));
}

// Artist form, U+001F, title form into `key`; false when the track is no candidate.
bool buildDuplicateKey(const Track &track, QString &key)
{
    key.clear();
    if (track.artist)
        appendComparisonForm(*track.artist, key);
    // Has to be read before the separator goes in, since the key is never empty after that.
    const bool noArtist = key.isEmpty();
    // Comparison forms drop control characters, so the separator cannot occur in either part. It
    // keeps artist "ab" with title "c" apart from artist "a" with title "bc".
    key.append(QChar(0x1F));
    const qsizetype titleStart = key.size();
    appendComparisonForm(track.title, key);
    // A title without any letter or digit would match every other such title by the same artist.
    if (key.size() == titleStart)
        return false;
    // Without an artist the title must contain " - ", as in "Artist - Title"; a bare "Intro" is
    // too vague to match. Such a key begins with the separator, so it matches only other tracks
    // without an artist.
    return !noArtist || track.title.contains(QLatin1StringView(" - "));
}

template <typename Leading>
void sortByPoints(QList<HealthFinding> &findings, Leading leading)
{
    struct Keyed {
        bool lead;
        double lost;
        QString id;
        HealthFinding finding;
    };
    QList<Keyed> keyed;
    keyed.reserve(findings.size());
    // The braces evaluate from left to right, so the lead flag, points and ID are read before the
    // finding is moved away. Keep the move last.
    for (HealthFinding &f : findings)
        keyed.append({leading(f), pointsKey(f.lostPoints), composed(f.id()), std::move(f)});
    // Leading findings come first, then those with more lost points, then the lower ID. Findings
    // equal in all three keep their incoming order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.lead != b.lead)
            return a.lead;
        if (a.lost != b.lost)
            return a.lost > b.lost;
        return compareScalars(a.id, b.id) < 0;
    });
    findings.clear();
    for (Keyed &k : keyed)
        findings.append(std::move(k.finding));
}

} // namespace

QString comparisonForm(const QString &text)
{
    QString form;
    appendComparisonForm(text, form);
    return form;
}

std::optional<QString> duplicateKey(const Track &track)
{
    QString key;
    if (!buildDuplicateKey(track, key))
        return std::nullopt;
    return key;
}

void addDuplicateCandidate(const Track &track, DuplicateCandidates &candidates)
{
    // One buffer per thread: filing a library allocates no key per track.
    thread_local QString key;
    if (!buildDuplicateKey(track, key))
        return;
    // An unknown length stays empty instead of becoming 0, because duplicateGroups() treats such
    // tracks separately.
    std::optional<qint64> length;
    if (track.lengthSeconds)
        length = *track.lengthSeconds;
    candidates.add(key, {track.id, length});
}

// Splits the candidates of each key into runs of similar length. With a tolerance of 2, lengths
// 200, 202, 204 and 210 give one group of the first three, and 210 is left out as a run of one.
QList<QList<QString>> duplicateGroups(qint64 tolerance, const DuplicateCandidates &candidates)
{
    QList<QList<QString>> groups;
    QList<DuplicateCandidate> timed;
    for (qsizetype k = 0; k < candidates.keyCount(); ++k) {
        if (candidates.candidateCount(k) < 2)
            continue;
        const QList<DuplicateCandidate> list = candidates.candidates(k);
        QList<QString> untimed;
        timed.clear();
        for (const DuplicateCandidate &c : list) {
            if (c.lengthSeconds)
                timed.append(c);
            else
                untimed.append(c.trackID);
        }
        // Tracks of unknown length are grouped only with each other, so one key can yield this
        // group and several timed ones.
        if (untimed.size() >= 2)
            groups.append(untimed);
        std::stable_sort(timed.begin(), timed.end(), [](const DuplicateCandidate &a, const DuplicateCandidate &b) {
            return *a.lengthSeconds < *b.lengthSeconds;
        });
        QList<QString> current;
        for (qsizetype i = 0; i < timed.size(); ++i) {
            // Lengths are whole seconds well inside 64 bits; the difference cannot overflow.
            if (!current.isEmpty() && *timed[i].lengthSeconds - *timed[i - 1].lengthSeconds > tolerance) {
                if (current.size() >= 2)
                    groups.append(current);
                current.clear();
            }
            current.append(timed[i].trackID);
        }
        // The last run has no gap after it to close it, so it is added here.
        if (current.size() >= 2)
            groups.append(current);
    }

    // Order by first ID; ties (a repeated ID) by the whole group, then by filing order.
    struct Keyed {
        QList<QString> ids; // composed forms
        qsizetype index;
    };
    QList<Keyed> keyed;
    keyed.reserve(groups.size());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        QList<QString> ids;
        ids.reserve(groups[i].size());
        for (const QString &id : groups[i])
            ids.append(composed(id));
        keyed.append({std::move(ids), i});
    }
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        const qsizetype n = std::min(a.ids.size(), b.ids.size());
        for (qsizetype i = 0; i < n; ++i) {
            if (const int c = compareScalars(a.ids[i], b.ids[i]))
                return c < 0;
        }
        if (a.ids.size() != b.ids.size())
            return a.ids.size() < b.ids.size();
        return a.index < b.index;
    });
    QList<QList<QString>> ordered;
    ordered.reserve(groups.size());
    // The index points into `groups`, which must keep its order until here. Each index occurs
    // once, so no group is moved twice.
    for (const Keyed &k : keyed)
        ordered.append(std::move(groups[k.index]));
    return ordered;
}

QSet<QString> duplicateTrackIDs(const QList<Track> &tracks, const Options &options)
{
    DuplicateCandidates candidates;
    for (const Track &track : tracks) {
        if (isExcluded(track, options))
            continue;
        addDuplicateCandidate(track, candidates);
    }
    QSet<QString> ids;
    for (const QList<QString> &group : duplicateGroups(options.durationTolerance, candidates)) {
        for (const QString &id : group)
            ids.insert(id);
    }
    return ids;
}

GenreVariants genreVariantGroups(const GenreTable &genres)
{
    QHash<QString, QList<QString>> spellingsByForm;
    for (auto it = genres.cbegin(); it != genres.cend(); ++it) {
        const QString form = comparisonForm(it.key());
        if (!form.isEmpty())
            spellingsByForm[form].append(it.key());
    }

    struct Keyed {
        GenreVariantGroup group;
        qint64 others; // tracks of every spelling but the first
        QString first; // composed form of the first spelling
    };
    QList<Keyed> keyed;
    for (auto it = spellingsByForm.cbegin(); it != spellingsByForm.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        struct Spelt {
            GenreVariantGroup::Spelling spelling;
            QString composedText;
        };
        QList<Spelt> spelt;
        for (const QString &text : it.value())
            spelt.append({{text, qint64(genres.value(text).size())}, composed(text)});
        // The spelling with the most tracks comes first and serves as the main one below.
        std::sort(spelt.begin(), spelt.end(), [](const Spelt &a, const Spelt &b) {
            if (a.spelling.count != b.spelling.count)
                return a.spelling.count > b.spelling.count;
            if (const int c = compareScalars(a.composedText, b.composedText))
                return c < 0;
            return a.spelling.text < b.spelling.text; // distinct stored texts with one composed form
        });
        Keyed k{{}, 0, spelt.first().composedText};
        // Counts of 40, 3 and 2 give `others` 5: the tracks that do not use the main spelling.
        for (qsizetype i = 0; i < spelt.size(); ++i) {
            k.group.spellings.append(spelt[i].spelling);
            if (i > 0)
                k.others += spelt[i].spelling.count;
        }
        keyed.append(std::move(k));
    }
    // The hash above yields its entries in no fixed order, so the ties must be settled down to the
    // group ID for a repeatable result.
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        if (a.others != b.others)
            return a.others > b.others;
        if (const int c = compareScalars(a.first, b.first))
            return c < 0;
        return a.group.id() < b.group.id();
    });

    GenreVariants result;
    for (Keyed &k : keyed) {
        // Starts at 1 because tracks with the main spelling are not affected.
        for (qsizetype i = 1; i < k.group.spellings.size(); ++i)
            result.affectedTrackIDs.append(genres.value(k.group.spellings[i].text));
        result.groups.append(std::move(k.group));
    }
    return result;
}

// Texts that differ only in composition, such as é as one character or as e plus U+0301, count as
// equal. Case matters: "Z" sorts before "a".
bool plainTextLess(const QString &a, const QString &b)
{
    return compareScalars(composed(a), composed(b)) < 0;
}

void sortFindings(QList<HealthFinding> &findings)
{
    // Findings that cannot earn points go last, whatever their other values.
    sortByPoints(findings, [](const HealthFinding &f) { return f.maxPoints > 0; });
}

void sortRecommendations(QList<HealthFinding> &findings)
{
    // Uses the same 0.5 limit as findingWeight(). Polish findings never lead: one that costs 6
    // points still comes after a foundation finding that costs 0.5.
    sortByPoints(findings,
                 [](const HealthFinding &f) { return f.lostPoints >= 0.5 && f.pillar != HealthPillar::polish; });
}

void sortCategories(QList<TagCategory> &categories)
{
    // Categories with the same `seq` keep their incoming order.
    std::stable_sort(categories.begin(), categories.end(),
                     [](const TagCategory &a, const TagCategory &b) { return a.seq < b.seq; });
}

} // namespace LibraryHealth
