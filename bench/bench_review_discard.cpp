// Where a user waits on the review tab with 2,000 pending changes on a
// library of 100,000 tracks: the discard of one track's 19 rows (budget
// 16 ms beside one rewrite of the Change List, measured on its own).
#include "AppDefaults.h"
#include "AppState.h"
#include "BenchAppState.h"
#include "JournalStore.h"
#include "ChangeListFolder.h"
#include "review/ReviewController.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int trackCount = 100000;
constexpr int pendingCount = 2000;
constexpr int groupRows = 19;

// The main model and the review tab's controller over the data folder, no window.
struct DiscardRig {
    ChangeListFolder folder{trackCount, pendingCount, groupRows};
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppState> state;
    std::unique_ptr<ReviewController> controller;

    DiscardRig()
    {
        state = loadBenchAppState(folder.folder(), folder.dataFolder(), defaults);
        controller = std::make_unique<ReviewController>(state.get());
        rebuilt();
    }

    void rebuilt()
    {
        QEventLoop loop;
        QObject::connect(controller.get(), &ReviewController::listChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        controller->scheduleRebuild();
        loop.exec();
    }

    // The group back on the list, as new entries.
    void refill()
    {
        for (const JournalEntry &e : folder.freshGroup())
            state->journal()->append(e);
        rebuilt();
    }
};

// The confirm of "Discard All 19 Changes": everything the main thread does,
// the rewrite included.
void BM_DiscardGroup(benchmark::State &bench)
{
    DiscardRig rig;
    const QString trackID = rig.folder.library().tracks.first().id;
    for (auto _ : bench) {
        bench.PauseTiming();
        rig.controller->discardTrack(trackID);
        if (!rig.controller->hasDiscardGroupCandidate()) {
            bench.SkipWithError("no group to discard");
            break;
        }
        bench.ResumeTiming();
        rig.controller->confirmDiscardGroup();
        bench.PauseTiming();
        rig.refill();
        bench.ResumeTiming();
    }
    bench.counters["entries"] = double(rig.state->journal()->entries().size());
}
BENCHMARK(BM_DiscardGroup)->Unit(benchmark::kMillisecond)->Iterations(20);

// One rewrite of the same Change List, for the budget beside it.
void BM_OneRewrite(benchmark::State &bench)
{
    DiscardRig rig;
    for (auto _ : bench) {
        bench.PauseTiming();
        JournalEntry extra = rig.folder.freshGroup().constFirst();
        extra.op = JournalOp::setRating;
        rig.state->journal()->append(extra);
        bench.ResumeTiming();
        rig.state->journal()->remove({extra.id});
    }
}
BENCHMARK(BM_OneRewrite)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
