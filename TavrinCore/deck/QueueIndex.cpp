/*
 * Works out which tracks stand in the deck's queue, and in what order, from answers kept by track
 * position. Both queries first make sure the kept data belongs to the snapshot's list, then
 * passing() joins exclusions and filter bits and re-tests tracks with pending entries in their
 * edited form. buildQueue walks a ready order over the result and merges in the tracks whose sort
 * key was edited; countQueue only counts. criterionBits keeps filter answers between calls, and
 * textBits fills some of them by searching folded texts. Positions mean nothing for another list,
 * so reset() must come before a new one is used.
 */
#include "QueueIndex.h"

#include "JournalOverlay.h"
#include "StandardCollator.h"
#include "TrackMatcher.h"

#include <algorithm>

namespace {

// Kept criteria: a filter bar and an omnibox rarely cycle through more.
constexpr size_t kKeptCriteria = 24;

// passing() binds references to these when an input pointer is null, which spares a copy and later
// null checks.
const QList<JournalEntry> kNoEntries;
const QSet<QString> kNoIDs;
const TagCategoryOverlay::Resolved kNoLibrary;

// A track whose pending entries change the key of the queue order.
struct Moved {
    qsizetype position = 0;
    // Points into Passing::edited, which must stay alive and unchanged until the ids are written.
    const Track *track = nullptr;
    // Index in the order before which the track goes; the order's size puts it after all stored
    // tracks.
    qsizetype rank = 0;
};

// Reduces a comparison to -1, 0 or 1, so that negating it for the descending order cannot
// overflow.
int sign(int value)
{
    return (value > 0) - (value < 0);
}

// Titles are compared for plain equality, which is stricter than the collator. A changed title
// that collates the same still counts as moved, and the tie on position puts it back where it was.
bool keyDiffers(QueueSort sort, const Track &edited, const Track &stored)
{
    switch (sort) {
    case QueueSort::dateAddedDesc:
    case QueueSort::dateAddedAsc:
        return QueueSortKeys::date(edited, sort) != QueueSortKeys::date(stored, sort);
    case QueueSort::titleAsc:
        return edited.title != stored.title;
    case QueueSort::bpmAsc:
        return QueueSortKeys::bpm(edited) != QueueSortKeys::bpm(stored);
    }
    return false;
}

} // namespace

// As passing() returns it, each position in edited also has its bit set; a set bit without an
// edited entry means the stored track holds.
struct QueueIndex::Passing {
    TrackBits bits;
    // Tracks with pending entries that stay in the queue, as they will be.
    std::vector<std::pair<qsizetype, Track>> edited;
};

// Compares buffer addresses, not contents, so the cost does not grow with the library; an equal
// list in another buffer is not covered.
bool QueueIndex::covers(const QList<Track> &tracks) const
{
    return tracks.constData() == m_tracks.constData() && tracks.size() == m_tracks.size()
           && m_orders.trackCount() == tracks.size();
}

// Making orders for no sorts still records the track count, which covers() and QueueOrders::adopt
// compare. Kept bits and texts go because they are indexed by position in the old list.
void QueueIndex::reset(const QList<Track> &tracks)
{
    m_tracks = tracks;
    m_orders = QueueOrders::make(tracks, {});
    m_bits.clear();
    for (auto &text : m_fieldTexts)
        text.reset();
}

namespace {

// The filter compares texts in composed form, code unit by code unit through
// the case folding (TrackMatcher::containsText). Folded units written as
// UTF-8 keep that comparison a byte comparison; a match of a whole needle
// cannot start inside a character. Surrogates fold as pairs, and NUL parts
// the texts, so texts with either take the exact test instead.
bool appendFolded(const QString &text, std::string &out)
{
    const QString composedText = TrackMatcher::prepareNeedle(text);
    QString folded(composedText.size(), Qt::Uninitialized);
    QChar *to = folded.data();
    for (const QChar c : composedText) {
        const char16_t u = c.unicode();
        if (u == 0 || QChar::isSurrogate(u))
            return false;
        // Each unit folds to one unit, so the buffer sized from the composed text is filled
        // exactly. A fold that needs more than 16 bits would break that and is refused.
        const char32_t f = QChar::toCaseFolded(char32_t(u));
        if (f > 0xffff)
            return false;
        *to++ = QChar(char16_t(f));
    }
    // Appended only once the whole text is folded, so a refusal leaves out untouched.
    out += folded.toStdString();
    return true;
}

} // namespace

