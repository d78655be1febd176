// The tag manager's usage counts: every track of the working copy with its
// pending edits and the pending tag-library changes applied, counted once per
// change of the library's derived data while the window shows. The count runs
// on a worker over copied values; what the main thread does per change (the
// key, the copies) must fit well inside one frame (16 ms).
#include "AppDefaults.h"
#include "AppState.h"
#include "edits/MyTagLibraryEdits.h"
#include "mytag/TagCategoryOverlay.h"
#include "BenchAppState.h"
#include "JournalEntry.h"
#include "JournalStore.h"
#include "LibraryLookups.h"
#include "Snapshot.h"
#include "SnapshotStore.h"
#include "SyntheticLibrary.h"
#include "mytag/CreateTagValue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kTracks = 100000;
constexpr int kPending = 1000;

JournalEntry entry(JournalOp op, const QString &trackID, const QString &value, const QString &tagID = {})
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.ts = QStringLiteral("2026-03-01T10:00:00Z");
    e.op = op;
    e.trackID = trackID;
    e.value = value;
    if (!tagID.isEmpty())
        e.tagID = tagID;
    return e;
}

// 1,000 pending entries: tags added to and taken from tracks across the
// library, a few new tags in use, renames and a deletion.
QList<JournalEntry> pendingEntries(const Snapshot &snapshot)
{
    QList<JournalEntry> out;
    const TagCategory &category = snapshot.categories.constFirst();
    for (int n = 0; n < 5; ++n) {
        const QString id = QString::number(900000 + n);
        out.append(entry(JournalOp::createTag, QString(),
                         CreateTagValue::encodedJSON(category.id, QStringLiteral("NEW %1").arg(n)), id));
    }
    out.append(entry(JournalOp::renameTag, QString(), QStringLiteral("RENAMED"), category.tags.constFirst().id));
    out.append(entry(JournalOp::deleteTag, QString(), QString(), category.tags.constLast().id));
    const qsizetype step = snapshot.tracks.size() / (kPending - out.size());
    for (qsizetype i = 0; out.size() < kPending; i += step) {
        const Track &track = snapshot.tracks.at(i % snapshot.tracks.size());
        if (out.size() % 3 == 0 && !track.tagIDs.isEmpty())
            out.append(entry(JournalOp::removeTag, track.id, track.tagIDs.constFirst()));
        else
            out.append(entry(JournalOp::addTag, track.id, QString::number(900000 + out.size() % 5)));
    }
    return out;
}

struct Library {
    QTemporaryDir dir;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppState> state;

    Library()
    {
        const QByteArray json = SyntheticLibrary::workingCopyJson(kTracks);
        const Snapshot snapshot = *Snapshot::decode(json);
        const QString data = dir.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        QFile snapshotFile(data + QStringLiteral("/snapshot.json"));
        if (!snapshotFile.open(QIODevice::WriteOnly) || snapshotFile.write(json) != json.size())
            qFatal("cannot write the working copy");
        snapshotFile.close();
        QFile journal(data + QLatin1Char('/') + JournalStore::journalFileName);
        if (!journal.open(QIODevice::WriteOnly))
            qFatal("cannot write the Change List");
        for (const JournalEntry &e : pendingEntries(snapshot))
            journal.write(QJsonDocument(e.toJson()).toJson(QJsonDocument::Compact) + '\n');
        journal.close();

        state = loadBenchAppState(dir.path(), data, defaults);
        if (!state->snapshotStore()->snapshot())
            qFatal("the working copy did not load");
        if (state->journal()->entries().size() != kPending)
            qFatal("expected %d pending entries, have %lld", kPending, qlonglong(state->journal()->entries().size()));
    }
};

Library &library()
{
    static Library instance;
    return instance;
}

// One count, the library overlay already resolved for the current key.
void BM_TagUsageCounts(benchmark::State &state)
{
    AppState &app = *library().state;
    qsizetype tags = 0;
    for (auto _ : state) {
        const QHash<QString, int> counts = app.tagLibraryEdits()->tagUsageCounts();
        tags = counts.size();
        benchmark::DoNotOptimize(tags);
    }
    state.counters["tags"] = double(tags);
    state.SetItemsProcessed(state.iterations() * kTracks);
}

// What the main thread does per change before handing the count to a worker.
void BM_TagUsageHandOff(benchmark::State &state)
{
    AppState &app = *library().state;
    for (auto _ : state) {
        const QString key = app.lookups()->derivedCacheKey();
        const auto snapshot = app.snapshotStore()->snapshot();
        const QList<JournalEntry> pending = app.journal()->entries();
        const TagCategoryOverlay::Resolved resolved = app.lookups()->resolvedTagOverlay();
        benchmark::DoNotOptimize(key.size() + pending.size() + resolved.categories.size());
        benchmark::DoNotOptimize(snapshot.get());
    }
}

} // namespace

BENCHMARK(BM_TagUsageCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagUsageHandOff)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
