// quarnel apply of 1,000 rating edits on a 100,000-track library (about 250 MB,
// made by demo-library), encrypted as rekordbox keeps it and as its plain twin
// (the very same pages in the clear), beside the unit they are held to: one
// PRAGMA integrity_check of the twin by the sqlite3 program. Every run starts
// from a fresh copy of the library; the copy is not timed. Counters: the
// child's peak resident memory (peakMB, and perDb against the library's size),
// and each apply's time over the integrity check's (xCheck) and, encrypted,
// over the plain apply plus one key derivation (xPlainKdf).
//
// The machine should be quiet; run the four side by side and repeated, e.g.
//   bench_quarnel_apply --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true
// TAVRIN_BENCH_QUARNEL names another quarnel to run instead (an older build).
#include "ChildProcess.h"
#include "SqlCipher.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

#include <unistd.h>

namespace {

constexpr int kTracks = 100'000;
constexpr int kEdits = 1'000;

struct Library {
    QTemporaryDir dir;
    QString encrypted, twin, journal, error;

    Library()
    {
        QProcess demo;
        demo.start(QStringLiteral(TAVRIN_BENCH_BIN_DIR "/demo-library"),
                   {QStringLiteral("--home"), dir.filePath(QStringLiteral("demo")), QStringLiteral("--tracks"),
                    QString::number(kTracks), QStringLiteral("--no-audio"), QStringLiteral("--encrypted")});
        if (!demo.waitForFinished(600'000) || demo.exitCode() != 0) {
            error = QStringLiteral("demo-library failed: ") + QString::fromLocal8Bit(demo.readAllStandardError());
            return;
        }
        encrypted = dir.filePath(QStringLiteral("encrypted.db"));
        twin = dir.filePath(QStringLiteral("twin.db"));
        if (!QFile::rename(dir.filePath(QStringLiteral("demo/Library/Pioneer/rekordbox/master.db")), encrypted)) {
            error = QStringLiteral("no library was made");
            return;
        }
        auto image = quarnel::SqlCipher::decryptFile(encrypted);
        QFile f(twin);
        if (!image || !f.open(QIODevice::WriteOnly) || f.write(image->bytes().data(), image->size) != image->size) {
            error = image ? QStringLiteral("the twin was not written") : image.error();
            return;
        }
        f.close();
        writeJournal();
    }

    // Edits that each change a rating: none is skipped as already so.
    void writeJournal()
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(twin).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT ID, coalesce(Rating, 0) FROM djmdContent ORDER BY ID", -1, &st, nullptr);
        QList<QPair<QString, int>> tracks;
        while (sqlite3_step(st) == SQLITE_ROW)
            tracks.append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                           sqlite3_column_int(st, 1) / 51});
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (tracks.size() < kEdits) {
            error = QStringLiteral("the library has too few tracks");
            return;
        }
        QRandomGenerator rng(7);
        std::shuffle(tracks.begin(), tracks.end(), rng);
        QByteArray text;
        for (int i = 0; i < kEdits; ++i) {
            const QJsonObject entry{{QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                    {QStringLiteral("ts"), QStringLiteral("2026-12-17T08:00:00Z")},
                                    {QStringLiteral("trackID"), tracks[i].first},
                                    {QStringLiteral("op"), QStringLiteral("setRating")},
                                    {QStringLiteral("value"), QString::number((tracks[i].second + 1) % 6)},
                                    {QStringLiteral("prev"), QString()},
                                    {QStringLiteral("trackTitle"), QString()},
                                    {QStringLiteral("trackArtist"), QString()}};
            text += QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
        }
        journal = dir.filePath(QStringLiteral("journal-applying.jsonl"));
        QFile f(journal);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            error = QStringLiteral("the journal was not written");
    }
};

Library &library()
{
    static Library lib;
    return lib;
}

// The environment of a child that keeps to `home`.
QByteArrayList environmentIn(const QString &home)
{
    const QByteArray h = QFile::encodeName(home);
    return {"PATH=" + qgetenv("PATH"), "HOME=" + h, "XDG_DATA_HOME=" + h + "/data", "XDG_CONFIG_HOME=" + h + "/config",
            "XDG_CACHE_HOME=" + h + "/cache"};
}

