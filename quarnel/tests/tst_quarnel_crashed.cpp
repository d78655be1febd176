// Libraries another SQLite writer left in the middle of a save: a hot journal
// (killed at its commit point, with pages spilled, after page 1 of a commit
// that grows the file), a plain -wal holding committed changes, and a writer
// that starts while an apply or undo runs (an encrypted -wal: tst_quarnel_wal). Plain states are made here by a real
// SQLite writer killed where told (tools/crashed-writer); encrypted ones were
// made once by an independent SQLCipher 4 writer (testdata/crashed-writer).
// The bridge must read what SQLite reads after its own rollback, or refuse
// with a sentence that names the side file and leave every file as it was.
#include "LibraryDatabase.h"
#include "QuarnelRun.h"
#include "RatingJournal.h"
#include "StoppedRun.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace quarnel;

namespace {

const QString kTestdata = QStringLiteral(TAVRIN_TESTDATA_DIR "/crashed-writer");
// The track the encrypted fixtures' writer changed; an independent SQLCipher 4
// reader sees its rating as 51 once the journal is played.
const QString kFixtureTrack = QStringLiteral("1364469596");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file in the folder with its digest: what "left as it was" compares.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        files.insert(info.fileName(),
                     QCryptographicHash::hash(readFile(info.absoluteFilePath()), QCryptographicHash::Sha256));
    return files;
}

// What plain SQLite itself reads, on a copy it may roll back or play.
QString sqliteReads(const QString &db, const QString &sql)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.db");
    for (const char *side : {"", "-journal", "-wal"}) {
        if (QFileInfo::exists(db + side))
            QFile::copy(db + side, copy + side);
    }
    sqlite3 *handle = nullptr;
    sqlite3_open_v2(QFile::encodeName(copy).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr);
    QString value = QStringLiteral("no row");
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK
        && sqlite3_step(st) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return value;
}

int runWriter(const QStringList &args)
{
    QProcess writer;
    writer.start(QStringLiteral(TAVRIN_BIN_DIR "/crashed-writer"), args);
    writer.waitForFinished(60000);
    return writer.exitStatus() == QProcess::CrashExit ? -1 : writer.exitCode();
}

// A library in a home of its own, reached directly or through a link to it.
struct Library {
    QTemporaryDir dir;
    QString real;   // the file
    QString db;     // as the bridge is given it
    QString folder; // the real file's folder, where its side files are
    QString trackID;
    QProcessEnvironment env;

    Library(bool encrypted, bool throughLink) : env(QuarnelRun::homeEnvironment(dir.path()))
    {
        folder = dir.path() + "/Library/Pioneer/rekordbox";
        QDir().mkpath(folder);
        real = folder + "/master.db";
        if (encrypted) {
            // The fixture's library as its writer left it before the crash:
            // its pages are whole and consistent on their own.
            QFile::copy(kTestdata + "/hot-first-write/master.db", real);
            QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            trackID = kFixtureTrack;
        } else {
            QProcess demo;
            demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"),
                       {"--home", dir.path(), "--tracks", "12", "--no-audio"});
            demo.waitForFinished(120000);
            trackID = sqliteReads(real, "SELECT ID FROM djmdContent ORDER BY rowid LIMIT 1");
        }
        db = real;
        if (throughLink) {
            db = dir.path() + "/link/master.db";
            QDir().mkpath(dir.path() + "/link");
            QFile::link(real, db);
        }
    }
    QString data() const { return dir.path() + "/.local/share/Tavrin"; }
    QString journal(int rating) const { return writeRatingJournal(data(), trackID, rating); }
    QString undoFolder() const { return data() + "/undo/run"; }
    QStringList applyArgs(int rating) const
    {
        QDir().mkpath(undoFolder());
        return {"apply", "--db", db, "--journal", journal(rating), "--undo-dir", undoFolder()};
    }
    QStringList undoArgs() const { return undoArgsAfterApply(db, data(), undoFolder()); }
    // The track's stars in the bridge's own snapshot; -1 when it gave none.
    int snapshotStars(QuarnelRun *run) const
    {
        const QString out = dir.path() + "/snapshot.json";
        *run = QuarnelRun::run({"snapshot", "--db", db, "--out", out}, env);
        for (const QJsonValue &t : QJsonDocument::fromJson(readFile(out)).object().value("tracks").toArray()) {
            if (t.toObject().value("id").toString() == trackID)
                return t.toObject().value("rating").toInt();
        }
        return -1;
    }
    QString plainRating() const
    {
        return sqliteReads(real, "SELECT Rating FROM djmdContent WHERE ID = '" + trackID + "'");
    }
    void putBeside(const QString &fixture, const char *side) const
    {
        QFile::copy(kTestdata + '/' + fixture + "/master.db" + side, real + side);
    }
};

} // namespace

