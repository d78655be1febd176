// One keystroke in the filter bar's omnibox over a large library: the
// suggestions for the text plus the highlighted row's match count, next to two
// live criteria. It runs on the main thread on every key and must fit in a
// frame (16 ms).
#include "AppDefaults.h"
#include "AppSettings.h"
#include "DeckQueue.h"
#include "DeckSources.h"
#include "LibraryLookups.h"
#include "LiveFilter.h"
#include "OmniboxParser.h"
#include "Snapshot.h"
#include "SyntheticLibrary.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTracks = 100000;
constexpr int kPlaylists = 2000;
constexpr int kCategories = 4;
constexpr int kTagsPerCategory = 50;

class BenchSources final : public DeckSources
{
public:
    explicit BenchSources(Snapshot snapshot) : m_snapshot(std::move(snapshot))
    {
        for (const Track &t : m_snapshot.tracks)
            m_index.insert(t.id, &t);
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

// The synthetic library with 2,000 playlists in 100 folders and 4 categories of 50 tags.
Snapshot library()
{
    Snapshot s = *Snapshot::decode(SyntheticLibrary::workingCopyJson(kTracks));
    s.playlists.clear();
    for (int f = 0; f < kPlaylists / 20; ++f) {
        RBPlaylist folder;
        folder.id = QStringLiteral("f%1").arg(f);
        folder.name = QStringLiteral("Folder %1").arg(f);
        folder.parentID = QStringLiteral("root");
        folder.kind = RBPlaylist::Kind::folder;
        s.playlists.append(folder);
        for (int p = 0; p < 19; ++p) {
            RBPlaylist list;
            list.id = QStringLiteral("p%1_%2").arg(f).arg(p);
            list.name = QStringLiteral("Set %1 Peak House %2").arg(f).arg(p);
            list.parentID = folder.id;
            list.kind = RBPlaylist::Kind::playlist;
            for (int t = 0; t < 50; ++t)
                list.trackIDs.append(s.tracks[(f * 997 + p * 50 + t) % s.tracks.size()].id);
            s.playlists.append(list);
        }
    }
    s.categories.clear();
    for (int c = 0; c < kCategories; ++c) {
        TagCategory category;
        category.id = QString::number(c + 1);
        category.name = QStringLiteral("Category %1").arg(c);
        category.seq = c;
        for (int t = 0; t < kTagsPerCategory; ++t)
            category.tags.append(
                TagDef{QString::number(1000 + 100 * c + t), QStringLiteral("Tag %1 %2").arg(c).arg(t), t});
        s.categories.append(category);
    }
    return s;
}

struct Bar {
    QTemporaryDir dir;
    AppDefaults defaults{dir.filePath(QStringLiteral("defaults.conf"))};
    AppSettings settings{&defaults};
    BenchSources sources{library()};
    LibraryLookups lookups{sources};
    LiveFilter filter{settings, lookups};
    DeckQueue queue{sources, lookups, filter, settings, nullptr};

    Bar()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        filter.setLiveFilterCriteria(
            {FilterCriterion::genreContains(QStringLiteral("house")), FilterCriterion::bpmRange(120, 130)});
        queue.prepareOrders();
        while (queue.ordersPending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        queue.rebuildQueue();
    }

    // What the bar reads before each parse.
    OmniboxInput input()
    {
        lookups.refreshDerivedFilterCaches();
        OmniboxInput in;
        in.topGenres = lookups.topGenres();
        in.keys = lookups.availableKeys();
        in.energies = lookups.availableEnergies();
        in.playlists = sources.snapshot()->playlists;
        in.categories = lookups.resolvedTagOverlay().categories;
        return in;
    }
};

const QStringList &typed()
{
    static const QStringList texts = {
        QStringLiteral("1"),        QStringLiteral("12"),          QStringLiteral("128"),
        QStringLiteral("h"),        QStringLiteral("ho"),          QStringLiteral("hou"),
        QStringLiteral("house"),    QStringLiteral("8a"),          QStringLiteral("tag 3"),
        QStringLiteral("genre: t"), QStringLiteral("missing: ar"), QStringLiteral("playlist: peak"),
    };
    return texts;
}

// Suggestions alone.
void BM_Suggestions(benchmark::State &state)
{
    Bar bar;
    qsizetype i = 0;
    for (auto _ : state) {
        const auto list = OmniboxParser::computeSuggestions(bar.input(), typed()[i++ % typed().size()]);
        benchmark::DoNotOptimize(list.size());
    }
}

// A keystroke: suggestions, then the first row's match count.
void BM_Keystroke(benchmark::State &state)
{
    Bar bar;
    qsizetype i = 0;
    for (auto _ : state) {
        const auto list = OmniboxParser::computeSuggestions(bar.input(), typed()[i++ % typed().size()]);
        benchmark::DoNotOptimize(bar.queue.previewMatchCount(list.first().criterion));
    }
}

// A keystroke whose text was never typed before, so no count can be reused:
// the first row is a fresh search over the whole library.
void BM_KeystrokeNewText(benchmark::State &state)
{
    Bar bar;
    int n = 0;
    for (auto _ : state) {
        const auto list = OmniboxParser::computeSuggestions(bar.input(), QStringLiteral("mix %1").arg(n++));
        benchmark::DoNotOptimize(bar.queue.previewMatchCount(list.first().criterion));
    }
}

} // namespace

BENCHMARK(BM_Suggestions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeNewText)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
