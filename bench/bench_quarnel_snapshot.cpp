// quarnel snapshot of a 50,000- and a 100,000-track library, beside sqlite3
// -json dumping the same djmdContent rows. Both write their output to a file;
// peakMB is the child's peak resident memory, cpuMs its user and system time
// per run (the bridge reads on several threads, so wall time alone flatters
// it). TAVRIN_BENCH_QUARNEL names another quarnel to run instead (an older
// build, side by side).
//
// The same 100,000-track library encrypted as rekordbox keeps it, against its
// plain twin (the very same pages in the clear), and the key derivation alone
// that an encrypted library costs once per command.
#include "ChildProcess.h"
#include "RekordboxSchema.h"
#include "RekordboxWriter.h"
#include "SqlCipher.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <memory>

namespace {

// The columns the snapshot reads from djmdContent.
constexpr const char *kSnapshotColumns =
    "SELECT ID, Title, ArtistID, GenreID, AlbumID, LabelID, KeyID, BPM, Rating, ColorID, Commnt, FolderPath, "
    "ImagePath, StockDate, created_at, DJPlayCount, Length, AnalysisDataPath, UUID, FileType, ReleaseYear, "
    "ReleaseDate, ISRC FROM djmdContent WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY rowid";
constexpr const char *kAllColumns = "SELECT * FROM djmdContent WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY rowid";

struct Library {
    QTemporaryDir dir;
    QString db;
    QString error;

    int tracks;