// Texts "Ab", none and "C" give "ab", NUL, NUL, "c", NUL with starts 0, 3, 4, 6. A track without a
// value still takes its NUL, so starts rise strictly and each offset belongs to one track.
QueueIndex::FieldText QueueIndex::makeFieldText(const QList<Track> &tracks, Field field)
{
    FieldText made;
    const qsizetype count = tracks.size();
    made.exact = TrackBits(count);
    made.starts.reserve(size_t(count) + 1);
    for (qsizetype i = 0; i < count; ++i) {
        made.starts.push_back(qint32(made.text.size()));
        const Track &track = tracks.at(i);
        const QString *value = nullptr;
        switch (field) {
        case title:
            value = &track.title;
            break;
        case artist:
            value = track.artist ? &*track.artist : nullptr;
            break;
        case album:
            value = track.album ? &*track.album : nullptr;
            break;
        case genre:
            value = track.genre ? &*track.genre : nullptr;
            break;
        default:
            break;
        }
        if (value) {
            const size_t start = made.text.size();
            if (!appendFolded(*value, made.text)) {
                made.text.resize(start);
                // The track adds only its NUL to the text, so the byte search cannot hit it and
                // textBits must ask the matcher.
                made.exact.set(i);
            }
        }
        // Keeps a needle from matching across two neighbouring tracks, since appendFolded refuses
        // needles that contain NUL.
        made.text.push_back('\0');
    }
    // Lets starts[i + 1] be read for the last track too.
    made.starts.push_back(qint32(made.text.size()));
    return made;
}

const QueueIndex::FieldText &QueueIndex::fieldText(Field field)
{
    // Normally made by a worker after the load; made here when not yet there.
    std::optional<FieldText> &slot = m_fieldTexts[field];
    if (!slot)
        slot = makeFieldText(m_tracks, field);
    return *slot;
}

QueueIndex::Prepared QueueIndex::prepare(const QList<Track> &tracks, const QList<QueueSort> &sorts, bool texts)
{
    Prepared prepared;
    prepared.orders = QueueOrders::make(tracks, sorts);
    if (texts) {
        for (int field = 0; field < fieldCount; ++field)
            prepared.texts[size_t(field)] = makeFieldText(tracks, Field(field));
    }
    return prepared;
}

// The list may have been replaced while a worker was busy; its positions would then name other
// tracks, so the result is dropped. Texts already present stay, which keeps references from
// fieldText() good until reset().
void QueueIndex::adopt(const QList<Track> &madeFor, Prepared prepared)
{
    if (!covers(madeFor))
        return;
    m_orders.adopt(std::move(prepared.orders));
    for (size_t field = 0; field < m_fieldTexts.size(); ++field) {
        if (!m_fieldTexts[field] && prepared.texts[field])
            m_fieldTexts[field] = std::move(prepared.texts[field]);
    }
}

bool QueueIndex::hasTexts() const
{
    return std::all_of(m_fieldTexts.cbegin(), m_fieldTexts.cend(), [](const auto &text) { return text.has_value(); });
}

// No value means "no quick answer, test each track", while an empty bit set is a real answer:
// nothing matches. criterionBits relies on the difference.
std::optional<TrackBits> QueueIndex::textBits(const TrackMatcher &matcher, qsizetype index)
{
    // The needle as the matcher prepares it.
    const FilterCriterion &criterion = matcher.criteria()[index];
    QString needle;
    std::vector<Field> fields;
    if (const auto *c = criterion.as<FilterCriterion::TitleContains>()) {
        needle = TrackMatcher::prepareNeedle(c->text);
        fields = {title};
    } else if (const auto *c = criterion.as<FilterCriterion::ArtistContains>()) {
        needle = TrackMatcher::prepareNeedle(c->text);
        fields = {artist};
    } else if (const auto *c = criterion.as<FilterCriterion::GenreContains>()) {
        needle = TrackMatcher::prepareNeedle(c->text);
        fields = {genre};
    } else if (const auto *c = criterion.as<FilterCriterion::SearchText>()) {
        needle = TrackMatcher::prepareNeedle(c->text.trimmed());
        if (needle.isEmpty())
            return std::nullopt; // matches all: the plain test is quick
        fields = {title, artist, album};
    } else {
        return std::nullopt;
    }
    const qsizetype count = m_tracks.size();
    TrackBits bits(count);
    // Has to come before the search, because std::string::find reports an empty string at every
    // offset.
    if (needle.isEmpty())
        return bits; // contained nowhere
    std::string folded;
    if (!appendFolded(needle, folded))
        return std::nullopt;
    TrackBits exact(count);
    for (const Field field : fields) {
        const FieldText &text = fieldText(field);
        exact |= text.exact;
        size_t track = 0;
        // Hits come in rising order, so track only moves forward and the whole text is passed
        // once. With starts 0, 3, 4, 6 a hit at 4 steps over 3 and 4 to track 2, sets its bit and
        // resumes at 6, the end.
        for (size_t at = text.text.find(folded); at != std::string::npos; at = text.text.find(folded, at)) {
            while (size_t(text.starts[track + 1]) <= at)
                ++track;
            bits.set(qsizetype(track));
            at = size_t(text.starts[track + 1]); // one hit per track is enough
        }
    }
    // A track already hit through another field needs no exact test. The rest are tested on the
    // whole criterion, not on the one field that could not be folded.
    exact.andNot(bits);
    exact.forEachSet([&](qsizetype i) { bits.set(i, matcher.matches(m_tracks.at(i), index)); });
    return bits;
}

