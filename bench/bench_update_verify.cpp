// The updater's proof of a download: SHA-256 of the archive, unpacking and
// the manifest check of the unpacked version (every file hashed again).
#include "AppUpdater.h"
#include "CodeIntegrity.h"
#include "UpdateArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A version of `files` files of `bytes` each, signed, and its archive.
struct Fixture {
    QTemporaryDir tmp;
    QString bundle, zip;
    QByteArray publicKey;
    ReleaseInfo release;

    Fixture(int files, int bytes)
    {
        auto [priv, pub] = CodeIntegrity::generateKeyPair();
        publicKey = pub;
        bundle = tmp.filePath(QStringLiteral("tavrin-2.0"));
        for (int i = 0; i < files; ++i) {
            const QString path = bundle + QStringLiteral("/lib/part%1.so").arg(i);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            (void)f.open(QIODevice::WriteOnly);
            f.write(QByteArray(bytes, char('a' + i % 26)));
        }
        (void)CodeIntegrity::signBundle(bundle, QStringLiteral("2.0"), QStringLiteral("1"), priv);
        zip = tmp.filePath(QStringLiteral("Tavrin-2.0.zip"));
        (void)UpdateArchive::pack(bundle, zip);
        release.version = QStringLiteral("2.0");
        release.url = QStringLiteral("https://tavrin.com/a.zip");
        release.sha256 = *CodeIntegrity::fileSHA256(zip);
        release.size = QFileInfo(zip).size();
    }
};

void BM_ManifestCheck(benchmark::State &state)
{
    Fixture f(int(state.range(0)), 256 * 1024);
    const QString id = CodeIntegrity::keyIdentifier(f.publicKey);
    for (auto _ : state)
        benchmark::DoNotOptimize(CodeIntegrity::check(f.bundle, QStringLiteral("com.tavrin.mac"), id, f.publicKey));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 256 * 1024);
}
BENCHMARK(BM_ManifestCheck)->Arg(50)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_VerifyDownloadedUpdate(benchmark::State &state)
{
    Fixture f(int(state.range(0)), 256 * 1024);
    const QString work = f.tmp.filePath(QStringLiteral("2.0-ABCDEF12"));
    const QString id = CodeIntegrity::keyIdentifier(f.publicKey);
    for (auto _ : state) {
        state.PauseTiming();
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        QFile::copy(f.zip, work + QStringLiteral("/Tavrin-2.0.zip"));
        state.ResumeTiming();
        benchmark::DoNotOptimize(AppUpdater::verifyDownloadedUpdate(work + QStringLiteral("/Tavrin-2.0.zip"), f.release,
                                                                    work, id, QStringLiteral("1.0"), f.publicKey));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0) * 256 * 1024);
}
BENCHMARK(BM_VerifyDownloadedUpdate)->Arg(50)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