    explicit Library(int count) : tracks(count)
    {
        db = dir.filePath(QStringLiteral("master.db"));
        sqlite3 *handle = nullptr;
        sqlite3_open(QFile::encodeName(db).constData(), &handle);
        sqlite3_exec(handle, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
        if (auto r = quarnel::RekordboxSchema::create(handle); !r)
            error = r.error();
        fill(handle);
        sqlite3_close(handle);
    }

    void fill(sqlite3 *handle)
    {
        quarnel::RekordboxWriter w(handle);
        QRandomGenerator rng(42);
        auto check = [this](const std::expected<void, QString> &r) {
            if (!r && error.isEmpty())
                error = r.error();
        };
        check(w.begin());
        check(w.insertProperty(QStringLiteral("1"), QStringLiteral("6000")));
        check(w.setLocalUsn(tracks));
        for (int i = 1; i <= 5000; ++i)
            check(w.insertArtist(QString::number(i), QStringLiteral("Artist %1").arg(i)));
        for (int i = 1; i <= 8000; ++i)
            check(w.insertAlbum(QString::number(i), QStringLiteral("Album %1").arg(i)));
        for (int i = 1; i <= 60; ++i)
            check(w.insertGenre(QString::number(i), QStringLiteral("Genre %1").arg(i)));
        for (int i = 1; i <= 900; ++i)
            check(w.insertLabel(QString::number(i), QStringLiteral("Label %1").arg(i)));
        for (int i = 1; i <= 24; ++i)
            check(w.insertKey(QString::number(i), QStringLiteral("%1A").arg(i), i));
        for (int i = 1; i <= 8; ++i)
            check(w.insertColor(QString::number(i), i, QStringLiteral("Colour %1").arg(i)));
        for (int c = 1; c <= 4; ++c) {
            check(w.insertMyTag(QStringLiteral("c%1").arg(c), c, QStringLiteral("Category %1").arg(c), 1,
                                QStringLiteral("root")));
            for (int t = 1; t <= 8; ++t)
                check(w.insertMyTag(QStringLiteral("t%1-%2").arg(c).arg(t), t, QStringLiteral("Tag %1").arg(t), 0,
                                    QStringLiteral("c%1").arg(c)));
        }
        qint64 cueID = 0, tagLink = 0;
        for (int i = 1; i <= tracks; ++i) {
            quarnel::ContentRow r;
            r.id = QString::number(100000 + i);
            r.title = QStringLiteral("Track title number %1 (Extended Mix)").arg(i);
            r.artistID = QString::number(rng.bounded(1, 5001));
            r.albumID = QString::number(rng.bounded(1, 8001));
            r.genreID = QString::number(rng.bounded(1, 61));
            r.labelID = QString::number(rng.bounded(1, 901));
            r.keyID = QString::number(rng.bounded(1, 25));
            r.colorID = QString::number(rng.bounded(0, 9));
            r.bpm = rng.bounded(9000, 17500);
            r.length = rng.bounded(120, 600);
            r.rating = rng.bounded(0, 6) * 51;
            r.commnt = QStringLiteral("Comment for track %1 - %2").arg(i).arg(rng.bounded(1, 11));
            r.fileType = 1;
            r.releaseYear = rng.bounded(1980, 2026);
            r.stockDate = QStringLiteral("2023-01-%1").arg(rng.bounded(10, 29));
            r.djPlayCount = rng.bounded(0, 50);
            r.folderPath = QStringLiteral("/Users/dj/Music/Collection/Artist %1/Track %2.mp3").arg(r.artistID).arg(i);
            r.imagePath = QStringLiteral("/PIONEER/Artwork/%1/a%2.jpg").arg(i % 1000).arg(i);
            r.analysisDataPath =
                QStringLiteral("/PIONEER/USBANLZ/%1/%2/ANLZ0000.DAT").arg(i % 4096, 3, 16, QLatin1Char('0')).arg(i);
            r.isrc = QStringLiteral("GBABC%1").arg(2000000 + i);
            r.uuid = QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'));
            check(w.insertContent(r));
            for (int t = rng.bounded(0, 4); t > 0; --t)
                check(w.insertSongMyTag(QString::number(++tagLink),
                                        QStringLiteral("t%1-%2").arg(rng.bounded(1, 5)).arg(rng.bounded(1, 9)), r.id));
            for (int c = rng.bounded(0, 5); c > 0; --c) {
                quarnel::CueRow cue;
                cue.id = QString::number(++cueID);
                cue.contentID = r.id;
                cue.inMsec = rng.bounded(0, 300000);
                cue.kind = c;
                cue.colorTableIndex = rng.bounded(1, 63);
                check(w.insertCue(cue));
            }
        }
        qint64 songID = 0;
        for (int p = 1; p <= 200; ++p) {
            check(w.insertPlaylist(QStringLiteral("p%1").arg(p), p, QStringLiteral("Playlist %1").arg(p), 0,
                                   QStringLiteral("root")));
            for (int n = 1; n <= 100; ++n)
                check(w.insertSongPlaylist(QString::number(++songID), QStringLiteral("p%1").arg(p),
                                           QString::number(100000 + rng.bounded(1, tracks + 1)), n));
        }
        check(w.commit());
    }
};

Library &library(int tracks);

// The library encrypted, and its decrypted twin beside it.
struct EncryptedPair {
    QString encrypted, plain, error;
};

EncryptedPair &encryptedPair(int tracks)
{
    static std::map<int, std::unique_ptr<EncryptedPair>> pairs;
    auto &pair = pairs[tracks];
    if (pair)
        return *pair;
    pair = std::make_unique<EncryptedPair>();
    Library &lib = library(tracks);
    const QString source = lib.dir.filePath(QStringLiteral("to-encrypt.db"));
    pair->encrypted = lib.dir.filePath(QStringLiteral("encrypted.db"));
    pair->plain = lib.dir.filePath(QStringLiteral("twin.db"));
    QFile::remove(source);
    if (!QFile::copy(lib.db, source)) {
        pair->error = QStringLiteral("copy failed");
        return *pair;
    }
    if (auto r = quarnel::SqlCipher::encryptDatabase(source, pair->encrypted); !r) {
        pair->error = r.error();
        return *pair;
    }
    QFile::remove(source);
    auto image = quarnel::SqlCipher::decryptFile(pair->encrypted);
    QFile twin(pair->plain);
    if (!image || !twin.open(QIODevice::WriteOnly) || twin.write(image->bytes().data(), image->size) != image->size)
        pair->error = image ? QStringLiteral("twin not written") : image.error();
    return *pair;
}

Library &library(int tracks)
{
    static std::map<int, std::unique_ptr<Library>> libraries;
    auto &lib = libraries[tracks];
    if (!lib)
        lib = std::make_unique<Library>(tracks);
    return *lib;
}

QString quarnelProgram()
{
    const QString other = qEnvironmentVariable("TAVRIN_BENCH_QUARNEL");
    return other.isEmpty() ? QStringLiteral(TAVRIN_BENCH_BIN_DIR "/quarnel") : other;
}

// Times `quarnel snapshot` of db into out once per iteration, with its peak
// memory and CPU as counters; false (and the run skipped) when it fails.
bool runSnapshots(benchmark::State &state, const QString &db, const QString &out)
{
    double peak = 0, cpu = 0;
    for (auto _ : state) {
        const ChildUsage used = runChild(
            quarnelProgram(), {QStringLiteral("snapshot"), QStringLiteral("--db"), db, QStringLiteral("--out"), out});
        if (used.wallMs < 0) {
            state.SkipWithError("quarnel snapshot failed");
            return false;
        }
        peak = std::max(peak, used.peakMB);
        cpu += used.cpuMs;
    }
    state.counters["peakMB"] = peak;
    state.counters["cpuMs"] = cpu / double(state.iterations());
    return true;
}

void BM_QuarnelSnapshot(benchmark::State &state)
{
    Library &lib = library(int(state.range(0)));
    if (!lib.error.isEmpty()) {
        state.SkipWithError(qPrintable(lib.error));
        return;
    }
    const QString out = lib.dir.filePath(QStringLiteral("snapshot.json"));
    if (runSnapshots(state, lib.db, out))
        state.counters["MB"] = double(QFile(out).size()) / 1e6;
}

void BM_QuarnelSnapshotPair(benchmark::State &state, bool encrypted)
{
    const int tracks = int(state.range(0));
    EncryptedPair &pair = encryptedPair(tracks);
    if (!pair.error.isEmpty()) {
        state.SkipWithError(qPrintable(pair.error));
        return;
    }
    const QString db = encrypted ? pair.encrypted : pair.plain;
    const QString out = library(tracks).dir.filePath(QStringLiteral("pair-snapshot.json"));
    if (runSnapshots(state, db, out))
        state.counters["dbMB"] = double(QFile(db).size()) / 1e6;
}

// What an encrypted library adds to every command once, whatever its size.
void BM_KeyDerivation(benchmark::State &state)
{
    quarnel::SqlCipher::Salt salt{};
    salt[0] = 1;
    for (auto _ : state) {
        auto keys = quarnel::SqlCipher::deriveKeys(salt, QByteArrayLiteral("402fd482c38817c35ffa8ffb8c7d9314"));
        benchmark::DoNotOptimize(keys);
        ++salt[1];
    }
}

void BM_Sqlite3JsonDump(benchmark::State &state, const char *sql)
{
    Library &lib = library(int(state.range(0)));
    if (!lib.error.isEmpty()) {
        state.SkipWithError(qPrintable(lib.error));
        return;
    }
    const QString out = lib.dir.filePath(QStringLiteral("dump.json"));
    double peak = 0, cpu = 0;
    for (auto _ : state) {
        const ChildUsage used =
            runChild(QStringLiteral("sqlite3"),
                     {QStringLiteral("-readonly"), QStringLiteral("-json"), lib.db, QString::fromLatin1(sql)}, out);
        if (used.wallMs < 0) {
            state.SkipWithError("sqlite3 failed");
            return;
        }
        peak = std::max(peak, used.peakMB);
        cpu += used.cpuMs;
    }
    state.counters["MB"] = double(QFile(out).size()) / 1e6;
    state.counters["peakMB"] = peak;
    state.counters["cpuMs"] = cpu / double(state.iterations());
}

} // namespace

BENCHMARK(BM_QuarnelSnapshot)->Arg(50'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK_CAPTURE(BM_QuarnelSnapshotPair, plain_twin, false)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK_CAPTURE(BM_QuarnelSnapshotPair, encrypted, true)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Sqlite3JsonDump, snapshot_columns, kSnapshotColumns)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);
BENCHMARK_CAPTURE(BM_Sqlite3JsonDump, all_columns, kAllColumns)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

BENCHMARK_MAIN();
