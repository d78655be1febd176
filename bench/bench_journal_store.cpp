// The Change List on disk. An append runs on the main thread inside the
// user's gesture and must cost little more than the flush it cannot avoid:
// compared with a bare write + fdatasync of the same bytes on a descriptor
// kept open (target: within 1.2x). A rewrite of a long Change List (coalesced
// edit, discard of one entry) writes the whole file, flushes it and renames.
// Runs in $TAVRIN_BENCH_DIR, else the temporary folder: put it on the disk
// you care about, a RAM disk makes the flush free and the ratio meaningless.
#include "JournalStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

JournalEntry entry(int n)
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.ts = QStringLiteral("2026-03-01T09:15:42Z");
    e.trackID = QString::number(100000 + n);
    e.op = JournalOp::setGenre;
    e.value = QStringLiteral("Deep House / Minimal");
    e.prev = QStringLiteral("House");
    e.trackTitle = QStringLiteral("Some Track Title (Original Mix) %1").arg(n);
    e.trackArtist = QStringLiteral("Some Artist feat. Another");
    return e;
}

std::unique_ptr<QTemporaryDir> folder()
{
    const QByteArray base = qgetenv("TAVRIN_BENCH_DIR");
    return base.isEmpty()
               ? std::make_unique<QTemporaryDir>()
               : std::make_unique<QTemporaryDir>(QString::fromLocal8Bit(base) + QStringLiteral("/journal-XXXXXX"));
}

void BM_BareWriteFdatasync(benchmark::State &state)
{
    const auto dir = folder();
    const QByteArray path = QFile::encodeName(dir->path() + QStringLiteral("/bare.jsonl"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    int n = 0;
    for (auto _ : state) {
        const QByteArray line = JournalStore::encodeLine(entry(n++)).toUtf8() + '\n';
        if (::write(fd, line.constData(), size_t(line.size())) != line.size() || ::fdatasync(fd) != 0)
            state.SkipWithError("write failed");
    }
    ::close(fd);
}
BENCHMARK(BM_BareWriteFdatasync)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime()->Repetitions(3);

void BM_JournalAppend(benchmark::State &state)
{
    const auto dir = folder();
    JournalStore store(dir->path());
    store.load();
    int n = 0;
    for (auto _ : state) {
        if (!store.append(entry(n++)))
            state.SkipWithError("append failed");
    }
}
BENCHMARK(BM_JournalAppend)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime()->Repetitions(3);

void BM_JournalRewrite(benchmark::State &state)
{
    const auto dir = folder();
    const int count = int(state.range(0));
    {
        QFile file(dir->path() + QStringLiteral("/journal.jsonl"));
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write");
        for (int i = 0; i < count; ++i)
            file.write(JournalStore::encodeLine(entry(i)).toUtf8() + '\n');
    }
    JournalStore store(dir->path());
    store.load();
    JournalEntry changed = store.entries().at(count / 2);
    int n = 0;
    for (auto _ : state) {
        changed.value = QString::number(n++);
        TagJournalMutation mutation;
        mutation.rewrites = {changed};
        if (!store.apply(mutation))
            state.SkipWithError("rewrite failed");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_JournalRewrite)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void BM_JournalLoad(benchmark::State &state)
{
    const auto dir = folder();
    const int count = int(state.range(0));
    {
        QFile file(dir->path() + QStringLiteral("/journal.jsonl"));
        if (!file.open(QIODevice::WriteOnly))
            state.SkipWithError("cannot write");
        for (int i = 0; i < count; ++i)
            file.write(JournalStore::encodeLine(entry(i)).toUtf8() + '\n');
    }
    JournalStore store(dir->path());
    for (auto _ : state)
        store.load();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_JournalLoad)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
