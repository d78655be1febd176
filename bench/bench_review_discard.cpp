// Where a user waits on the review tab with 2,000 pending changes on a
// library of 100,000 tracks: the discard of one track's 19 rows (budget
// 16 ms beside one rewrite of the Change List, measured on its own).
#include "AppDefaults.h"
#include "AppState.h"
#include "BenchAppState.h"
#include "JournalStore.h"
#include "Snapshot.h"
#include "SyntheticLibrary.h"
#include "review/ReviewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

constexpr int trackCount = 100000;
constexpr int pendingCount = 2000;
constexpr int groupRows = 19;

const Snapshot &library()
{
    static const Snapshot snapshot = *Snapshot::decode(SyntheticLibrary::workingCopyJson(trackCount));
    return snapshot;
}

JournalEntry entry(const Track &track, JournalOp op, const QString &value, int second)
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.ts = JournalEntry::timestamp(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addSecs(second));
    e.trackID = track.id;
    e.trackTitle = track.title;
    e.op = op;
    e.value = value;
    return e;
}

// One track's 19 rows: one per editable field, ratings again and again.
QList<JournalEntry> groupOf(const Track &track, int firstSecond)
{
    QList<JournalEntry> rows;
    const QList<JournalOp> ops{JournalOp::setTitle, JournalOp::setArtist, JournalOp::setGenre, JournalOp::setRating};
    for (int i = 0; i < groupRows; ++i) {
        const JournalOp op = i < ops.size() ? ops.at(i) : JournalOp::setRating;
        rows << entry(track, op, QString::number(i % 5 + 1), firstSecond + i);
    }
    return rows;
}

// A data folder with the working copy and a Change List of 2,000 entries,
// 19 of them on the first track.
struct DataFolder {
    QTemporaryDir dir;
    QString data = dir.filePath(QStringLiteral("data"));
    QList<JournalEntry> group;

    DataFolder()
    {
        QDir().mkpath(data);
        QFile snapshot(data + QStringLiteral("/snapshot.json"));
        snapshot.open(QIODevice::WriteOnly);
        snapshot.write(SyntheticLibrary::workingCopyJson(trackCount));
        snapshot.close();
        const QList<Track> &tracks = library().tracks;
        group = groupOf(tracks.first(), 0);
        QList<JournalEntry> entries = group;
        for (int i = entries.size(); i < pendingCount; ++i)
            entries << entry(tracks.at(1 + i * 37 % (tracks.size() - 1)),
                             i % 3 == 0 ? JournalOp::setGenre : JournalOp::setRating,
                             i % 3 == 0 ? QStringLiteral("House") : QStringLiteral("4"), i);
        QFile journal(data + QStringLiteral("/journal.jsonl"));
        journal.open(QIODevice::WriteOnly);
        for (const JournalEntry &e : std::as_const(entries))
            journal.write(QJsonDocument(e.toJson()).toJson(QJsonDocument::Compact) + '\n');
        journal.close();
    }
};

// The main model and the review tab's controller over the data folder, no window.
struct DiscardRig {
    DataFolder folder;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppState> state;
    std::unique_ptr<ReviewController> controller;

    DiscardRig()
    {
        state = loadBenchAppState(folder.dir.path(), folder.data, defaults);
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
        for (const JournalEntry &e : groupOf(library().tracks.first(), pendingCount))
            state->journal()->append(e);
        rebuilt();
    }
};

// The confirm of "Discard All 19 Changes": everything the main thread does,
// the rewrite included.
void BM_DiscardGroup(benchmark::State &bench)
{
    DiscardRig rig;
    const QString trackID = library().tracks.first().id;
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
        const JournalEntry extra = entry(library().tracks.at(5), JournalOp::setRating, QStringLiteral("2"), 99999);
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
