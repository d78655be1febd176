// The setup assistant's style proposal: the genre histogram of the working
// copy and the proposal made from it. Both run on the main thread when the
// assistant opens, so together they must fit in one frame (16 ms) at
// 100,000 tracks.
#include "SyntheticLibrary.h"
#include "model/Snapshot.h"
#include "onboarding/HeuristicStyleTagProposer.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace {

// The generated library with the spelling sprawl of a real one: the same
// genre in other cases, with and without a mix note or a second genre, and a
// long tail of one-off genres.
const Snapshot &library(int tracks)
{
    static QHash<int, Snapshot> cache;
    auto it = cache.find(tracks);
    if (it != cache.end())
        return *it;
    Snapshot snapshot = Snapshot::decode(SyntheticLibrary::workingCopyJson(tracks)).value();
    // The decoder keeps one copy of each distinct text; so does this.
    QHash<QString, QString> shared;
    for (qsizetype i = 0; i < snapshot.tracks.size(); ++i) {
        Track &track = snapshot.tracks[i];
        if (!track.genre)
            continue;
        switch (i % 7) {
        case 1:
            track.genre = track.genre->toLower();
            break;
        case 2:
            track.genre = *track.genre + QStringLiteral(" (Original Mix)");
            break;
        case 3:
            track.genre = *track.genre + QStringLiteral(", Deep House");
            break;
        case 4:
            track.genre = QStringLiteral("Obscure Genre %1").arg(i % 1500);
            break;
        case 5:
            track.genre = *track.genre + QLatin1Char(' ');
            break;
        default:
            break;
        }
        auto kept = shared.constFind(*track.genre);
        if (kept == shared.cend())
            kept = shared.insert(*track.genre, *track.genre);
        track.genre = *kept;
    }
    return *cache.insert(tracks, std::move(snapshot));
}

void BM_GenreHistogram(benchmark::State &state)
{
    const Snapshot &snapshot = library(int(state.range(0)));
    qsizetype spellings = 0;
    for (auto _ : state) {
        const QList<GenreCount> histogram = HeuristicStyleTagProposer::histogram(snapshot.tracks);
        spellings = histogram.size();
        benchmark::DoNotOptimize(spellings);
    }
    state.counters["spellings"] = double(spellings);
    state.SetItemsProcessed(int64_t(state.iterations()) * snapshot.tracks.size());
}

void BM_StyleProposal(benchmark::State &state)
{
    const Snapshot &snapshot = library(int(state.range(0)));
    const QList<GenreCount> histogram = HeuristicStyleTagProposer::histogram(snapshot.tracks);
    qsizetype styles = 0;
    for (auto _ : state) {
        const StyleTagProposal proposal = HeuristicStyleTagProposer().propose(histogram);
        styles = proposal.styles.size();
        benchmark::DoNotOptimize(styles);
    }
    state.counters["styles"] = double(styles);
}

// What the application does when the assistant opens without a cached proposal.
void BM_HistogramAndProposal(benchmark::State &state)
{
    const Snapshot &snapshot = library(int(state.range(0)));
    for (auto _ : state) {
        const StyleTagProposal proposal =
            HeuristicStyleTagProposer().propose(HeuristicStyleTagProposer::histogram(snapshot.tracks));
        benchmark::DoNotOptimize(proposal.styles.size());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * snapshot.tracks.size());
}

} // namespace

BENCHMARK(BM_GenreHistogram)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleProposal)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramAndProposal)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
