// A writer that died mid-transaction must not leave the library unreadable.
#include "FixtureLibrary.h"
#include "QuarnelRun.h"

#include "model/Snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

class TestQuarnelRecovery : public QObject
{
    Q_OBJECT

private slots:
    void snapshotRollsBackAHotJournal()
    {
        QTemporaryDir dir;
        QVERIFY(FixtureLibrary::write(dir.path()));
        const QString db = FixtureLibrary::dbPath(dir.path());

        // Freeze the files of an open write transaction: the state a SIGKILL leaves.
        const QString crashed = dir.filePath(QStringLiteral("crashed"));
        QVERIFY(QDir().mkpath(crashed));
        const QString crashedDb = crashed + QStringLiteral("/master.db");
        sqlite3 *raw = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(db).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Enough pages that the tiny cache spills the change into the database
        // file, so the copy really is torn.
        QCOMPARE(sqlite3_exec(raw,
                              "PRAGMA journal_mode=DELETE; CREATE TABLE filler(x); "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                              "INSERT INTO filler SELECT i FROM n; "
                              "PRAGMA cache_size=1; BEGIN; UPDATE filler SET x = 'half written'; "
                              "UPDATE djmdContent SET Title = 'half written'",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(QFile::exists(db + QStringLiteral("-journal")));
        QVERIFY(QFile::copy(db, crashedDb));
        QVERIFY(QFile::copy(db + QStringLiteral("-journal"), crashedDb + QStringLiteral("-journal")));
        sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(raw);

        const QString out = dir.filePath(QStringLiteral("snapshot.json"));
        const QuarnelRun run = QuarnelRun::run(
            {QStringLiteral("snapshot"), QStringLiteral("--db"), crashedDb, QStringLiteral("--out"), out});
        QVERIFY2(run.report.value(QStringLiteral("ok")).toBool(), run.out.constData());
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto snapshot = Snapshot::decode(file.readAll());
        QVERIFY(snapshot.has_value());
        QVERIFY(!snapshot->tracks.isEmpty());
        for (const Track &track : snapshot->tracks)
            QVERIFY(track.title != QStringLiteral("half written"));
        QVERIFY(!QFile::exists(crashedDb + QStringLiteral("-journal"))
                || QFileInfo(crashedDb + QStringLiteral("-journal")).size() == 0);
    }
};

QTEST_GUILESS_MAIN(TestQuarnelRecovery)
#include "tst_quarnel_recovery.moc"
