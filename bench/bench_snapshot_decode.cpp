// Decoding the working copy at start-up and after every apply: our decoder
// against Qt's JSON parser alone on the same bytes, plus the memory the
// decoded copy keeps.
#include "SyntheticLibrary.h"
#include "model/Snapshot.h"

#include <QHash>
#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <chrono>
#include <limits>
#include <malloc.h>

namespace {

const QByteArray &workingCopy(int tracks)
{
    static QHash<int, QByteArray> cache;
    auto it = cache.find(tracks);
    if (it == cache.end())
        it = cache.insert(tracks, SyntheticLibrary::workingCopyJson(tracks));
    return *it;
}

size_t heapInUse()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd; // small blocks and mmapped ones
}

void BM_SnapshotDecode(benchmark::State &state)
{
    const QByteArray &json = workingCopy(int(state.range(0)));
    for (auto _ : state) {
        auto snapshot = Snapshot::decode(json);
        if (!snapshot) {
            state.SkipWithError(qPrintable(snapshot.error().text()));
            return;
        }
        benchmark::DoNotOptimize(snapshot->tracks.size());
        // Freeing is not decoding: keep it out of the time, as for Qt's document below.
        state.PauseTiming();
        snapshot = Decoded<Snapshot>();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * json.size());

    // What the decoded copy keeps, against the size of its file.
    const size_t before = heapInUse();
    const auto kept = Snapshot::decode(json);
    const size_t after = heapInUse();
    benchmark::DoNotOptimize(kept.has_value());
    state.counters["fileMB"] = json.size() / 1e6;
    state.counters["keptMB"] = double(after - before) / 1e6;
    state.counters["keptPerFileByte"] = double(after - before) / double(json.size());
}

void BM_QJsonDocumentFromJson(benchmark::State &state)
{
    const QByteArray &json = workingCopy(int(state.range(0)));
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(json);
        benchmark::DoNotOptimize(document.isObject());
        state.PauseTiming();
        document = QJsonDocument();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * json.size());
}

// The Qt path through the same records, for comparison.
void BM_SnapshotViaQtJson(benchmark::State &state)
{
    const QByteArray &json = workingCopy(int(state.range(0)));
    for (auto _ : state) {
        auto snapshot = Snapshot::fromJson(QJsonDocument::fromJson(json).object());
        benchmark::DoNotOptimize(snapshot.has_value());
        state.PauseTiming();
        snapshot = Decoded<Snapshot>();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * json.size());
}

// Both parsers in turn on the same bytes within each iteration, so a change
// of the machine's load falls on both. The ratio is of each one's best run
// (Qt's over ours): the run least disturbed by other work on the machine.
void BM_DecodeAgainstQJsonDocument(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::duration<double, std::milli>;
    const QByteArray &json = workingCopy(int(state.range(0)));
    double ours = std::numeric_limits<double>::max();
    double qt = std::numeric_limits<double>::max();
    for (auto _ : state) {
        const auto start = Clock::now();
        auto snapshot = Snapshot::decode(json);
        const auto decoded = Clock::now();
        if (!snapshot) {
            state.SkipWithError(qPrintable(snapshot.error().text()));
            return;
        }
        benchmark::DoNotOptimize(snapshot->tracks.size());
        snapshot = Decoded<Snapshot>();
        const auto parseStart = Clock::now();
        QJsonDocument document = QJsonDocument::fromJson(json);
        const auto parsed = Clock::now();
        benchmark::DoNotOptimize(document.isObject());
        document = QJsonDocument();
        ours = std::min(ours, Ms(decoded - start).count());
        qt = std::min(qt, Ms(parsed - parseStart).count());
        state.SetIterationTime(std::chrono::duration<double>((decoded - start) + (parsed - parseStart)).count());
    }
    state.counters["decodeBestMs"] = ours;
    state.counters["qjsonBestMs"] = qt;
    state.counters["ratio"] = qt / ours;
}

} // namespace

// Repeated, each for a few seconds, so one slow run under load does not make the figure.
BENCHMARK(BM_SnapshotDecode)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_QJsonDocumentFromJson)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_SnapshotViaQtJson)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAgainstQJsonDocument)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(8)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