class TestQuarnelCrashed : public QObject
{
    Q_OBJECT

private slots:
    void plainLibraryIsReadAsSqliteReadsIt_data();
    void plainLibraryIsReadAsSqliteReadsIt();
    void encryptedUnfinishedSaveIsRefused_data();
    void encryptedUnfinishedSaveIsRefused();
    void writerStartingDuringAWrite_data();
    void writerStartingDuringAWrite();
};

static void directAndThroughLink()
{
    QTest::addColumn<bool>("throughLink");
}

void TestQuarnelCrashed::plainLibraryIsReadAsSqliteReadsIt_data()
{
    directAndThroughLink();
    QTest::addColumn<QStringList>("writer"); // crashed-writer's options after --db; @id is the track
    QTest::addColumn<bool>("saved");         // whether SQLite reads the writer's rating after its rollback or replay
    const QString rate = "UPDATE djmdContent SET Rating = 51 WHERE ID = '@id'";
    const QString grow = "CREATE TABLE filler(x); INSERT INTO filler SELECT randomblob(1000) FROM (WITH RECURSIVE "
                         "c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 400) SELECT i FROM c); "
                         + rate;
    const QString many = "UPDATE djmdContent SET Rating = 51, rb_local_usn = rb_local_usn + 100; UPDATE djmdCue SET "
                         "Comment = 'crashed'; "
                         + rate;
    for (const bool link : {false, true}) {
        const char *path = link ? "through a link" : "direct";
        QTest::addRow("hot journal, killed at its commit point, %s", path)
            << link << QStringList{"--sql", rate, "--die-at", "commit"} << false;
        QTest::addRow("hot journal, killed after page 1 of a growing commit, %s", path)
            << link << QStringList{"--sql", grow, "--die-at", "write:2"} << false;
        QTest::addRow("hot journal, pages spilled mid-transaction, %s", path)
            << link << QStringList{"--sql", many, "--cache-pages", "2", "--die-at", "write:3"} << false;
        QTest::addRow("pending -wal with a committed change, %s", path)
            << link << QStringList{"--wal", "--sql", rate, "--die-at", "committed"} << true;
    }
}

void TestQuarnelCrashed::plainLibraryIsReadAsSqliteReadsIt()
{
    QFETCH(bool, throughLink);
    QFETCH(QStringList, writer);
    QFETCH(bool, saved);
    Library lib(false, throughLink);
    const QString before = lib.plainRating();
    QVERIFY(before != QLatin1String("51"));
    writer.replaceInStrings("@id", lib.trackID);
    QCOMPARE(runWriter(QStringList{"--db", lib.real} + writer), -1);
    QVERIFY(QFileInfo::exists(lib.real + "-journal") || QFileInfo::exists(lib.real + "-wal"));
    // SQLite's own reading is the measure.
    QCOMPARE(lib.plainRating(), saved ? QStringLiteral("51") : before);
    const int stars = lib.plainRating().toInt() / 51;

    const QuarnelRun check = QuarnelRun::run({"check", "--db", lib.db}, lib.env);
    QVERIFY2(check.report.value("ok").toBool(), check.out);
    QuarnelRun snapshot;
    QCOMPARE(lib.snapshotStars(&snapshot), stars);
    const QuarnelRun dry =
        QuarnelRun::run({"apply", "--db", lib.db, "--journal", lib.journal(2), "--dry-run"}, lib.env);
    QVERIFY2(dry.report.value("ok").toBool(), dry.out);
    QCOMPARE(dry.report.value("applied").toInt(), 1);

    const QuarnelRun applied = QuarnelRun::run(lib.applyArgs(2), lib.env);
    QVERIFY2(applied.report.value("ok").toBool(), applied.out + applied.err);
    QVERIFY(!QFileInfo::exists(lib.real + "-journal"));
    QCOMPARE(sqliteReads(lib.real, "PRAGMA integrity_check"), QStringLiteral("ok"));
    QCOMPARE(lib.plainRating(), QStringLiteral("102"));
}

void TestQuarnelCrashed::encryptedUnfinishedSaveIsRefused_data()
{
    directAndThroughLink();
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("side");
    QTest::addColumn<QString>("said");
    for (const bool link : {false, true}) {
        const char *path = link ? "through a link" : "direct";
        for (const char *fixture : {"hot-commit", "hot-spill", "hot-first-write"})
            QTest::addRow("%s, %s", fixture, path) << link << fixture << "-journal"
                                                   << "rekordbox's last save was interrupted";
    }
}

