// The bridge's looks (a dry run, check, snapshot, resolve) beside a write of
// ours stopped at its steps, and beside each other: they answer bridge_busy
// at once or read the library, and never take a run of ours for another
// program. Also where the kernel lists locks under another device than stat
// gives (an overlay; btrfs does the same).
#include "LibraryFile.h"
#include "QuarnelRun.h"
#include "RatingJournal.h"
#include "RealPath.h"
#include "StoppedRun.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace quarnel;

namespace {

// A demo home, plain or encrypted as rekordbox keeps it, under `root`.
struct Home {
    QString root;
    QString db;
    QProcessEnvironment env;

    Home(const QString &folder, bool encrypted) : root(folder), env(QuarnelRun::homeEnvironment(folder))
    {
        db = root + "/Library/Pioneer/rekordbox/master.db";
        QStringList args{"--home", root, "--tracks", "6", "--no-audio"};
        if (encrypted)
            args << "--encrypted";
        QProcess demo;
        demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"), args);
        demo.waitForFinished(120000);
    }
    QString data() const { return root + "/.local/share/Tavrin"; }
    QString undoFolder() const { return data() + "/undo/run"; }
    QString track() const
    {
        const QString out = root + "/tracks.json";
        QuarnelRun::run({"snapshot", "--db", db, "--out", out}, env);
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(f.readAll()).object().value("tracks").toArray().first()["id"].toString();
    }
    QStringList applyArgs(int stars) const
    {
        QDir().mkpath(undoFolder());
        return {"apply",      "--db",      db, "--journal", writeRatingJournal(data(), track(), stars),
                "--undo-dir", undoFolder()};
    }
    // An apply run to its end, then the arguments of its undo; empty when
    // the apply failed.
    QStringList undoArgsOfAnApply() const
    {
        const QuarnelRun applied = QuarnelRun::run(applyArgs(2), env);
        if (!applied.report.value("ok").toBool()) {
            qWarning("%s", (applied.out + applied.err).constData());
            return {};
        }
        return undoArgsAfterApply(db, data(), undoFolder());
    }
    QStringList dryRunArgs() const
    {
        const QString journal = data() + "/journal-dryrun.jsonl";
        QDir().mkpath(data());
        QFile f(journal);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QJsonDocument(journalEntry("setRating", track(), "4")).toJson(QJsonDocument::Compact) + '\n');
        return {"apply", "--db", db, "--journal", journal, "--dry-run"};
    }
};

QString answer(const QuarnelRun &r)
{
    return r.report.value("ok").toBool() ? QStringLiteral("ok") : r.report.value("error").toString();
}

} // namespace

