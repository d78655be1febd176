// Queue orders over a large library. The plain sorts below are what a
// rebuild cost when it sorted every remaining track; the deck now makes each
// order once per working copy (BM_MakeOrder, on a worker thread for large
// libraries) and a rebuild walks it (BM_WalkOrder).
#include "model/QueueSort.h"
#include "model/Track.h"
#include "QueueIndex.h"
#include "QueueOrders.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {

QList<Track> library(int count)
{
    static const char *const words[] = {"Night",  "Drive",  "Über",   "Echo",   "Sunrise", "Bass",    "Café", "Deep",
                                        "Ritual", "Velvet", "Groove", "Mirage", "Pulse",   "Ölfarbe", "Tide"};
    std::mt19937 random(42);
    std::uniform_int_distribution<int> word(0, std::size(words) - 1);
    std::uniform_int_distribution<int> day(0, 3650);
    std::uniform_real_distribution<double> tempo(70, 180);

    QList<Track> tracks;
    tracks.reserve(count);
    for (int i = 0; i < count; ++i) {
        Track track;
        track.id = QString::number(100000 + i);
        track.title = QStringLiteral("%1 %2 %3 (Mix %4)")
                          .arg(QString::fromUtf8(words[word(random)]), QString::fromUtf8(words[word(random)]))
                          .arg(i % 97)
                          .arg(i % 13);
        if (i % 20 != 0)
            track.dateAdded = QDate(2015, 1, 1).addDays(day(random)).toString(Qt::ISODate);
        track.bpm = i % 50 == 0 ? 0 : tempo(random);
        tracks.append(track);
    }
    return tracks;
}

void BM_SortQueue(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<Track> tracks = library(static_cast<int>(state.range(1)));
    const auto sort = static_cast<QueueSort>(state.range(0));
    for (auto _ : state) {
        QList<Track> copy = tracks;
        sortQueue(copy, sort);
        benchmark::DoNotOptimize(copy.constData());
    }
    state.SetLabel(rawValue(sort).toStdString());
}

// The order alone, without moving the track records.
void BM_QueueOrder(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<Track> tracks = library(static_cast<int>(state.range(1)));
    const auto sort = static_cast<QueueSort>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(queueOrder(tracks, sort));
    state.SetLabel(rawValue(sort).toStdString());
}

// The title order with one collation per comparison, for comparison with the sort keys above.
void BM_TitlesPerComparison(benchmark::State &state)
{
    const QList<Track> tracks = library(static_cast<int>(state.range(0)));
    QCollator collator(QLocale(QLocale::English, QLocale::UnitedStates));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    for (auto _ : state) {
        QList<Track> copy = tracks;
        std::stable_sort(copy.begin(), copy.end(),
                         [&](const Track &a, const Track &b) { return collator.compare(a.title, b.title) < 0; });
        benchmark::DoNotOptimize(copy.constData());
    }
}

// The one-time cost per working copy and order.
void BM_MakeOrder(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QList<Track> tracks = library(static_cast<int>(state.range(1)));
    const auto sort = static_cast<QueueSort>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(QueueOrders::make(tracks, {sort}).trackCount());
    state.SetLabel(rawValue(sort).toStdString());
}

// The queue in a ready order with 1,000 pending edits, a third of them new
// titles that the walk merges in.
void BM_WalkOrder(benchmark::State &state)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Snapshot snapshot;
    snapshot.tracks = library(static_cast<int>(state.range(1)));
    QHash<QString, const Track *> byID;
    for (const Track &t : std::as_const(snapshot.tracks))
        byID.insert(t.id, &t);
    QList<JournalEntry> entries;
    const qsizetype step = snapshot.tracks.size() / 1000;
    for (qsizetype i = 0; i < snapshot.tracks.size(); i += step) {
        JournalEntry e;
        e.id = QUuid::createUuid();
        e.trackID = snapshot.tracks[i].id;
        e.op = entries.size() % 3 == 0 ? JournalOp::setTitle : JournalOp::setRating;
        e.value = e.op == JournalOp::setTitle ? QStringLiteral("Retitled %1").arg(i) : QStringLiteral("3");
        entries.append(e);
    }
    const auto sort = static_cast<QueueSort>(state.range(0));
    QueueIndex index;
    index.reset(snapshot.tracks);
    index.ensureOrder(sort);
    QueueBuilder::Inputs in;
    in.snapshot = &snapshot;
    in.tracksByID = &byID;
    in.entries = &entries;
    const QList<quint8> traits = QueueBuilder::trackTraits(snapshot);
    in.traits = &traits;
    for (auto _ : state)
        benchmark::DoNotOptimize(index.buildQueue(in, sort).size());
    state.SetLabel(rawValue(sort).toStdString());
}

} // namespace

BENCHMARK(BM_SortQueue)->ArgsProduct({{0, 1, 2, 3}, {50000, 100000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueOrder)->ArgsProduct({{0, 1, 2, 3}, {100000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeOrder)->ArgsProduct({{0, 1, 2, 3}, {100000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkOrder)->ArgsProduct({{0, 1, 2, 3}, {100000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitlesPerComparison)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
