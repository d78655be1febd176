// The review list after one discard on a large Change List: the main thread
// only gathers the inputs and applies the new flat list to the model; the
// build (with the file re-check) runs on a worker.
#include "ReviewItemsModel.h"
#include "ReviewListWork.h"
#include "Snapshot.h"
#include "SyntheticLibrary.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    std::shared_ptr<const Snapshot> snapshot;
    QHash<QString, const Track *> tracksByID;
    QList<JournalEntry> entries; // 20,000: 1,000 removals, 200 library changes

    Fixture()
    {
        auto decoded = Snapshot::decode(SyntheticLibrary::workingCopyJson(100000));
        snapshot = std::make_shared<const Snapshot>(std::move(*decoded));
        for (const Track &t : snapshot->tracks)
            tracksByID.insert(t.id, &t);
        const auto &tracks = snapshot->tracks;
        int removals = 0, library = 0;
        for (int i = 0; i < 20000; ++i) {
            JournalEntry e;
            e.id = QUuid::createUuid();
            // Stamps over some weeks, every one its own second.
            e.ts = JournalEntry::timestamp(QDateTime(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC).addSecs(i * 97));
            if (library < 200 && i % 100 == 50) {
                e.op = JournalOp::renameTag;
                e.tagID = QStringLiteral("t%1").arg(library);
                e.prev = QStringLiteral("Old");
                e.value = QStringLiteral("New");
                ++library;
            } else {
                const Track &t = tracks.at((i * 7) % tracks.size());
                e.trackID = t.id;
                e.trackTitle = t.title;
                if (removals < 1000 && i % 20 == 0) {
                    e.op = JournalOp::removeTrack;
                    e.value = QStringLiteral("unwanted");
                    ++removals;
                } else {
                    e.op = i % 3 == 0 ? JournalOp::setGenre : JournalOp::setRating;
                    e.value = i % 3 == 0 ? QStringLiteral("House") : QStringLiteral("4");
                }
            }
            entries.append(e);
        }
    }

    ReviewBuildInputs inputs(const QList<JournalEntry> &list) const
    {
        ReviewBuildInputs in;
        in.entries = list;
        in.snapshot = snapshot;
        in.tracksByID = tracksByID;
        in.resolvedCategories = snapshot->categories;
        return in;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// What the main thread does per discard: take the inputs, then apply the
// worker's result to the list model as keyed row operations.
void BM_ReviewMainThreadPart(benchmark::State &state)
{
    Fixture &f = fixture();
    const QList<ReviewListItem> before = ReviewListWork::build(f.inputs(f.entries)).items;
    QList<JournalEntry> afterEntries = f.entries;
    afterEntries.removeAt(afterEntries.size() / 2);
    const QList<ReviewListItem> after = ReviewListWork::build(f.inputs(afterEntries)).items;
    ReviewItemsModel model;
    for (auto _ : state) {
        state.PauseTiming();
        model.update(before);
        state.ResumeTiming();
        ReviewBuildInputs inputs = f.inputs(afterEntries);
        benchmark::DoNotOptimize(inputs);
        model.update(after);
        benchmark::DoNotOptimize(model.count());
    }
}
BENCHMARK(BM_ReviewMainThreadPart)->Unit(benchmark::kMillisecond);

// The worker's part: summary, list with the file re-check, flat items.
void BM_ReviewOffThreadBuild(benchmark::State &state)
{
    Fixture &f = fixture();
    QList<JournalEntry> afterEntries = f.entries;
    afterEntries.removeAt(afterEntries.size() / 2);
    for (auto _ : state) {
        ReviewBuildResult result = ReviewListWork::build(f.inputs(afterEntries));
        benchmark::DoNotOptimize(result.items.size());
    }
}
BENCHMARK(BM_ReviewOffThreadBuild)->Unit(benchmark::kMillisecond);

// Its parts, to see where the time goes. The list: each card's lookup checks
// its file again on disk.
void BM_ReviewBuilderOnly(benchmark::State &state)
{
    Fixture &f = fixture();
    const ReviewBuildInputs inputs = f.inputs(f.entries);
    const ReviewListBuilder::TrackLookup lookup = [&inputs](const QString &id) {
        return ReviewListWork::checkedTrack(inputs, id);
    };
    for (auto _ : state) {
        ReviewListModel list = ReviewListBuilder::build(f.entries, lookup, {}, {}, {}, true, {});
        benchmark::DoNotOptimize(list.groups.size());
    }
}
BENCHMARK(BM_ReviewBuilderOnly)->Unit(benchmark::kMillisecond);

void BM_ReviewFlattenOnly(benchmark::State &state)
{
    Fixture &f = fixture();
    const ReviewListModel list = ReviewListWork::build(f.inputs(f.entries)).list;
    for (auto _ : state)
        benchmark::DoNotOptimize(ReviewListWork::flatten(list, true).size());
}
BENCHMARK(BM_ReviewFlattenOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
