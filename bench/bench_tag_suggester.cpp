// The My Tag suggester trains on a background task after every load and every
// larger tag edit; prediction runs on the main thread each time a card shows.
#include "SyntheticLibrary.h"
#include "model/Snapshot.h"
#include "mytag/TagSuggester.h"

#include <benchmark/benchmark.h>

namespace {

const Snapshot &library(int tracks)
{
    static QHash<int, Snapshot> cache;
    auto it = cache.find(tracks);
    if (it == cache.end()) {
        auto decoded = Snapshot::decode(SyntheticLibrary::workingCopyJson(tracks));
        if (!decoded)
            qFatal("synthetic library does not decode: %s", qPrintable(decoded.error().text()));
        it = cache.insert(tracks, *decoded);
    }
    return *it;
}

void BM_TrainTagSuggester(benchmark::State &state)
{
    const Snapshot &snapshot = library(int(state.range(0)));
    TagSuggester suggester;
    for (auto _ : state) {
        suggester = TagSuggester::train(snapshot.tracks, snapshot.categories, snapshot.playlists);
        benchmark::DoNotOptimize(suggester.models.constData());
    }
    state.counters["models"] = double(suggester.models.size());
    state.counters["features"] = double(suggester.featureNames.size());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One suggestion query per track of the library's first thousand.
void BM_SuggestTags(benchmark::State &state)
{
    const Snapshot &snapshot = library(int(state.range(0)));
    const TagSuggester suggester = TagSuggester::train(snapshot.tracks, snapshot.categories, snapshot.playlists);
    const QList<Track> queries = snapshot.tracks.mid(0, 1000);
    for (auto _ : state) {
        for (const Track &track : queries)
            benchmark::DoNotOptimize(suggester.suggestions(track).size());
    }
    state.SetItemsProcessed(state.iterations() * queries.size());
}

} // namespace

BENCHMARK(BM_TrainTagSuggester)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SuggestTags)->Arg(100'000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
