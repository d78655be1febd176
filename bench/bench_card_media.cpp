// What a card costs before it can draw: its waveform from rekordbox's analysis
// files, cold (page cache warm) and cached, for one card and for the deck's
// five, and how the per-request cost holds up as the loader remembers more tracks.
#include "AnlzLoader.h"
#include "ArtworkLoader.h"
#include "LibraryFile.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <benchmark/benchmark.h>

namespace {

const QString kUSBANLZ = QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz/pyrekordbox");
const QString kDemoTrack1 = kUSBANLZ + QStringLiteral("/export/PIONEER/USBANLZ/P016/0000875E/ANLZ0000.DAT");

Track track(const QString &id, const std::optional<QString> &anlzDat)
{
    Track t;
    t.id = id;
    t.anlzDat = anlzDat;
    return t;
}

QStringList realMainFiles()
{
    QStringList out;
    QDirIterator it(kUSBANLZ, {QStringLiteral("ANLZ0000.DAT")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// One card's waveform read from disk into an empty loader.
void BM_ColdCard(benchmark::State &state)
{
    const Track t = track(QStringLiteral("1"), kDemoTrack1);
    for (auto _ : state) {
        WaveformCache cache;
        benchmark::DoNotOptimize(cache.waveform(t));
    }
}
BENCHMARK(BM_ColdCard)->Unit(benchmark::kMicrosecond);

// The same card answered from memory.
void BM_CachedCard(benchmark::State &state)
{
    const Track t = track(QStringLiteral("1"), kDemoTrack1);
    WaveformCache cache;
    (void)cache.waveform(t);
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.waveform(t));
}
BENCHMARK(BM_CachedCard)->Unit(benchmark::kMicrosecond);

// The deck's five cards asked of the shared loader at once, cold, as the
// deck does on the main thread: five futures, waited for together.
void BM_DeckOfFiveCold(benchmark::State &state)
{
    const QStringList files = realMainFiles();
    for (auto _ : state) {
        AnlzLoader loader;
        QList<QFuture<std::optional<AnlzWaveform>>> pending;
        for (int i = 0; i < 5; ++i)
            pending << loader.waveform(track(QString::number(i), files[i]));
        for (auto &f : pending)
            benchmark::DoNotOptimize(f.result());
    }
}
BENCHMARK(BM_DeckOfFiveCold)->Unit(benchmark::kMillisecond)->UseRealTime();

// Requests for distinct tracks once the loader already remembers `n` of them:
// half built from analysis files (kept in memory, so the reader's cost is
// measured and not the disk's), half without analysis data.
void BM_RequestAfterDistinctTracks(benchmark::State &state)
{
    const qsizetype n = state.range(0);
    QHash<QString, QByteArray> files;
    for (const char *ext : {"DAT", "2EX", "EXT"}) {
        const QString path = kDemoTrack1.chopped(3) + QLatin1String(ext);
        files.insert(path, *LibraryFile::read(path));
    }
    WaveformCache cache([&files](const QString &path) -> std::optional<QByteArray> {
        const auto it = files.constFind(path);
        return it == files.constEnd() ? std::nullopt : std::optional(*it);
    });
    QList<Track> tracks;
    for (qsizetype i = 0; i < n; ++i)
        tracks << track(QString::number(i), i % 2 ? std::nullopt : std::optional(kDemoTrack1));
    for (const Track &t : tracks)
        (void)cache.waveform(t);
    qsizetype next = n;
    for (auto _ : state) {
        // A new track, then one seen long ago (a remembered miss or evicted waveform).
        benchmark::DoNotOptimize(cache.waveform(track(QString::number(next++), std::optional(kDemoTrack1))));
        benchmark::DoNotOptimize(cache.waveform(tracks[(next * 7919) % n]));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_RequestAfterDistinctTracks)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A cover answered from the artwork loader's memory.
void BM_CachedArtwork(benchmark::State &state)
{
    ArtworkLoader loader({[](const QString &) { return std::optional<QByteArray>(QByteArray(200000, 'x')); },
                          [](const QString &) { return std::optional<QByteArray>(); }});
    Track t = track(QStringLiteral("a"), std::nullopt);
    t.artworkPath = QStringLiteral("/art/a.jpg");
    (void)loader.artworkData(t).result();
    for (auto _ : state)
        benchmark::DoNotOptimize(loader.artworkData(t).result());
}
BENCHMARK(BM_CachedArtwork)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
