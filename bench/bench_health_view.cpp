// The health panel's view model built from the report of a large library: a
// new report lands on the main thread while the panel is open, so building
// the rows must fit in a frame (16 ms) at 100,000 tracks. The library has
// what a real one has: tracks filed twice (duplicate groups) and genres
// spelt several ways (variant groups), so the report has findings to show.
#include "SyntheticLibrary.h"
#include "LibraryHealthViewModel.h"
#include "health/LibraryHealth.h"
#include "model/Snapshot.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace {

// About 3% of the tracks filed a second time (another ID, the title in other
// case or spacing, a length a second or two off), and one track in twenty
// with its genre in another spelling.
Snapshot untidyLibrary(int tracks)
{
    Snapshot snapshot = SyntheticLibrary::withDuplicates(tracks);
    for (qsizetype i = 0; i < snapshot.tracks.size(); i += 20) {
        Track &track = snapshot.tracks[i];
        if (track.genre)
            track.genre = i % 40 ? track.genre->toLower() : track.genre->toUpper() + QStringLiteral(" ");
    }
    return snapshot;
}

const HealthReport &reportOf(int tracks)
{
    static QHash<int, HealthReport> cache;
    auto it = cache.find(tracks);
    if (it != cache.end())
        return *it;
    return *cache.insert(tracks, LibraryHealth::report(untidyLibrary(tracks), {}, {}));
}

void countFindings(benchmark::State &state, const HealthReport &report)
{
    state.counters["findings"] = double(report.findings.size());
    state.counters["variantGroups"] = double(report.genreVariantGroups.size());
    state.counters["duplicateGroups"] = double(report.duplicateGroups.size());
}

// A fresh model per report: what the panel does when it opens.
void BM_HealthViewModelBuild(benchmark::State &state)
{
    const HealthReport &report = reportOf(int(state.range(0)));
    for (auto _ : state) {
        LibraryHealthViewModel model;
        model.setReport(report);
        benchmark::DoNotOptimize(model.topRecommendations()->count());
    }
    countFindings(state, report);
}

// An open panel taking a new report: the old one is compared and replaced.
void BM_HealthViewModelReplace(benchmark::State &state)
{
    const HealthReport &report = reportOf(int(state.range(0)));
    HealthReport other = report;
    other.score += 1;
    LibraryHealthViewModel model;
    bool flip = false;
    for (auto _ : state) {
        model.setReport(flip ? report : other);
        flip = !flip;
        benchmark::DoNotOptimize(model.score());
    }
    countFindings(state, report);
}

// Everything the main thread does when a worker's report lands with the
// panel open: the report stored (compared with the last), the deck's
// duplicate marks taken from its groups, the panel's rows replaced.
void BM_ReportLandsOnMainThread(benchmark::State &state)
{
    const HealthReport &report = reportOf(int(state.range(0)));
    HealthReport other = report;
    other.score += 1;
    std::optional<HealthReport> stored = other;
    LibraryHealthViewModel model;
    model.setReport(other);
    bool flip = false;
    for (auto _ : state) {
        const HealthReport &landed = flip ? other : report;
        flip = !flip;
        if (stored != landed)
            stored = landed;
        QSet<QString> duplicates;
        for (const QList<QString> &group : landed.duplicateGroups)
            for (const QString &id : group)
                duplicates.insert(id);
        model.setReport(landed);
        benchmark::DoNotOptimize(duplicates.size());
    }
    countFindings(state, report);
}

// The deck's duplicate look-up runs on the main thread only up to this many
// tracks (above, a worker finds them): it must fit in a frame there.
void BM_InlineDuplicateLookup(benchmark::State &state)
{
    static const Snapshot snapshot = untidyLibrary(int(state.range(0)));
    qsizetype found = 0;
    for (auto _ : state) {
        found = LibraryHealth::duplicateTrackIDs(snapshot.tracks, LibraryHealth::Options()).size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["duplicates"] = double(found);
}

} // namespace

BENCHMARK(BM_HealthViewModelBuild)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HealthViewModelReplace)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportLandsOnMainThread)->Arg(100000)->Unit(benchmark::kMillisecond);
// LibraryLookups::defaultInlineDuplicatesLimit
BENCHMARK(BM_InlineDuplicateLookup)->Arg(8000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
