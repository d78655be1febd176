// The deck's work on the main thread for one swipe: a Keep through the main
// model with the card model's update, and the empty deck's hidden-file count
// after a new working copy. Both must fit in one frame (16 ms) on one core
// with 100,000 tracks and 5,000 pending entries.
#include "AppDefaults.h"
#include "AppState.h"
#include "deck/DeckQueue.h"
#include "JournalStore.h"
#include "BenchAppState.h"
#include "EmptyDeck.h"
#include "Snapshot.h"
#include "SwipeDeckController.h"
#include "SyntheticLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The count of pending entries divides the track count, so the stride between rated tracks is a
// whole 20.
constexpr int trackCount = 100000;
constexpr int pendingCount = 5000;

const Snapshot &library()
{
    // Decoded once, on the first call, and shared from then on. The dereference needs the decode
    // to have succeeded.
    static const Snapshot snapshot = *Snapshot::decode(SyntheticLibrary::workingCopyJson(trackCount));
    return snapshot;
}

// Member order matters: destruction runs upwards, so the controller goes before the state it
// points to, and the folder goes last.
struct DeckRig {
    QTemporaryDir dir;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppState> state;
    std::unique_ptr<SwipeDeckController> deck;

    DeckRig()
    {
        const QString data = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        QFile snapshot(data + QStringLiteral("/snapshot.json"));
        snapshot.open(QIODevice::WriteOnly);
        snapshot.write(SyntheticLibrary::workingCopyJson(trackCount));
        // Closing flushes the buffered bytes; the QFile itself lives until the constructor ends,
        // after the load below.
        snapshot.close();
        // Pending ratings on 5,000 tracks, as after a long session.
        QFile journal(data + QStringLiteral("/journal.jsonl"));
        journal.open(QIODevice::WriteOnly);
        for (int i = 0; i < pendingCount; ++i) {
            JournalEntry e;
            e.id = QUuid::createUuid();
            e.ts = QStringLiteral("2026-03-01T09:00:00Z");
            // Entry 0 rates track 0, entry 1 track 20 and entry 4,999 track 99,980, so no index
            // repeats or runs past the end.
            e.trackID = library().tracks[i * (trackCount / pendingCount)].id;
            e.op = JournalOp::setRating;
            e.value = QStringLiteral("4");
            // Compact JSON holds no line breaks, so each entry takes exactly one line.
            journal.write(QJsonDocument(e.toJson()).toJson(QJsonDocument::Compact) + '\n');
        }
        journal.close();
        state = loadBenchAppState(dir.path(), data, defaults);
        state->deckQueue()->rebuildQueue();
        deck = std::make_unique<SwipeDeckController>();
        deck->setAppState(state.get());
    }
};

void BM_KeepThroughAppState(benchmark::State &bench)
{
    // Built before the loop, so writing and loading the files stay untimed. Each run of this
    // function starts from a fresh rig.
    DeckRig rig;
    for (auto _ : bench) {
        // Taken before the Keep, because the exit and commit calls need the id of the card being
        // swiped. The queue must not be empty here.
        const QString top = rig.state->deckQueue()->deckIDs().first();
        rig.deck->issueKeep();
        rig.deck->markExitStarted(top);
        rig.deck->commitSwipe(top, SwipeDirection::advance());
        benchmark::DoNotOptimize(rig.deck->cards()->rowCount());
    }
    bench.counters["pending"] = double(rig.state->journal()->entries().size());
}

void BM_HiddenFileCount(benchmark::State &bench)
{
    // Fetched outside the loop, so a first-call decode is not timed.
    const QList<Track> &tracks = library().tracks;
    for (auto _ : bench)
        benchmark::DoNotOptimize(EmptyDeck::hiddenMissingFileCount(tracks, false));
}

} // namespace

BENCHMARK(BM_KeepThroughAppState)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiddenFileCount)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // Outlives the rigs, which are local to their benchmark runs.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