void TestQuarnelCrashed::encryptedUnfinishedSaveIsRefused()
{
    QFETCH(bool, throughLink);
    QFETCH(QString, fixture);
    QFETCH(QString, side);
    QFETCH(QString, said);
    Library lib(true, throughLink);
    // An apply first, so there is a plan for the undo to try.
    const QuarnelRun applied = QuarnelRun::run(lib.applyArgs(2), lib.env);
    QVERIFY2(applied.report.value("ok").toBool(), applied.out + applied.err);
    const QStringList undo = lib.undoArgs();
    // The crashed writer's library and what it left beside it.
    QFile::remove(lib.real);
    lib.putBeside(fixture, "");
    lib.putBeside(fixture, side.toLatin1().constData());
    const auto files = filesIn(lib.folder);
    const auto expectRefusal = [&](const QuarnelRun &r, const char *what) {
        const QString error = r.report.value("error").toString();
        QVERIFY2(r.reportParsed && !r.report.value("ok").toBool(), qPrintable(what + (": " + r.out + r.err)));
        QVERIFY2(error.contains(said), qPrintable(error));
        QVERIFY2(error.contains('"' + lib.real + side + '"'), qPrintable(error));
        QVERIFY2(error.contains("Open and close rekordbox"), qPrintable(error));
    };
    expectRefusal(QuarnelRun::run({"check", "--db", lib.db}, lib.env), "check");
    QuarnelRun snapshot;
    QCOMPARE(lib.snapshotStars(&snapshot), -1);
    expectRefusal(snapshot, "snapshot");
    expectRefusal(QuarnelRun::run({"apply", "--db", lib.db, "--journal", lib.journal(3), "--dry-run"}, lib.env),
                  "dry run");
    const int backups = QDir(lib.data() + "/backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    expectRefusal(QuarnelRun::run(lib.applyArgs(3), lib.env), "apply");
    expectRefusal(QuarnelRun::run(undo, lib.env), "undo");
    QCOMPARE(filesIn(lib.folder), files);
    QCOMPARE(QDir(lib.data() + "/backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), backups);
}

void TestQuarnelCrashed::writerStartingDuringAWrite_data()
{
    directAndThroughLink();
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<bool>("undo");
    for (const bool link : {false, true}) {
        const char *path = link ? "through a link" : "direct";
        QTest::addRow("plain apply, %s", path) << link << false << false;
        QTest::addRow("encrypted apply, %s", path) << link << true << false;
        QTest::addRow("encrypted undo, %s", path) << link << true << true;
    }
}

void TestQuarnelCrashed::writerStartingDuringAWrite()
{
    QFETCH(bool, throughLink);
    QFETCH(bool, encrypted);
    QFETCH(bool, undo);
    Library lib(encrypted, throughLink);
    QStringList args = lib.applyArgs(2);
    if (undo) {
        const QuarnelRun applied = QuarnelRun::run(args, lib.env);
        QVERIFY2(applied.report.value("ok").toBool(), applied.out + applied.err);
        args = lib.undoArgs();
    }
    if (!encrypted) {
        // SQLite's own lock keeps the other writer out while the apply holds
        // its transaction: it gives up busy, leaving nothing beside the file.
        int writer = 0;
        const QuarnelRun r = runStoppedAt("pending", args, lib.env, [&] {
            writer = runWriter(
                {"--db", lib.real, "--sql", "UPDATE djmdContent SET Rating = 51 WHERE ID = '" + lib.trackID + "'"});
        });
        QCOMPARE(writer, 3);
        QVERIFY2(r.report.value("ok").toBool(), r.out + r.err);
        QCOMPARE(lib.plainRating(), QStringLiteral("102"));
        QCOMPARE(sqliteReads(lib.real, "PRAGMA integrity_check"), QStringLiteral("ok"));
        return;
    }
    // An encrypted library is replaced by a new file: a journal that a writer
    // left meanwhile would be played onto it, so the commit is refused.
    const QByteArray before = readFile(lib.real);
    const QuarnelRun r = runStoppedAt("replace", args, lib.env, [&] { lib.putBeside("hot-first-write", "-journal"); });
    QVERIFY2(r.exitCode != -2, "the bridge never reached its last look before the rename");
    QVERIFY2(r.reportParsed && !r.report.value("ok").toBool(), r.out + r.err);
    QVERIFY2(r.report.value("error").toString().contains("rekordbox's last save was interrupted"), r.out);
    QCOMPARE(readFile(lib.real), before);
    QCOMPARE(readFile(lib.real + "-journal"), readFile(kTestdata + "/hot-first-write/master.db-journal"));
    QCOMPARE(QDir(lib.folder).entryList({"*.quarnel-new"}, QDir::Files | QDir::Hidden), QStringList());
}

QTEST_GUILESS_MAIN(TestQuarnelCrashed)
#include "tst_quarnel_crashed.moc"
