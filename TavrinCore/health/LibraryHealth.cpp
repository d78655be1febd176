// The library health scoring run.
#include "LibraryHealth.h"

#include <QStringMatcher>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace LibraryHealth {

namespace {

// Sizes both the table below and the per-field lists of a run; a MissingField value of 16 or more
// would index past their end.
constexpr std::size_t kFieldCount = 16;

struct FieldCheck {
    HealthPillar pillar;
    double weight;
};

// Indexed by MissingField.
constexpr std::array<FieldCheck, kFieldCount> kFieldChecks{{
    {HealthPillar::foundation, 10},   // title
    {HealthPillar::foundation, 15},   // artist
    {HealthPillar::organization, 20}, // genre
    {HealthPillar::foundation, 12},   // key
    {HealthPillar::foundation, 15},   // bpm
    {HealthPillar::organization, 15}, // rating
    {HealthPillar::polish, 30},       // artwork
    {HealthPillar::polish, 15},       // album
    {HealthPillar::polish, 15},       // label
    {HealthPillar::polish, 20},       // year
    {HealthPillar::polish, 10},       // color
    {HealthPillar::organization, 10}, // energy
    {HealthPillar::organization, 10}, // cues
    {HealthPillar::organization, 15}, // playlist
    {HealthPillar::foundation, 12},   // analysis
    {HealthPillar::foundation, 15},   // file
}};

constexpr double kArtistInTitleWeight = 8;
constexpr double kDuplicatesWeight = 8;
constexpr double kGenreVariantsWeight = 5;
constexpr double kMyTagsWeight = 30; // shared by the category checks

HealthAction fieldAction(MissingField field)
{
    switch (field) {
    case MissingField::title:
    case MissingField::artist:
    case MissingField::genre:
    case MissingField::playlist:
        return HealthAction::deckFilter(FilterCriterion::missing(field));
    // Unrated and uncoloured tracks are selected through the rating and colour filters, with 0 and
    // no colour as the value, not through the missing filter.
    case MissingField::rating:
        return HealthAction::deckFilter(FilterCriterion::rating(0));
    case MissingField::color:
        return HealthAction::deckFilter(FilterCriterion::color(std::nullopt));
    case MissingField::artwork:
    case MissingField::album:
        return HealthAction::enrich(FilterCriterion::missing(field));
    case MissingField::key:
    case MissingField::bpm:
    case MissingField::analysis:
        return HealthAction::hint(HealthHint::analyzeInRekordbox);
    case MissingField::label:
    case MissingField::year:
        return HealthAction::hint(HealthHint::editInRekordbox);
    case MissingField::energy:
        return HealthAction::hint(HealthHint::energyInComment);
    case MissingField::cues:
        return HealthAction::hint(HealthHint::setCuesInRekordbox);
    case MissingField::file:
        return HealthAction::hint(HealthHint::relocateInRekordbox);
    }
    // Fallback for a value that no case names.
    return HealthAction::hint(HealthHint::editInRekordbox);
}

// One row of the scoring: the affected tracks out of the applicable ones. A check that is not
// counted stays in the list with weight 0, so its tracks can still be reported.
struct Check {
    HealthMetric metric;
    HealthPillar pillar;
    double weight;
    QList<QString> affected;
    qint64 applicable;
    bool counted;
    HealthAction action;
};

// Running sums of one pillar. totalWeight must be complete before the first lostFraction is added,
// because each loss is a fraction of that total.
struct PillarTally {
    double totalWeight = 0;
    double lostFraction = 0;
    qint64 passed = 0;
    qint64 counted = 0;
};

// False for no value, an empty string and text made of white space alone.
bool hasText(const std::optional<QString> &text)
{
    return text && std::any_of(text->cbegin(), text->cend(), [](QChar c) { return !c.isSpace(); });
}

// Keeps the three pillars in display order, with score 0 and no checks, so pillarScore still finds
// each of them when no track was scored.
HealthReport emptyReport()
{
    HealthReport report;
    for (const HealthPillar pillar : allHealthPillars())
        report.pillars.append({pillar, 0, 0, 0});
    report.myTagsIncluded = true;
    return report;
}

// Needs scored above 0, which report() ensures by returning early; 0 / 0 would give NaN. With 200
// scored and 150 missing the result is 0.25.
double coverage(qint64 scored, qint64 missing)
{
    return double(scored - missing) / double(scored);
}

} // namespace

bool isExcluded(const Track &track, const Options &options)
{
    // The same test as Track::isSampler with a prepared matcher: it runs for every track of every run.
    static const QStringMatcher sampler(u"/rekordbox/Sampler/", Qt::CaseSensitive);
    // The folder may stand anywhere in the path, but its case must match. The ID test below
    // applies whether or not samples are excluded.
    if (options.excludeSamples && sampler.indexIn(track.location) >= 0)
        return true;
    return options.excludedTrackIDs.contains(track.id);
}

