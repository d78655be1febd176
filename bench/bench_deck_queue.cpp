// Rebuilding the deck's queue over a large library with live filters: it runs
// on the main thread after every filter change, sort change and swipe, and
// must fit in one frame (16 ms).
#include "AppDefaults.h"
#include "AppSettings.h"
#include "DeckQueue.h"
#include "DeckSources.h"
#include "LibraryLookups.h"
#include "LiveFilter.h"
#include "QueueBuilder.h"
#include "Snapshot.h"
#include "SyntheticLibrary.h"
#include "TrackMatcher.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

namespace {

constexpr int kTracks = 100000;

class BenchSources final : public DeckSources
{
public:
    explicit BenchSources(Snapshot snapshot) : m_snapshot(std::move(snapshot))
    {
        for (const Track &t : m_snapshot.tracks)
            m_index.insert(t.id, &t);
        // 1,000 pending edits, as during a long working session: genres,
        // ratings and titles (which move a track in the title order).
        for (qsizetype i = 0; i < m_snapshot.tracks.size(); i += m_snapshot.tracks.size() / 1000) {
            JournalEntry e;
            e.id = QUuid::createUuid();
            e.trackID = m_snapshot.tracks[i].id;
            switch (m_entries.size() % 3) {
            case 0:
                e.op = JournalOp::setGenre;
                e.value = QStringLiteral("Deep House");
                break;
            case 1:
                e.op = JournalOp::setRating;
                e.value = QStringLiteral("4");
                break;
            default:
                e.op = JournalOp::setTitle;
                e.value = QStringLiteral("Retitled %1").arg(i);
                break;
            }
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
    static const Snapshot snapshot = *Snapshot::decode(SyntheticLibrary::workingCopyJson(kTracks));
    return snapshot;
}

QList<FilterCriterion> filters(int count)
{
    const QList<FilterCriterion> all{FilterCriterion::genreContains(QStringLiteral("house")),
                                     FilterCriterion::bpmRange(120, 130),
                                     FilterCriterion::missing(MissingField::artwork)};
    return all.mid(0, count);
}

// The deck as the main model holds it.
struct Deck {
    QTemporaryDir dir;
    AppDefaults defaults{dir.filePath(QStringLiteral("defaults.conf"))};
    AppSettings settings{&defaults};
    BenchSources sources{library()};
    LibraryLookups lookups{sources};
    LiveFilter filter{settings, lookups};
    DeckQueue queue{sources, lookups, filter, settings, nullptr};

    Deck(FilterCombinator combinator, int filterCount, QueueSort sort)
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        queue.setQuerySort(sort);
        filter.setLiveFilterCriteria(filters(filterCount));
        filter.setLiveFilterCombinator(combinator);
        // The orders come from a worker after the load; wait for all of them.
        queue.prepareOrders();
        while (queue.ordersPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        queue.rebuildQueue(); // fills the kept matches
    }
};

// args: combinator (0 and, 1 or), number of filters (0-3), QueueSort
void BM_Rebuild(benchmark::State &state)
{
    const auto combinator = state.range(0) == 0 ? FilterCombinator::and_ : FilterCombinator::or_;
    const auto sort = static_cast<QueueSort>(state.range(2));
    Deck deck(combinator, int(state.range(1)), sort);
    for (auto _ : state) {
        deck.queue.rebuildQueue();
        benchmark::DoNotOptimize(deck.queue.queueIDs().size());
    }
    state.counters["queue"] = double(deck.queue.queueIDs().size());
    state.SetLabel((state.range(0) == 0 ? "and " : "or ") + rawValue(sort).toStdString());
}

// The rebuild as it was before kept orders and matches: every track filtered
// and the remaining ones sorted at each call. Same inputs as BM_Rebuild.
void BM_PlainRebuild(benchmark::State &state)
{
    const auto combinator = state.range(0) == 0 ? FilterCombinator::and_ : FilterCombinator::or_;
    const auto sort = static_cast<QueueSort>(state.range(2));
    Deck deck(combinator, int(state.range(1)), sort);
    const QList<quint8> traits = deck.lookups.trackTraits();
    const QSet<QString> completed;
    qsizetype size = 0;
    for (auto _ : state) {
        const TagCategoryOverlay::Resolved overlay = deck.lookups.resolvedTagOverlay();
        std::optional<TrackMatcher> matcher;
        if (state.range(1) > 0)
            matcher.emplace(filters(int(state.range(1))), combinator, deck.lookups);
        QueueBuilder::Inputs in;
        in.snapshot = deck.sources.snapshot();
        in.tracksByID = &deck.sources.tracksByID();
        in.traits = &traits;
        in.entries = &deck.sources.pendingEntries();
        in.completed = &completed;
        in.overlay = &overlay;
        in.matcher = matcher ? &*matcher : nullptr;
        size = QueueBuilder::buildQueue(in, sort).size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["queue"] = double(size);
    state.SetLabel((state.range(0) == 0 ? "and " : "or ") + rawValue(sort).toStdString());
}

// Typing in the omnibox: each keystroke is a criterion never seen before,
// next to two kept ones, so one criterion is tested over the whole library.
void BM_TypeIntoSearch(benchmark::State &state)
{
    const auto combinator = state.range(0) == 0 ? FilterCombinator::and_ : FilterCombinator::or_;
    Deck deck(combinator, 2, QueueSort::titleAsc);
    const QList<FilterCriterion> kept = filters(2);
    int keystroke = 0;
    for (auto _ : state) {
        deck.filter.changeCriteria(
            kept + QList<FilterCriterion>{FilterCriterion::searchText(QStringLiteral("mix %1").arg(keystroke++))});
        deck.queue.rebuildQueue();
        benchmark::DoNotOptimize(deck.queue.queueIDs().size());
    }
}

// The filter bar's count beside a candidate filter.
void BM_PreviewMatchCount(benchmark::State &state)
{
    Deck deck(FilterCombinator::or_, 2, QueueSort::dateAddedDesc);
    for (auto _ : state)
        benchmark::DoNotOptimize(deck.queue.previewMatchCount(FilterCriterion::missing(MissingField::artwork)));
}

} // namespace

// Every join of up to three filters under every order, 1,000 pending edits.
BENCHMARK(BM_Rebuild)->ArgsProduct({{0, 1}, {0, 1, 2, 3}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRebuild)->ArgsProduct({{0, 1}, {3}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeIntoSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewMatchCount)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
