// Queue orders over a large library: the deck re-sorts every remaining track
// on the main thread at each rebuild.
#include "model/QueueSort.h"
#include "model/Track.h"

#include <QCollator>
#include <QDate>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {

QList<Track> library(int count)
{
    static const char *const words[] = {"Night", "Drive", "Über", "Echo", "Sunrise", "Bass", "Café", "Deep",
                                        "Ritual", "Velvet", "Groove", "Mirage", "Pulse", "Ölfarbe", "Tide"};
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
        std::stable_sort(copy.begin(), copy.end(), [&](const Track &a, const Track &b) {
            return collator.compare(a.title, b.title) < 0;
        });
        benchmark::DoNotOptimize(copy.constData());
    }
}

} // namespace

BENCHMARK(BM_SortQueue)
    ->ArgsProduct({{0, 1, 2, 3}, {50000, 100000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueueOrder)->ArgsProduct({{0, 1, 2, 3}, {100000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TitlesPerComparison)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