HealthSeverity severity(HealthPillar pillar, double share)
{
    struct Thresholds {
        double high;
        double medium;
    };
    // Rows follow the pillar order, and a share equal to a limit reaches it. A share of 0.1 is
    // high for foundation but low for organization and polish.
    static constexpr std::array<Thresholds, 3> kThresholds{{{0.1, 0.02}, {0.5, 0.15}, {0.6, 0.25}}};
    const Thresholds &t = kThresholds[static_cast<std::size_t>(pillar)];
    if (share >= t.high)
        return HealthSeverity::high;
    if (share >= t.medium)
        return HealthSeverity::medium;
    return HealthSeverity::low;
}

qint64 roundedScore(double total)
{
    // std::clamp would let a NaN through, and converting it to an integer is undefined.
    if (std::isnan(total))
        return 0;
    // Rounding comes before the clamp: 0.625 becomes 62.5 and then 63.
    return qint64(std::clamp(std::round(total * 100), 0.0, 100.0));
}

QSet<QString> playlistTrackIDs(const QList<RBPlaylist> &playlists)
{
    QSet<QString> ids;
    for (const RBPlaylist &playlist : playlists) {
        if (playlist.kind == RBPlaylist::Kind::folder)
            continue;
        for (const QString &id : playlist.trackIDs)
            ids.insert(id);
    }
    return ids;
}

QList<HealthFinding> topRecommendations(const QList<HealthFinding> &findings, const QList<QString> &untaggedTrackIDs,
                                        qint64 trackCount)
{
    QList<HealthFinding> kept;
    std::optional<HealthFinding> merged;
    double mergedMax = 0;
    double mergedLost = 0;
    for (const HealthFinding &finding : findings) {
        // Drops findings of uncounted checks, whose maxPoints is 0. Written as a negation, the
        // test drops a NaN as well.
        if (!(finding.maxPoints > 0))
            continue;
        if (finding.metric.kind() != HealthMetric::Kind::missingTag) {
            kept.append(finding);
            continue;
        }
        // Keeps the category finding that lost the most, the earlier one on a tie. The sums stay
        // in separate variables until the loop ends, because this comparison needs the single
        // finding's own lostPoints.
        if (!merged || finding.lostPoints > merged->lostPoints)
            merged = finding;
        mergedMax += finding.maxPoints;
        mergedLost += finding.lostPoints;
    }
    // Category losses of 1, 3 and 2 give one finding that carries the second one's details and 6
    // lost points. If there are untagged tracks, its metric, tracks, severity and action are
    // replaced to describe those, but the summed points stay.
    if (merged) {
        merged->maxPoints = mergedMax;
        merged->lostPoints = mergedLost;
        if (!untaggedTrackIDs.isEmpty()) {
            const qint64 count = untaggedTrackIDs.size();
            const double share = trackCount < 1 ? 0 : double(count) / double(trackCount);
            merged->metric = HealthMetric::untagged();
            merged->affectedCount = count;
            merged->applicableCount = trackCount;
            merged->affectedTrackIDs = untaggedTrackIDs;
            merged->severity = severity(merged->pillar, share);
            merged->action = HealthAction::deckFilter(FilterCriterion::untagged());
        }
        kept.append(*merged);
    }
    // Sorting has to follow the merge, since the summed points can lift the tag finding above
    // others, and it has to precede the cut to three.
    sortRecommendations(kept);
    if (kept.size() > 3)
        kept.resize(3);
    return kept;
}