class TestQuarnelLooks : public QObject
{
    Q_OBJECT

private slots:
    void looksBesideOurWrite_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<bool>("undo");
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("locked"); // our writer holds SQLite's locks there: no reader gets in
        for (const bool undo : {false, true}) {
            const char *run = undo ? "undo" : "apply";
            QTest::addRow("%s, plain, its backup", run) << false << undo << "backup" << false;
            if (!undo)
                QTest::addRow("%s, plain, before its commit", run) << false << undo << "pending" << false;
            QTest::addRow("%s, encrypted, its backup", run) << true << undo << "backup" << true;
            if (!undo)
                QTest::addRow("%s, encrypted, before its commit", run) << true << undo << "pending" << false;
            QTest::addRow("%s, encrypted, before its rename", run) << true << undo << "replace" << false;
            QTest::addRow("%s, encrypted, at its rename", run) << true << undo << "rename" << true;
        }
    }

    // Each look answers while our write stands still: a dry run and resolve
    // are told the bridge is busy; check and snapshot read where our writer
    // only keeps others from writing, and are told the bridge is busy where
    // it holds the library to itself, never "db_busy" nor "locked by
    // another program". The write then goes through.
    void looksBesideOurWrite()
    {
        QFETCH(bool, encrypted);
        QFETCH(bool, undo);
        QFETCH(QString, step);
        QFETCH(bool, locked);
        const QTemporaryDir dir;
        const Home home(dir.path(), encrypted);
        const QStringList args = undo ? home.undoArgsOfAnApply() : home.applyArgs(2);
        QVERIFY(!args.isEmpty());
        const QStringList dryRun = home.dryRunArgs();
        StoppedRun run(step, args, home.env);
        QVERIFY2(run.stopped(), "the run never reached its step");
        QVERIFY(LibraryFile::writerAtWork(realPath(home.db)));
        const QString reads = locked ? QStringLiteral("bridge_busy") : QStringLiteral("ok");
        const struct {
            const char *name;
            QStringList args;
            QString expected;
        } looks[] = {
            {"dry run", dryRun, QStringLiteral("bridge_busy")},
            {"check", {"check", "--db", home.db}, reads},
            {"snapshot", {"snapshot", "--db", home.db, "--out", dir.path() + "/snapshot.json"}, reads},
            {"resolve", {"resolve", "--db", home.db}, QStringLiteral("bridge_busy")},
        };
        for (const auto &look : looks) {
            const QuarnelRun r = QuarnelRun::run(look.args, home.env);
            QVERIFY2(answer(r) == look.expected, qPrintable(QStringLiteral("%1: %2").arg(look.name, r.out + r.err)));
        }
        const QuarnelRun finished = run.finish();
        QVERIFY2(finished.report.value("ok").toBool(), finished.out + finished.err);
    }

    // Two dry runs at once both answer, each beside the other's hold on the
    // library; an apply beside a look of ours waits for it or is told the
    // bridge is busy, and is never told to quit quarnel.
    void looksOfOursKnowEachOther()
    {
        const QTemporaryDir dir;
        const Home home(dir.path(), true);
        const QStringList dryRun = home.dryRunArgs();
        StoppedRun first("dry-run-checked", dryRun, home.env);
        QVERIFY2(first.stopped(), "the dry run never reached its check");
        const QuarnelRun second = QuarnelRun::run(dryRun, home.env);
        QVERIFY2(second.report.value("ok").toBool(), second.out + second.err);
        const QuarnelRun apply = QuarnelRun::run(home.applyArgs(2), home.env);
        QVERIFY2(apply.report.value("ok").toBool() || answer(apply) == "bridge_busy", apply.out + apply.err);
        const QuarnelRun firstDone = first.finish();
        QVERIFY2(firstDone.report.value("ok").toBool(), firstDone.out + firstDone.err);
    }

    void libraryMovedAwayIsToldAsSuch_data()
    {
        QTest::addColumn<bool>("undo");
        QTest::newRow("apply") << false;
        QTest::newRow("undo") << true;
    }

    // A write whose library's folder is renamed away while it works is told
    // the library is no longer there, not that another program changed it,
    // and leaves the library as it was.
    void libraryMovedAwayIsToldAsSuch()
    {
        QFETCH(bool, undo);
        const QTemporaryDir dir;
        const Home home(dir.path(), true);
        const QStringList args = undo ? home.undoArgsOfAnApply() : home.applyArgs(2);
        QVERIFY(!args.isEmpty());
        const QByteArray before = [&] {
            QFile f(home.db);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const QString folder = QFileInfo(home.db).absolutePath();
        const QuarnelRun r =
            runStoppedAt("replace", args, home.env, [&] { QVERIFY(QFile::rename(folder, folder + "-away")); });
        QVERIFY(QFile::rename(folder + "-away", folder));
        const QString error = answer(r);
        QVERIFY2(error.contains("moved, renamed or removed") && !error.contains("another program"), qPrintable(error));
        QFile now(home.db);
        QVERIFY(now.open(QIODevice::ReadOnly));
        QVERIFY(now.readAll() == before);
    }

    // On an overlay the kernel lists a lock under the overlay's own device,
    // not the one stat gives: our writer is still known by its lock file.
    void writerKnownWhereLocksNameAnotherDevice()
    {
        if (::geteuid() != 0)
            QSKIP("mounting an overlay needs root");
        const QTemporaryDir dir;
        for (const char *sub : {"lower", "upper", "work", "merged"})
            QDir().mkpath(dir.path() + '/' + sub);
        // Spread over two file systems: its lower layer on a tmpfs of its own.
        const QString lower = dir.path() + "/lower";
        const QString merged = dir.path() + "/merged";
        const QString options = QStringLiteral("lowerdir=%1/lower,upperdir=%1/upper,workdir=%1/work").arg(dir.path());
        if (QProcess::execute("mount", {"-t", "tmpfs", "tmpfs", lower}) != 0)
            QSKIP("this machine does not let a file system be mounted");
        const auto unmountLower = qScopeGuard([&] { QProcess::execute("umount", {"-l", lower}); });
        if (QProcess::execute("mount", {"-t", "overlay", "overlay", "-o", options, merged}) != 0)
            QSKIP("this machine does not let an overlay be mounted");
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {"-l", merged}); });
        const Home home(merged + "/home", false);
        QVERIFY(QFile::exists(home.db));
        StoppedRun run("pending", home.applyArgs(3), home.env);
        QVERIFY2(run.stopped(), "the apply never reached its commit");
        // The state this test is about: the lock listed under another device.
        struct stat lock;
        QVERIFY(::stat(QFile::encodeName(home.db + ".quarnel-lock").constData(), &lock) == 0);
        QFile locks("/proc/locks");
        QVERIFY(locks.open(QIODevice::ReadOnly));
        const QByteArray asStat = QByteArray::number(major(lock.st_dev), 16).rightJustified(2, '0') + ':'
                                  + QByteArray::number(minor(lock.st_dev), 16).rightJustified(2, '0') + ':'
                                  + QByteArray::number(quint64(lock.st_ino));
        if (locks.readAll().contains(asStat)) {
            run.finish();
            QSKIP("this kernel lists the overlay's locks under the device stat gives");
        }
        QVERIFY(LibraryFile::writerAtWork(realPath(home.db)));
        const QuarnelRun dry = QuarnelRun::run(home.dryRunArgs(), home.env);
        QCOMPARE(answer(dry), QStringLiteral("bridge_busy"));
        const QuarnelRun finished = run.finish();
        QVERIFY2(finished.report.value("ok").toBool(), finished.out + finished.err);
        QVERIFY(!LibraryFile::writerAtWork(realPath(home.db)));
    }
};

QTEST_GUILESS_MAIN(TestQuarnelLooks)
#include "tst_quarnel_looks.moc"