// A title order made under another locale counts as missing in has(), so it is made again here.
void QueueIndex::ensureOrder(QueueSort sort)
{
    if (!m_orders.has(sort))
        m_orders.adopt(QueueOrders::make(m_tracks, {sort}));
}

void QueueIndex::adoptOrders(const QList<Track> &madeFor, QueueOrders orders)
{
    if (covers(madeFor))
        m_orders.adopt(std::move(orders));
}

// Answers for the stored tracks, without their pending entries. The reference holds only until the
// next call, which may erase from or grow m_bits, so the caller must use or copy the bits first.
const TrackBits &QueueIndex::criterionBits(const TrackMatcher &matcher, qsizetype index,
                                           const TagCategoryOverlay::Resolved &library)
{
    const FilterCriterion &criterion = matcher.criteria()[index];
    const QSet<QString> *set = matcher.lookupSet(index);
    const bool tagsOnly = TrackMatcher::readsTagsOnly(criterion.kind());
    for (CachedBits &kept : m_bits) {
        if (!(kept.criterion == criterion))
            continue;
        // Both sides need a set with equal contents, or both none; otherwise the library set has
        // changed since the answer was made.
        if (set ? !(kept.lookupSet && *kept.lookupSet == *set) : kept.lookupSet.has_value())
            continue;
        // Other criteria skip this check, so a pending tag edit does not throw their answers away.
        if (tagsOnly && (kept.deletedTags != library.deletedTagIDs || kept.tagAliases != library.aliases))
            continue;
        if (set)
            kept.lookupSet = *set; // equal: share the newer one, so the next check is a pointer test
        kept.lastUse = ++m_useClock;
        return kept.bits;
    }

    // A stale answer for the same criterion goes; so does the least used one when full.
    std::erase_if(m_bits, [&](const CachedBits &kept) { return kept.criterion == criterion; });
    // Erasing before the insertion keeps at most 24 answers. A filter with more criteria still
    // works, because passing() uses up each answer before asking for the next.
    if (m_bits.size() >= kKeptCriteria) {
        m_bits.erase(std::min_element(m_bits.begin(), m_bits.end(),
                                      [](const CachedBits &a, const CachedBits &b) { return a.lastUse < b.lastUse; }));
    }

    CachedBits fresh;
    fresh.criterion = criterion;
    if (set)
        fresh.lookupSet = *set;
    const qsizetype count = m_tracks.size();
    fresh.bits = TrackBits(count);
    // With neither aliases nor deletions pending, the stored tag ids are tested as they are.
    const bool libraryMaps = !library.aliases.isEmpty() || !library.deletedTagIDs.isEmpty();
    if (tagsOnly) {
        fresh.deletedTags = library.deletedTagIDs;
        fresh.tagAliases = library.aliases;
    }
    if (std::optional<TrackBits> found = textBits(matcher, index)) {
        fresh.bits = std::move(*found);
    } else if (tagsOnly && libraryMaps) {
        // The criterion reads only the tag ids, seen through the pending tag library.
        Track scratch;
        for (qsizetype i = 0; i < count; ++i) {
            scratch.tagIDs = library.mapTagIDs(m_tracks.at(i).tagIDs);
            if (matcher.matches(scratch, index))
                fresh.bits.set(i);
        }
    } else {
        for (qsizetype i = 0; i < count; ++i) {
            if (matcher.matches(m_tracks.at(i), index))
                fresh.bits.set(i);
        }
    }
    fresh.lastUse = ++m_useClock;
    m_bits.push_back(std::move(fresh));
    return m_bits.back().bits;
}