HealthReport report(const QList<Track> &tracks, const QList<TagCategory> &categories,
                    const QList<RBPlaylist> &playlists, const QSet<QString> &pendingPlaylistTrackIDs,
                    const Options &options)
{
    // 1. Playlist members, pending additions included.
    QSet<QString> members = playlistTrackIDs(playlists);
    members.unite(pendingPlaylistTrackIDs);

    // 2. Categories that hold a tag, in their order; a tag listed twice belongs to the later one.
    QList<TagCategory> scoring;
    // With My Tags off this list stays empty, so the pass fills no category lists and no tag check
    // is added later.
    if (options.includeMyTags) {
        for (const TagCategory &category : categories) {
            if (!category.tags.isEmpty())
                scoring.append(category);
        }
        sortCategories(scoring);
    }
    // Maps a tag ID to its category's position in scoring, so it must be filled after the sort;
    // reordering scoring later would make the positions wrong.
    QHash<QString, qsizetype> tagIndex;
    for (qsizetype i = 0; i < scoring.size(); ++i) {
        for (const TagDef &tag : scoring[i].tags)
            tagIndex.insert(tag.id, i);
    }

    // 3. One pass over the tracks. The pass notes positions, four bytes a
    // track where a list of IDs takes 24 and grows by copying: the lists are
    // made once at their size after the pass.
    using Positions = std::vector<qint32>;
    qint64 scored = 0;
    qint64 local = 0;
    std::array<Positions, kFieldCount> fieldLists;
    std::vector<Positions> categoryLists(std::size_t(scoring.size()));
    Positions artistInTitle;
    Positions untagged;
    Positions noTagsDefined;
    GenreTable genres;
    DuplicateCandidates candidates;
    std::vector<char> hasTagOf(std::size_t(scoring.size()));
    const QList<MissingField> &fields = allMissingFields();

    for (qsizetype position = 0; position < tracks.size(); ++position) {
        const Track &track = tracks[position];
        // Counts excluded tracks too, because the position is used later to index the full track
        // list.
        const auto p = qint32(position);
        if (isExcluded(track, options))
            continue;
        ++scored;
        // The file check divides by this count instead of scored: 40 affected tracks in a library
        // of 1000 with 200 streaming give a share of 40 / 800, or 0.05.
        if (!track.isStreaming())
            ++local;
        // Without a usable category each scored track is affected, so the check has share 1 and
        // loses its full weight.
        if (options.includeMyTags && scoring.isEmpty())
            noTagsDefined.push_back(p);
        for (const MissingField field : fields) {
            if (isMissing(field, track, members))
                fieldLists[std::size_t(field)].push_back(p);
        }
        if (track.hasArtistInTitle())
            artistInTitle.push_back(p);
        // Looks at the raw tag list. A track whose tags belong to no scoring category is not
        // untagged, yet it still lands in each category's list below.
        if (track.tagIDs.isEmpty())
            untagged.push_back(p);
        // The flags are reused between tracks; without this reset a track would inherit the
        // categories of the one before.
        std::fill(hasTagOf.begin(), hasTagOf.end(), 0);
        for (const QString &tagID : track.tagIDs) {
            const auto it = tagIndex.constFind(tagID);
            if (it != tagIndex.cend())
                hasTagOf[std::size_t(*it)] = 1;
        }
        for (qsizetype i = 0; i < scoring.size(); ++i) {
            if (!hasTagOf[std::size_t(i)])
                categoryLists[std::size_t(i)].push_back(p);
        }
        if (hasText(track.genre))
            genres[*track.genre].append(track.id);
        addDuplicateCandidate(track, candidates);
    }

    // 4.
    if (scored == 0)
        return emptyReport();

    // 5. Groups and coverage.
    HealthReport report;
    report.duplicateGroups = duplicateGroups(options.durationTolerance, candidates);
    // The candidates and the genre table are not read again once their groups exist, so both are
    // emptied before the ID lists are built.
    candidates = {};
    GenreVariants variants = genreVariantGroups(genres);
    genres = {};
    const auto ids = [&tracks](const Positions &positions) {
        QList<QString> list;
        list.reserve(qsizetype(positions.size()));
        for (const qint32 p : positions)
            list.append(tracks[p].id);
        return list;
    };
    report.genreVariantGroups = variants.groups;
    report.energyCoverage = coverage(scored, fieldLists[std::size_t(MissingField::energy)].size());
    // Reaching the threshold is enough: at the default 0.2, 20 of 100 tracks with energy make the
    // check count.
    report.energyScored = report.energyCoverage >= options.energyThreshold;
    report.colorCoverage = coverage(scored, fieldLists[std::size_t(MissingField::color)].size());
    report.colorScored = report.colorCoverage >= options.colorThreshold;

    // 6. The checks; 7. their weights.
    QList<Check> checks;
    for (const MissingField field : fields) {
        bool counted = true;
        if (field == MissingField::energy)
            counted = report.energyScored;
        else if (field == MissingField::color)
            counted = report.colorScored;
        const FieldCheck &fc = kFieldChecks[std::size_t(field)];
        checks.append({HealthMetric::missing(field), fc.pillar, fc.weight, ids(fieldLists[std::size_t(field)]),
                       field == MissingField::file ? local : scored, counted, fieldAction(field)});
    }
    checks.append({HealthMetric::artistInTitle(), HealthPillar::foundation, kArtistInTitleWeight, ids(artistInTitle),
                   scored, true, HealthAction::deckFilter(FilterCriterion::artistInTitle())});
    // Whole groups are affected, so three copies of a track add three IDs. The genre check
    // differs: it leaves out the tracks of each group's first spelling.
    QList<QString> duplicateIDs;
    for (const QList<QString> &group : report.duplicateGroups)
        duplicateIDs.append(group);
    checks.append({HealthMetric::duplicates(), HealthPillar::foundation, kDuplicatesWeight, duplicateIDs, scored, true,
                   HealthAction::deckFilter(FilterCriterion::duplicates())});
    checks.append({HealthMetric::genreVariants(), HealthPillar::organization, kGenreVariantsWeight,
                   variants.affectedTrackIDs, scored, true, HealthAction::hint(HealthHint::unifyGenres)});
    // Without My Tags their weight of 30 leaves the organization total and the other checks gain.
    // With energy not counted, genre rises from 20 / 95 to 20 / 65 of the pillar.
    if (options.includeMyTags) {
        if (scoring.isEmpty()) {
            checks.append({HealthMetric::noTagsDefined(), HealthPillar::organization, kMyTagsWeight, ids(noTagsDefined),
                           scored, true, HealthAction::openTagManager()});
        } else {
            // Four categories weigh 7.5 each, so the number of categories does not change the
            // pillar's total.
            const double each = kMyTagsWeight / double(scoring.size());
            for (qsizetype i = 0; i < scoring.size(); ++i) {
                const TagCategory &category = scoring[i];
                checks.append({HealthMetric::missingTag(category.id, category.name), HealthPillar::organization, each,
                               ids(categoryLists[std::size_t(i)]), scored, true,
                               HealthAction::deckFilter(FilterCriterion::missingTagIn(category.id, category.name))});
            }
        }
    }

    std::array<PillarTally, 3> tallies;
    // A loop of its own, because the points below need each pillar's final total. Zeroing
    // uncounted weights first spreads their part over the pillar's counted checks.
    for (Check &check : checks) {
        if (!check.counted)
            check.weight = 0;
        tallies[std::size_t(check.pillar)].totalWeight += check.weight;
    }

    // 8. Points, severity and findings.
    for (const Check &check : checks) {
        PillarTally &tally = tallies[std::size_t(check.pillar)];
        const qint64 affected = check.affected.size();
        // The applicable count is 0 for the file check when all scored tracks are streaming; the
        // share is then 0 instead of a division by zero.
        const double share = check.applicable < 1 ? 0 : double(affected) / double(check.applicable);
        // For artist, 15 of 95 in foundation is about 0.158, so maxPoints is about 7.9; a quarter
        // of the tracks affected loses about 2 points.
        const double fraction = tally.totalWeight > 0 ? check.weight / tally.totalWeight : 0;
        const double maxPoints = fraction * weight(check.pillar) * 100;
        const double lostPoints = share * maxPoints;
        if (check.counted) {
            tally.lostFraction += share * fraction;
            ++tally.counted;
            if (affected == 0)
                ++tally.passed;
        }
        // An uncounted check is reported as well, with severity optional and no points.
        if (affected > 0) {
            report.findings.append({check.metric, check.pillar, affected, check.applicable, check.affected,
                                    check.counted ? severity(check.pillar, share) : HealthSeverity::optional,
                                    check.action, maxPoints, lostPoints});
        }
    }
    // Must come before topRecommendations, which expects this order and lets the earlier category
    // finding win a tie.
    sortFindings(report.findings);

    // 9. Pillar scores; 10. score and level.
    double total = 0;
    for (const HealthPillar pillar : allHealthPillars()) {
        const PillarTally &tally = tallies[std::size_t(pillar)];
        // A pillar without counted checks gets full marks. The floor at 0 catches a loss sum that
        // rounding pushes slightly above 1.
        const double score = tally.counted == 0 ? 1 : std::max(0.0, 1 - tally.lostFraction);
        report.pillars.append({pillar, score, tally.passed, tally.counted});
        // Pillar scores of 0.9, 0.6 and 0.4 add 0.45, 0.21 and 0.06, a total of 0.72: score 72,
        // level advanced.
        total += score * weight(pillar);
    }
    report.trackCount = scored;
    report.score = roundedScore(total);
    // Uses the rounded score, so a total of 0.796 becomes 80 and reaches pro.
    report.level = healthLevel(report.score);

    // 11. Recommendations; 12. the rest.
    report.topRecommendations = topRecommendations(report.findings, ids(untagged), scored);
    report.untaggedCount = qint64(untagged.size());
    report.myTagsIncluded = options.includeMyTags;
    return report;
}

HealthReport report(const Snapshot &snapshot, const std::function<Track(const Track &)> &transform,
                    const QSet<QString> &pendingPlaylistTrackIDs, const Options &options)
{
    // An empty std::function throws when called, so this case passes the snapshot's lists straight
    // on.
    if (!transform)
        return report(snapshot.tracks, snapshot.categories, snapshot.playlists, pendingPlaylistTrackIDs, options);
    // The transform runs before any exclusion test, so a track is judged by its transformed
    // location and ID. The order is kept, and with it the track order of the ID lists in the
    // report.
    QList<Track> tracks;
    tracks.reserve(snapshot.tracks.size());
    for (const Track &track : snapshot.tracks)
        tracks.append(transform(track));
    return report(tracks, snapshot.categories, snapshot.playlists, pendingPlaylistTrackIDs, options);
}

} // namespace LibraryHealth
