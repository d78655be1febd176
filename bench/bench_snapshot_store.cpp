// Loading a large working copy through SnapshotStore end to end: read, decode
// off the main thread, index, swap in on the main thread.
#include "SnapshotStore.h"
#include "SyntheticLibrary.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

// Resident memory of this process in bytes; "VmRSS" now, "VmHWM" the peak.
qint64 procStatus(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

void waitUntilLoaded(SnapshotStore &store)
{
    QEventLoop loop;
    QObject::connect(&store, &SnapshotStore::loadFinished, &loop, &QEventLoop::quit);
    store.load();
    if (store.isLoading())
        loop.exec();
}

struct Library {
    QTemporaryDir dir;
    QString path;
    qint64 bytes = 0;

    explicit Library(int tracks)
    {
        path = dir.filePath(QStringLiteral("snapshot.json"));
        const QByteArray json = SyntheticLibrary::workingCopyJson(tracks);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(json);
        bytes = json.size();
    }
};

void BM_LoadWorkingCopy(benchmark::State &state)
{
    const int tracks = static_cast<int>(state.range(0));
    Library library(tracks);

    // Memory held by the loaded records: resident size with the store loaded
    // minus before, after giving freed pages back.
    malloc_trim(0);
    const qint64 before = procStatus("VmRSS:");
    qint64 held = 0;
    {
        SnapshotStore store(library.path);
        waitUntilLoaded(store);
        if (store.trackCount() != tracks)
            state.SkipWithError("working copy did not load");
        malloc_trim(0);
        held = procStatus("VmRSS:") - before;
    }

    for (auto _ : state) {
        SnapshotStore store(library.path);
        waitUntilLoaded(store);
        benchmark::DoNotOptimize(store.tracksByID().size());
    }

    state.counters["file_MB"] = double(library.bytes) / 1e6;
    state.counters["records_MB"] = double(held) / 1e6;
    state.counters["records_per_file"] = double(held) / double(library.bytes);
    state.counters["peak_RSS_MB"] = double(procStatus("VmHWM:")) / 1e6;
    state.counters["tracks_per_s"] = benchmark::Counter(double(tracks), benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_LoadWorkingCopy)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("com.tavrin.mac.*.info=false"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