// Needs a snapshot whose list is covered. The order of steps matters: exclusions first, then the
// edited tracks are noted, then the filter runs on stored tracks, and last the edited ones are
// judged anew.
QueueIndex::Passing QueueIndex::passing(const QueueBuilder::Inputs &in)
{
    const QList<JournalEntry> &entries = in.entries ? *in.entries : kNoEntries;
    const QSet<QString> &completed = in.completed ? *in.completed : kNoIDs;
    const TagCategoryOverlay::Resolved &library = in.overlay ? *in.overlay : kNoLibrary;
    const QList<Track> &tracks = in.snapshot->tracks; // the very list of m_tracks
    const qsizetype count = tracks.size();

    const QHash<QString, QList<JournalEntry>> byTrack = JournalOverlay::entriesByTrack(entries);
    const QSet<QString> sortedOut = QueueBuilder::sortedOutTrackIDs(entries);
    const QList<quint8> traits =
        in.traits && in.traits->size() == count ? *in.traits : QueueBuilder::trackTraits(*in.snapshot);

    Passing out;
    out.bits = TrackBits(count, true);
    // With missing files hidden the mask is 1 | 2 = 3, so a track with trait 2 drops out; with
    // them shown the mask is 1 and 2 & 1 = 0 keeps it.
    const quint8 excluding =
        QueueBuilder::samplerTrait | (in.showMissingFileTracks ? 0 : QueueBuilder::missingFileTrait);
    for (qsizetype i = 0; i < count; ++i) {
        if (traits[i] & excluding)
            out.bits.set(i, false);
    }

    // The tracks with pending entries, by position: the only ones whose
    // answers may differ from those kept for the stored tracks.
    std::vector<std::pair<qsizetype, const QList<JournalEntry> *>> groups;
    // The map holds one entry per id, so equal sizes mean that no id repeats and each id has one
    // position. Only the ids in the sets and entries are then looked up, not every track.
    if (in.tracksByID && in.tracksByID->size() == count) {
        const Track *first = tracks.constData();
        const auto position = [&](const QString &id) -> qsizetype {
            const Track *t = in.tracksByID->value(id, nullptr);
            const qsizetype p = t ? t - first : -1;
            // An id that the list does not hold gives -1 and is passed over.
            return p >= 0 && p < count ? p : -1;
        };
        for (const QSet<QString> *ids : {&completed, &sortedOut}) {
            for (const QString &id : *ids) {
                if (const qsizetype p = position(id); p >= 0)
                    out.bits.set(p, false);
            }
        }
        for (auto it = byTrack.cbegin(); it != byTrack.cend(); ++it) {
            if (const qsizetype p = position(it.key()); p >= 0)
                groups.emplace_back(p, &it.value());
        }
        // Hash iteration has no fixed order; sorting by position gives the sequence the other
        // branch produces.
        std::sort(groups.begin(), groups.end());
    } else {
        // Repeated ids: ask the maps for each track.
        for (qsizetype i = 0; i < count; ++i) {
            const QString &id = tracks[i].id;
            if (completed.contains(id) || sortedOut.contains(id)) {
                out.bits.set(i, false);
                continue;
            }
            if (const auto found = byTrack.constFind(id); found != byTrack.cend())
                groups.emplace_back(i, &found.value());
        }
    }

    // Eligible tracks with pending entries, before the filter may clear them.
    std::vector<std::pair<qsizetype, const QList<JournalEntry> *>> edited;
    // Noted before filtering because an edit can let a track in: if only the pending title
    // contains the needle, the stored track's bit is cleared below and must be set again.
    for (const auto &group : groups) {
        if (out.bits.test(group.first))
            edited.push_back(group);
    }

    if (const TrackMatcher *matcher = in.matcher) {
        const QList<FilterCriterion> &criteria = matcher->criteria();
        // No value means no such criterion and thus no restriction; an empty bit set would clear
        // the whole queue.
        std::optional<TrackBits> scope;
        std::optional<TrackBits> others;
        for (qsizetype k = 0; k < criteria.size(); ++k) {
            const TrackBits &bits = criterionBits(*matcher, k, library);
            // Playlists widen one another whatever the combinator, and the result narrows the
            // rest. Playlists A and B with criteria X and Y give (A or B) and (X and Y), or (A or
            // B) and (X or Y). Edited tracks go through TrackMatcher::passes, so both ways of
            // joining must agree.
            if (criteria[k].kind() == FilterCriterion::Kind::playlist) {
                if (scope)
                    *scope |= bits;
                else
                    scope = bits;
            } else if (!others) {
                others = bits;
            } else if (matcher->combinator() == FilterCombinator::and_) {
                *others &= bits;
            } else {
                *others |= bits;
            }
        }
        if (scope)
            out.bits &= *scope;
        if (others)
            out.bits &= *others;
    }

    for (const auto &[p, group] : edited) {
        Track effective = JournalOverlay::apply(*group, tracks[p], library);
        const bool passes = !in.matcher || in.matcher->passes(effective);
        // Overwrites the stored track's filter answer in either direction.
        out.bits.set(p, passes);
        if (passes)
            out.edited.emplace_back(p, std::move(effective));
    }
    return out;
}

