// Rebuilding the deck's queue over a large library with live filters: it runs
// on the main thread after every filter change and should fit in one frame.
#include "AppDefaults.h"
#include "AppSettings.h"
#include "DeckQueue.h"
#include "DeckSources.h"
#include "LibraryLookups.h"
#include "LiveFilter.h"
#include "Snapshot.h"
#include "SyntheticLibrary.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class BenchSources final : public DeckSources
{
public:
    explicit BenchSources(Snapshot snapshot) : m_snapshot(std::move(snapshot))
    {
        for (const Track &t : m_snapshot.tracks)
            m_index.insert(t.id, &t);
        // A Change List with some pending edits, as during a working session.
        for (qsizetype i = 0; i < m_snapshot.tracks.size(); i += 100) {
            JournalEntry e;
            e.id = QUuid::createUuid();
            e.trackID = m_snapshot.tracks[i].id;
            e.op = i % 200 == 0 ? JournalOp::setGenre : JournalOp::setRating;
            e.value = i % 200 == 0 ? QStringLiteral("Deep House") : QStringLiteral("4");
            m_entries.append(e);
        }
    }
    const Snapshot *snapshot() const override { return &m_snapshot; }
    const QHash<QString, const Track *> &tracksByID() const override { return m_index; }
    const QList<JournalEntry> &pendingEntries() const override { return m_entries; }
    qint64 journalRevision() const override { return 1; }

private:
    Snapshot m_snapshot;
    QHash<QString, const Track *> m_index;
    QList<JournalEntry> m_entries;
};

const Snapshot &library()
{
    static const Snapshot snapshot = *Snapshot::decode(SyntheticLibrary::workingCopyJson(100000));
    return snapshot;
}

void rebuild(benchmark::State &state, FilterCombinator combinator, QueueSort sort)
{
    QTemporaryDir dir;
    AppDefaults defaults(dir.filePath(QStringLiteral("defaults.conf")));
    AppSettings settings(&defaults);
    BenchSources sources(library());
    LibraryLookups lookups(sources);
    LiveFilter filter(settings, lookups);
    DeckQueue queue(sources, lookups, filter, settings, nullptr);
    queue.setQuerySort(sort);
    filter.setLiveFilterCriteria({FilterCriterion::genreContains(QStringLiteral("house")),
                                  FilterCriterion::bpmRange(120, 130),
                                  FilterCriterion::missing(MissingField::artwork)});
    filter.setLiveFilterCombinator(combinator);
    queue.rebuildQueue();  // the first rebuild fills the caches
    for (auto _ : state) {
        queue.rebuildQueue();
        benchmark::DoNotOptimize(queue.queueIDs().size());
    }
    state.counters["queue"] = double(queue.queueIDs().size());
}

void BM_RebuildThreeFiltersAnd(benchmark::State &state)
{
    rebuild(state, FilterCombinator::and_, QueueSort::dateAddedDesc);
}
void BM_RebuildThreeFiltersOr(benchmark::State &state)
{
    rebuild(state, FilterCombinator::or_, QueueSort::dateAddedDesc);
}
void BM_RebuildThreeFiltersOrByTitle(benchmark::State &state)
{
    rebuild(state, FilterCombinator::or_, QueueSort::titleAsc);
}

} // namespace

BENCHMARK(BM_RebuildThreeFiltersAnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildThreeFiltersOr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildThreeFiltersOrByTitle)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
