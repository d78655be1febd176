// The diagnostics collection's pass on the main thread: reading every service
// into the value, with the Change List summary, on 100,000 tracks and 10,000
// pending entries from the computer and two devices. Must fit in one frame
// (16 ms) on one core. The report writer and the text follow for scale.
#include "AppDefaults.h"
#include "AppState.h"
#include "AppSettings.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "BenchAppState.h"
#include "FeedbackLimits.h"
#include "AppDiagnostics.h"
#include "FeedbackService.h"
#include "Snapshot.h"
#include "SyntheticLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int trackCount = 100000;
constexpr int pendingCount = 10000;

struct Rig {
    QTemporaryDir dir;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppState> state;

    Rig()
    {
        const QString data = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        const QByteArray json = SyntheticLibrary::workingCopyJson(trackCount);
        const Snapshot library = *Snapshot::decode(json);
        QFile snapshot(data + QStringLiteral("/snapshot.json"));
        snapshot.open(QIODevice::WriteOnly);
        snapshot.write(json);
        snapshot.close();
        QFile journal(data + QStringLiteral("/journal.jsonl"));
        journal.open(QIODevice::WriteOnly);
        const QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        for (int i = 0; i < pendingCount; ++i) {
            JournalEntry e;
            e.id = QUuid::createUuid();
            e.ts = JournalEntry::timestamp(start.addSecs(i));
            e.trackID = library.tracks[i * (trackCount / pendingCount)].id;
            e.op = i % 3 ? JournalOp::setRating : JournalOp::addTag;
            e.value = QStringLiteral("4");
            e.origin = i % 4 == 0   ? QStringLiteral("device:3fa9c2d1")
                       : i % 4 == 1 ? QStringLiteral("device:77aa0000")
                                    : QStringLiteral("mac");
            journal.write(QJsonDocument(e.toJson()).toJson(QJsonDocument::Compact) + '\n');
        }
        journal.close();
        state = loadBenchAppState(dir.path(), data, defaults);
        // Created before the timing, as on a second collection.
        (void)state->companionServer();
        (void)state->relayManager();
        (void)state->telemetry();
    }
};

Rig &rig()
{
    static Rig instance;
    return instance;
}

void BM_CollectInfo(benchmark::State &bench)
{
    AppState &state = *rig().state;
    const QString path = state.settings()->dbPath();
    for (auto _ : bench) {
        MacDiagnosticsInfo info = AppDiagnostics::collect(state.diagnosticsSources(), std::nullopt, path);
        benchmark::DoNotOptimize(info);
    }
    bench.counters["pending"] = double(state.journal()->entries().size());
    bench.counters["tracks"] = double(state.snapshotStore()->snapshot()->tracks.size());
}

void BM_ChangesSummary(benchmark::State &bench)
{
    const QList<JournalEntry> &entries = rig().state->journal()->entries();
    for (auto _ : bench)
        benchmark::DoNotOptimize(FeedbackService::changesSummary(entries));
}

void BM_ReportText(benchmark::State &bench)
{
    MacDiagnosticsInfo info = AppDiagnostics::collect(rig().state->diagnosticsSources(), std::nullopt, QString());
    for (int i = 0; i < 150; ++i)
        info.events << QStringLiteral("12-12 18:00:%1 deck.swipe dir=keep n=%2").arg(i % 60).arg(i);
    for (int i = 0; i < 200; ++i)
        info.logLines << QStringLiteral("18:00:01 I [library] refresh step %1 took %2 ms").arg(i).arg(i * 3);
    for (auto _ : bench)
        benchmark::DoNotOptimize(info.makeReport().plainText(FeedbackLimits::maxDiagnosticsBytes));
}

} // namespace

BENCHMARK(BM_CollectInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangesSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportText)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