QString quarnelProgram()
{
    const QString other = qEnvironmentVariable("TAVRIN_BENCH_QUARNEL");
    return other.isEmpty() ? QStringLiteral(TAVRIN_BENCH_BIN_DIR "/quarnel") : other;
}

// The runs of one benchmark: each child's wall time is its iteration's time.
struct Runs {
    double total = 0, peak = 0;

    // False, and the benchmark skipped, when the child failed.
    bool add(benchmark::State &state, const ChildUsage &run, const char *failure)
    {
        if (run.wallMs < 0) {
            state.SkipWithError(failure);
            return false;
        }
        state.SetIterationTime(run.wallMs / 1e3);
        total += run.wallMs / 1e3;
        peak = std::max(peak, run.peakMB);
        return true;
    }
    [[nodiscard]] double mean(const benchmark::State &state) const { return total / double(state.iterations()); }
};

// The latest means, for the ratios.
double g_check = 0, g_plain = 0, g_derivation = 0;

void BM_KeyDerivation(benchmark::State &state)
{
    quarnel::SqlCipher::Salt salt{};
    salt[0] = 1;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        auto keys = quarnel::SqlCipher::deriveKeys(salt, QByteArrayLiteral("402fd482c38817c35ffa8ffb8c7d9314"));
        benchmark::DoNotOptimize(keys);
        ++salt[1];
    }
    g_derivation = double(clock.nsecsElapsed()) / 1e9 / double(state.iterations());
}

void BM_Sqlite3IntegrityCheck(benchmark::State &state)
{
    Library &lib = library();
    if (!lib.error.isEmpty()) {
        state.SkipWithError(qPrintable(lib.error));
        return;
    }
    Runs runs;
    for (auto _ : state) {
        if (!runs.add(state,
                      runChild(QStringLiteral("sqlite3"),
                               {QStringLiteral("-readonly"), lib.twin, QStringLiteral("PRAGMA integrity_check")}),
                      "sqlite3 failed"))
            return;
    }
    g_check = runs.mean(state);
    state.counters["peakMB"] = runs.peak;
    state.counters["dbMB"] = double(QFile(lib.twin).size()) / 1e6;
}

void BM_QuarnelApply(benchmark::State &state, bool encrypted)
{
    Library &lib = library();
    if (!lib.error.isEmpty()) {
        state.SkipWithError(qPrintable(lib.error));
        return;
    }
    const QString source = encrypted ? lib.encrypted : lib.twin;
    const QString home = lib.dir.filePath(QStringLiteral("home"));
    const QString db = home + QStringLiteral("/master.db");
    Runs runs;
    for (auto _ : state) {
        QDir(home).removeRecursively();
        const QString undo = home + QStringLiteral("/data/Tavrin/undo/2026-12-17T08-00-00Z");
        if (!QDir().mkpath(undo) || !QFile::copy(source, db)) {
            state.SkipWithError("the library was not copied");
            return;
        }
        // The copy's own writes are on the disk before the apply starts.
        ::sync();
        if (!runs.add(state,
                      runChild(quarnelProgram(),
                               {QStringLiteral("apply"), QStringLiteral("--db"), db, QStringLiteral("--journal"),
                                lib.journal, QStringLiteral("--undo-dir"), undo},
                               {}, environmentIn(home)),
                      "quarnel apply failed"))
            return;
    }
    QDir(home).removeRecursively();
    const double mean = runs.mean(state);
    state.counters["peakMB"] = runs.peak;
    state.counters["perDb"] = runs.peak * 1024.0 * 1024.0 / double(QFile(source).size());
    if (g_check > 0)
        state.counters["xCheck"] = mean / g_check;
    if (!encrypted)
        g_plain = mean;
    else if (g_plain > 0)
        state.counters["xPlainKdf"] = mean / (g_plain + g_derivation);
}

} // namespace

BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite3IntegrityCheck)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_QuarnelApply, plain_twin, false)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_QuarnelApply, encrypted, true)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

BENCHMARK_MAIN();
