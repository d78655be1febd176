// The health panel's view model built from the report of a large library: a
// new report lands on the main thread while the panel is open, so building
// the rows must fit in a frame (16 ms) at 100,000 tracks.
#include "SyntheticLibrary.h"
#include "LibraryHealthViewModel.h"
#include "health/LibraryHealth.h"
#include "model/Snapshot.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace {

const HealthReport &reportOf(int tracks)
{
    static QHash<int, HealthReport> cache;
    auto it = cache.find(tracks);
    if (it != cache.end())
        return *it;
    const Snapshot snapshot = Snapshot::decode(SyntheticLibrary::workingCopyJson(tracks)).value();
    return *cache.insert(tracks, LibraryHealth::report(snapshot, {}, {}));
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
    state.counters["findings"] = double(report.findings.size());
    state.counters["variantGroups"] = double(report.genreVariantGroups.size());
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
}

} // namespace

BENCHMARK(BM_HealthViewModelBuild)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HealthViewModelReplace)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