QStringList QueueIndex::buildQueue(const QueueBuilder::Inputs &inputs, std::optional<QueueSort> sort)
{
    if (!inputs.snapshot)
        return {};
    if (!covers(inputs.snapshot->tracks))
        reset(inputs.snapshot->tracks);
    Passing passing = this->passing(inputs);
    QStringList ids;
    ids.reserve(passing.bits.count());
    if (!sort) {
        // Ids come from the tracks here, since m_orders has an id block only after some order was
        // made.
        passing.bits.forEachSet([&](qsizetype p) { ids.append(m_tracks.at(p).id); });
        return ids;
    }
    ensureOrder(*sort); // made here when the caller did not
    const std::vector<qint32> &order = m_orders.order(*sort);

    std::vector<Moved> moved;
    for (const auto &[p, track] : passing.edited) {
        if (keyDiffers(*sort, track, m_tracks.at(p))) {
            moved.push_back({p, &track, 0});
            // Cleared so that the walk does not also list the track at its old place. Edited
            // tracks with an unchanged key keep their bit and their place.
            passing.bits.set(p, false);
        }
    }
    if (moved.empty()) {
        for (const qint32 p : order) {
            if (passing.bits.test(p))
                ids.append(m_orders.idAt(p));
        }
        return ids;
    }

    // Sign of (moved key - other track's key) in the order's direction. The
    // collator compares as the title order's sort keys did.
    std::optional<QCollator> collator;
    if (*sort == QueueSort::titleAsc)
        collator = standardCollator();
    const QueueSort s = *sort;
    const auto compareKeys = [&](const Moved &m, const Track &other) {
        switch (s) {
        case QueueSort::dateAddedDesc:
            return -sign(QueueSortKeys::date(*m.track, s).compare(QueueSortKeys::date(other, s)));
        case QueueSort::dateAddedAsc:
            return sign(QueueSortKeys::date(*m.track, s).compare(QueueSortKeys::date(other, s)));
        case QueueSort::titleAsc:
            return sign(collator->compare(m.track->title, other.title));
        case QueueSort::bpmAsc: {
            const double a = QueueSortKeys::bpm(*m.track);
            const double b = QueueSortKeys::bpm(other);
            return (a > b) - (a < b);
        }
        }
        return 0;
    };
    // Where each moved track goes among all stored tracks: after every one
    // with a smaller key, or an equal key and an earlier position.
    for (Moved &m : moved) {
        // The order is sorted by key and then position, so the test is true for a front part only,
        // as partition_point requires. Take bpm 120, 128, 90 at positions 0, 1, 2, hence the order
        // 2, 0, 1. Raising the last to 125 passes 90 and 120 and stops at 128, for rank 2.
        const auto at = std::partition_point(order.begin(), order.end(), [&](qint32 p) {
            const int c = compareKeys(m, m_tracks.at(p));
            return c > 0 || (c == 0 && p < m.position);
        });
        m.rank = at - order.begin();
    }
    // Tracks bound for the same gap are ordered by their edited keys, then by position, as a full
    // stable sort would do.
    std::sort(moved.begin(), moved.end(), [&](const Moved &a, const Moved &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        const int c = compareKeys(a, *b.track);
        return c < 0 || (c == 0 && a.position < b.position);
    });

    size_t next = 0;
    // Ranks count all entries of the order, including those whose bit is clear, so r advances over
    // these too. In the example above the walk skips 2, lists 0, then the moved 2, then 1.
    for (qsizetype r = 0; r < qsizetype(order.size()); ++r) {
        while (next < moved.size() && moved[next].rank == r)
            ids.append(moved[next++].track->id);
        if (passing.bits.test(order[size_t(r)]))
            ids.append(m_orders.idAt(order[size_t(r)]));
    }
    // What is left has the order's size as its rank and goes last.
    for (; next < moved.size(); ++next)
        ids.append(moved[next].track->id);
    return ids;
}

// Needs no order and makes none; edited tracks are already settled in the bits.
qsizetype QueueIndex::countQueue(const QueueBuilder::Inputs &inputs)
{
    if (!inputs.snapshot)
        return 0;
    if (!covers(inputs.snapshot->tracks))
        reset(inputs.snapshot->tracks);
    return passing(inputs).bits.count();
}
