// Library health over a large library: the scoring run (in a background task
// after every load and edit) and the deck's duplicate look-up (on the main
// thread while there is no report). Both together should stay well under a
// second at 100,000 tracks and grow linearly.
#include "SyntheticLibrary.h"
#include "health/LibraryHealth.h"
#include "model/Snapshot.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace {

// The generated library with about 3% of its tracks filed a second time, as
// imports of the same file do: another ID, the title in other case or
// spacing, a length a second or two off.
const Snapshot &library(int tracks)
{
    static QHash<int, Snapshot> cache;
    auto it = cache.find(tracks);
    if (it != cache.end())
        return *it;
    Snapshot snapshot = SyntheticLibrary::withDuplicates(tracks);
    return *cache.insert(tracks, std::move(snapshot));
}

void BM_HealthReport(benchmark::State &state)
{
    const Snapshot &snapshot = library(int(state.range(0)));
    qsizetype groups = 0;
    for (auto _ : state) {
        const HealthReport report = LibraryHealth::report(snapshot, {}, {});
        groups = report.duplicateGroups.size();
        benchmark::DoNotOptimize(report.score);
    }
    state.counters["groups"] = double(groups);
    state.SetItemsProcessed(int64_t(state.iterations()) * snapshot.tracks.size());
}

void BM_DuplicateTrackIDs(benchmark::State &state)
{
    const Snapshot &snapshot = library(int(state.range(0)));
    qsizetype found = 0;
    for (auto _ : state) {
        const QSet<QString> ids = LibraryHealth::duplicateTrackIDs(snapshot.tracks);
        found = ids.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["duplicates"] = double(found);
    state.SetItemsProcessed(int64_t(state.iterations()) * snapshot.tracks.size());
}

void BM_ReportAndDuplicates(benchmark::State &state)
{
    const Snapshot &snapshot = library(int(state.range(0)));
    for (auto _ : state) {
        const HealthReport report = LibraryHealth::report(snapshot, {}, {});
        const QSet<QString> ids = LibraryHealth::duplicateTrackIDs(snapshot.tracks);
        benchmark::DoNotOptimize(report.score);
        benchmark::DoNotOptimize(ids.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * snapshot.tracks.size());
}

} // namespace

BENCHMARK(BM_HealthReport)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DuplicateTrackIDs)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportAndDuplicates)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
