// resolve: the pending plan of an apply stopped at its commit is finished or
// removed under the writer's lock, without an apply of its own.
#include "QuarnelRun.h"
#include "RatingJournal.h"
#include "StoppedRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A plan torn as a write cut short would leave it.
bool tearInHalf(const QString &path)
{
    QByteArray text = readAll(path);
    text.truncate(text.size() / 2);
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
}

// A demo home with audio files, plain or encrypted as rekordbox keeps it.
struct Home {
    QTemporaryDir dir;
    QString db;
    QProcessEnvironment env;

    explicit Home(bool encrypted)
    {
        env = QuarnelRun::homeEnvironment(dir.path());
        db = dir.path() + "/Library/Pioneer/rekordbox/master.db";
        QStringList args{"--home", dir.path(), "--tracks", "6"};
        if (encrypted)
            args << "--encrypted";
        QProcess demo;
        demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"), args);
        demo.waitForFinished(120000);
    }
    QString data() const { return dir.path() + "/.local/share/Tavrin"; }
    QString undoDir() const { return data() + "/undo/2026-12-17T08-00-00Z"; }
    QString pendingPlan() const { return undoDir() + "/undo-plan.pending.json"; }

    // The tracks without their counter, as the bridge reads them.
    QJsonArray tracks() const
    {
        const QString out = dir.path() + "/snapshot.json";
        const QuarnelRun r = QuarnelRun::run({"snapshot", "--db", db, "--out", out}, env);
        QFile f(out);
        if (!r.report.value("ok").toBool() || !f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object().value("tracks").toArray();
    }
    // A Change List that changes every track given: a rating each, or with
    // `titles` the title of the first two that have an audio file.
    QString journal(const QJsonArray &tracks, const QString &path = {}, bool titles = true) const
    {
        QByteArray text;
        int retitled = 0;
        for (const QJsonValue &v : tracks) {
            const QJsonObject t = v.toObject();
            QJsonObject e = journalEntry("setRating", t.value("id").toString(),
                                         QString::number((t.value("rating").toInt() + 1) % 6));
            if (titles && t.value("hasLocalFile").toBool() && retitled++ < 2) {
                e.insert("op", "setTitle");
                e.insert("value", "Cut Short");
            }
            text += QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n';
        }
        const QString file = path.isEmpty() ? data() + "/journal-applying.jsonl" : path;
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return file;
    }
    // An apply killed by its own hook at `step`.
    bool killedAt(const QString &journal, const QString &step, const QString &undo = {}) const
    {
        QProcessEnvironment killed = env;
        killed.insert("TAVRIN_TEST", "1");
        killed.insert("TAVRIN_QUARNEL_KILL_AT", step);
        return QuarnelRun::run({"apply", "--db", db, "--journal", journal, "--undo-dir",
                                undo.isEmpty() ? undoDir() : undo, "--write-file-tags"},
                               killed)
            .crashed;
    }
    // Another program's write to `tracks`, moving the counter on: an apply
    // whose data folder is another, so it never sees this home's plans. An
    // encrypted library is written in place, as rekordbox writes it: the
    // apply runs on a copy whose bytes then go over the library's own.
    bool writtenByAnother(const QJsonArray &tracks, bool encrypted) const
    {
        const QTemporaryDir other;
        QProcessEnvironment theirs = env;
        theirs.insert("XDG_DATA_HOME", other.path());
        const QString list = journal(tracks, other.path() + "/journal-applying.jsonl", false);
        const QString target = encrypted ? other.path() + "/master.db" : db;
        if (encrypted && !QFile::copy(db, target))
            return false;
        const QuarnelRun r = QuarnelRun::run({"apply", "--db", target, "--journal", list}, theirs);
        if (!r.report.value("ok").toBool() || r.report.value("applied").toInt() != tracks.size())
            return false;
        if (!encrypted)
            return true;
        const QByteArray written = readAll(target);
        QFile in(db);
        return in.open(QIODevice::ReadWrite) && in.write(written) == written.size() && in.resize(written.size());
    }
    qint64 localUsn() const
    {
        return QuarnelRun::run({"check", "--db", db}, env).report.value("localUsn").toInteger(-1);
    }
    QuarnelRun resolve() const { return QuarnelRun::run({"resolve", "--db", db}, env); }
    QString backupOf(const QString &name) const
    {
        const QStringList backups = QDir(data() + "/backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return backups.isEmpty() ? QString() : data() + "/backups/" + backups.first() + '/' + name;
    }
    QJsonObject plan() const { return QJsonDocument::fromJson(readAll(pendingPlan())).object(); }
    bool writePlan(const QJsonObject &plan) const
    {
        QFile f(pendingPlan());
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(QJsonDocument(plan).toJson()) > 0;
    }
    // Another program's change, made with SQL as it is given, its counter
    // moved past the plan's.
    bool changedByAnother(const QByteArray &sql) const
    {
        sqlite3 *handle = nullptr;
        const QByteArray counter =
            "UPDATE agentRegistry SET int_1 = " + QByteArray::number(plan().value("localUsnAfter").toInteger() + 100)
            + " WHERE registry_id = 'localUpdateCount';";
        const bool done = sqlite3_open(QFile::encodeName(db).constData(), &handle) == SQLITE_OK
                          && sqlite3_exec(handle, (sql + counter).constData(), nullptr, nullptr, nullptr) == SQLITE_OK
                          && sqlite3_changes(handle) == 1;
        sqlite3_close(handle);
        return done;
    }
    // An image in the folder the app stages artwork in.
    QString stagedArtwork() const
    {
        const QString staged = data() + "/enrich-staging/cover.png";
        QDir().mkpath(QFileInfo(staged).absolutePath());
        QFile png(staged);
        png.open(QIODevice::WriteOnly);
        png.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'));
        return staged;
    }
};

// One line of a Change List.
QByteArray entry(const QString &op, const QString &trackID, const QString &value, const QString &tagID = {})
{
    return QJsonDocument(journalEntry(op, trackID, value, tagID)).toJson(QJsonDocument::Compact) + '\n';
}

QString writeJournal(const QString &path, const QByteArray &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(lines);
    return path;
}

QString sqlText(const QString &db, const QByteArray &sql)
{
    sqlite3 *handle = nullptr;
    sqlite3_stmt *st = nullptr;
    QString value;
    if (sqlite3_open_v2(QFile::encodeName(db).constData(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(handle, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return value;
}

// Every file under a folder with a digest of it.
QMap<QString, QByteArray> treeOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, fileHash(path));
    }
    return files;
}

QHash<QString, QByteArray> audioOf(const QJsonArray &tracks)
{
    QHash<QString, QByteArray> audio;
    for (const QJsonValue &v : tracks) {
        if (v.toObject().value("hasLocalFile").toBool())
            audio.insert(v.toObject().value("location").toString(),
                         fileHash(v.toObject().value("location").toString()));
    }
    return audio;
}

QHash<QString, QByteArray> audioNow(const QHash<QString, QByteArray> &before)
{
    QHash<QString, QByteArray> now;
    for (auto it = before.begin(); it != before.end(); ++it)
        now.insert(it.key(), fileHash(it.key()));
    return now;
}

} // namespace

class TestQuarnelResolve : public QObject
{
    Q_OBJECT

private slots:
    void stoppedApplyIsSettled_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("since");   // another program's write after the kill: "", "sameRows", "otherRows"
        QTest::addColumn<QString>("outcome"); // "finished", "discarded", or "unproven" (pending again, not adopted)
        QTest::newRow("after its copies, plain") << "copy:1" << false << ""
                                                 << "discarded";
        QTest::newRow("before its commit, encrypted") << "pending" << true << ""
                                                      << "discarded";
        QTest::newRow("at its rename, encrypted") << "rename" << true << ""
                                                  << "discarded";
        QTest::newRow("at its commit, plain") << "commit" << false << ""
                                              << "finished";
        QTest::newRow("at its commit, encrypted") << "commit" << true << ""
                                                  << "finished";
        // The counter past the plan's says nothing alone: whose rows moved,
        // and which file the library is, do.
        for (const bool encrypted : {false, true}) {
            const char *kind = encrypted ? "encrypted" : "plain";
            QTest::addRow("before its commit, other rows written since, %s", kind)
                << "pending" << encrypted << "otherRows"
                << "discarded";
            QTest::addRow("before its commit, its rows rewritten since, %s", kind)
                << "pending" << encrypted << "sameRows" << (encrypted ? "discarded" : "unproven");
        }
        // A plain library written over shows no sign of the commit; an
        // encrypted one is still the file the commit renamed in.
        QTest::newRow("at its commit, its rows rewritten since, plain") << "commit" << false << "sameRows"
                                                                        << "unproven";
        QTest::newRow("at its commit, its rows rewritten since, encrypted") << "commit" << true << "sameRows"
                                                                            << "finished";
    }

    // A run stopped before its commit leaves nothing once resolved; one
    // stopped right after it leaves the plan undo takes it back with, the
    // audio files untouched, and rows written since kept. One whose commit
    // nothing proves is never adopted: its changes are pending again.
    void stoppedApplyIsSettled()
    {
        QFETCH(QString, step);
        QFETCH(bool, encrypted);
        QFETCH(QString, since);
        QFETCH(QString, outcome);
        const Home home(encrypted);
        const QJsonArray before = home.tracks();
        QCOMPARE(before.size(), 6);
        const QHash<QString, QByteArray> audio = audioOf(before);
        QVERIFY(audio.size() >= 2);
        // The run changes two tracks when the other program writes the rest.
        const QJsonArray run = since == "otherRows" ? QJsonArray{before[0], before[1]} : before;
        const QString journal = home.journal(run);
        QVERIFY(home.killedAt(journal, step));
        QVERIFY(QFile::exists(home.pendingPlan()));
        QCOMPARE(home.tracks() != before, step == "commit");
        QJsonArray expected = before;
        if (!since.isEmpty()) {
            QJsonArray theirs = home.tracks();
            if (since == "otherRows")
                theirs = QJsonArray{theirs[2], theirs[3], theirs[4], theirs[5]};
            QVERIFY(home.writtenByAnother(theirs, encrypted));
            expected = home.tracks();
            const QJsonObject plan = QJsonDocument::fromJson(readAll(home.pendingPlan())).object();
            QVERIFY(home.localUsn() >= plan.value("localUsnAfter").toInteger());
        }

        const QuarnelRun resolved = home.resolve();
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        QCOMPARE(resolved.exitCode, 0);
        QVERIFY(!QFile::exists(home.pendingPlan()));
        // Nothing a killed run made is left beside the library: only SQLite's
        // side files and the bridge's lock.
        QStringList beside = QFileInfo(home.db).absoluteDir().entryList({"master.db?*"}, QDir::Files | QDir::Hidden);
        beside.removeIf([](const QString &name) {
            return QStringList{"master.db-journal", "master.db-wal", "master.db-shm", "master.db.quarnel-lock"}
                .contains(name);
        });
        QCOMPARE(beside, QStringList());
        const QString plan = home.undoDir() + "/undo-plan.json";
        const bool finished = outcome == "finished";
        QCOMPARE(resolved.report.value("finished").toArray(), finished ? QJsonArray{plan} : QJsonArray());
        QCOMPARE(resolved.report.value("discarded").toArray(), finished ? QJsonArray() : QJsonArray{home.undoDir()});
        // A run put back unproven is named, for the application to tell.
        const QString warnings = resolved.report.value("unproven").toVariant().toStringList().join('\n');
        QCOMPARE(warnings.contains('"' + home.pendingPlan() + '"'), outcome == "unproven");
        QCOMPARE(audioNow(audio), audio);
        if (!finished) {
            QVERIFY(!QFile::exists(plan));
            QVERIFY(QDir(home.undoDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
            QCOMPARE(home.tracks(), expected);
            // The backup from before the run stays for the user to go back to.
            const QStringList backups = QDir(home.data() + "/backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
            QCOMPARE(backups.size(), 1);
            if (outcome == "unproven")
                QVERIFY2(warnings.contains(home.data() + "/backups/" + backups.first()), qPrintable(warnings));
            return;
        }
        const QuarnelRun undone =
            QuarnelRun::run({"undo", "--db", home.db, "--plan", plan, "--journal", journal}, home.env);
        QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
        QCOMPARE(home.tracks(), expected);
        QCOMPARE(audioNow(audio), audio);
    }

    void libraryWrittenBackAfterAKill_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("how");       // "copyRenamed": a copy renamed over it; "backupInPlace"
        QTest::addColumn<bool>("writtenSince"); // then another program wrote the tracks the run left alone
        QTest::addColumn<QString>("outcome");   // "finished", "discarded" or "unproven"
        QTest::newRow("before its commit, a copy renamed over it") << "pending"
                                                                   << "copyRenamed" << false << "discarded";
        QTest::newRow("at its commit, a copy renamed over it") << "commit"
                                                               << "copyRenamed" << false << "finished";
        QTest::newRow("at its commit, its backup copied back in place") << "commit"
                                                                        << "backupInPlace" << false << "discarded";
        // The file is the one the commit made, but every row the run changed
        // reads as it was before, and the counter no longer tells.
        QTest::newRow("at its commit, its backup copied back in place, then written")
            << "commit"
            << "backupInPlace" << true << "unproven";
        QTest::newRow("at its commit, other rows written since") << "commit"
                                                                 << "none" << true << "finished";
    }

    // An encrypted library written back by another tool after a kill (a
    // restore, or a sync tool that writes through a temporary file and a
    // rename) is judged by what it holds: a new file may get the number of
    // one the run freed, and a file written in place keeps its number.
    void libraryWrittenBackAfterAKill()
    {
        QFETCH(QString, step);
        QFETCH(QString, how);
        QFETCH(bool, writtenSince);
        QFETCH(QString, outcome);
        const Home home(true);
        const QJsonArray before = home.tracks();
        QVERIFY(home.killedAt(home.journal(QJsonArray{before[0], before[1]}, {}, false), step));
        const QJsonArray killed = home.tracks();
        QCOMPARE(killed != before, step == "commit");
        if (how == "copyRenamed") {
            const QString sync = QFileInfo(home.db).absolutePath() + "/.master.db.sync";
            QVERIFY(QFile::copy(home.db, sync));
            QCOMPARE(::rename(QFile::encodeName(sync).constData(), QFile::encodeName(home.db).constData()), 0);
            // The freed number goes to the next file made: the file the run
            // made before its commit, or the one it replaced at it. Where the
            // file system gave this copy another, it stands in.
            struct stat now;
            QCOMPARE(::stat(QFile::encodeName(home.db).constData(), &now), 0);
            QJsonObject plan = home.plan();
            QJsonObject files = plan.value("libraryFiles").toObject();
            const QString freed = step == "commit" ? "before" : "after";
            QJsonObject file = files.value(freed).toObject();
            QVERIFY(!file.isEmpty());
            file.insert("device", QString::number(now.st_dev));
            file.insert("inode", QString::number(now.st_ino));
            files.insert(freed, file);
            plan.insert("libraryFiles", files);
            QVERIFY(home.writePlan(plan));
        } else if (how == "backupInPlace") {
            const QByteArray backup = readAll(home.plan().value("backupPath").toString() + "/master.db");
            QVERIFY(!backup.isEmpty());
            QFile library(home.db);
            QVERIFY(library.open(QIODevice::ReadWrite));
            QCOMPARE(library.write(backup), backup.size());
            QVERIFY(library.resize(backup.size()));
        }
        QJsonArray expected = home.tracks();
        QCOMPARE(expected, how == "backupInPlace" ? before : killed);
        if (writtenSince) {
            QVERIFY(home.writtenByAnother(QJsonArray{expected[2], expected[3], expected[4], expected[5]}, true));
            QVERIFY(home.localUsn() >= home.plan().value("localUsnAfter").toInteger());
            expected = home.tracks();
        }

        const QString backup = home.plan().value("backupPath").toString();
        const QuarnelRun resolved = home.resolve();
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        QCOMPARE(resolved.report.value("finished").toArray().size(), outcome == "finished" ? 1 : 0);
        QCOMPARE(resolved.report.value("discarded").toArray().size(), outcome == "finished" ? 0 : 1);
        const QStringList unproven = resolved.report.value("unproven").toVariant().toStringList();
        QCOMPARE(unproven.size(), outcome == "unproven" ? 1 : 0);
        if (outcome == "unproven") {
            QVERIFY2(unproven.first().contains('"' + backup + '"')
                         && unproven.first().contains("backup is copied back"),
                     qPrintable(unproven.first()));
            QVERIFY(QDir(backup).exists());
        }
        QCOMPARE(home.tracks(), expected);
    }

    void missingRowsProveNothing_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("before its commit, the tag it deletes deleted by another program") << "pending"
                                                                                          << "discarded";
        QTest::newRow("at its commit, the tag it made deleted and its artwork's track rewritten") << "commit"
                                                                                                  << "unproven";
    }

    // A row that is gone tells nothing of the commit, whichever way: another
    // program may have deleted it. Nor is artwork that a track points at ever
    // removed.
    void missingRowsProveNothing()
    {
        QFETCH(QString, step);
        QFETCH(QString, outcome);
        const Home home(false);
        const QJsonArray tracks = home.tracks();
        const QJsonObject track = tracks.first().toObject();
        const QString id = track.value("id").toString();
        const QString category = sqlText(home.db, "SELECT ID FROM djmdMyTag WHERE ParentID = 'root' ORDER BY rowid");
        const QString victim =
            sqlText(home.db, "SELECT ID FROM djmdMyTag WHERE ParentID = '" + category.toUtf8() + "' ORDER BY rowid");
        QVERIFY(!victim.isEmpty());
        const QString rating = QString::number((track.value("rating").toInt() + 1) % 6);
        const QByteArray lines =
            step == "pending"
                ? entry("setRating", id, rating) + entry("deleteTag", "", "", victim)
                : entry("createTag", "", QString(R"({"categoryID":"%1","name":"Late Night"})").arg(category), "tmp-1")
                      + entry("setArtwork", id, home.stagedArtwork());
        QVERIFY(home.killedAt(writeJournal(home.data() + "/journal-applying.jsonl", lines), step));
        const QByteArray byId = " WHERE ID = '" + id.toUtf8() + "'";
        const QString artwork = sqlText(home.db, "SELECT ImagePath FROM djmdContent" + byId);
        if (step == "pending") {
            QVERIFY(home.changedByAnother("DELETE FROM djmdSongMyTag WHERE MyTagID = '" + victim.toUtf8()
                                          + "'; DELETE FROM djmdMyTag WHERE ID = '" + victim.toUtf8() + "';"));
        } else {
            const QString made = home.plan().value("idRemap").toObject().value("tmp-1").toString();
            QVERIFY(!made.isEmpty() && artwork.contains("/tavrin/"));
            QVERIFY(home.changedByAnother("DELETE FROM djmdMyTag WHERE ID = '" + made.toUtf8()
                                          + "'; UPDATE djmdContent SET Rating = 255, rb_local_usn = rb_local_usn + 50"
                                          + byId + ";"));
        }
        const QString share = QFileInfo(home.db).absolutePath() + "/share";

        const QuarnelRun resolved = home.resolve();
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        QCOMPARE(resolved.report.value("finished").toArray(), QJsonArray());
        QCOMPARE(resolved.report.value("discarded").toArray(), QJsonArray{home.undoDir()});
        QCOMPARE(resolved.report.value("unproven").toArray().size(), outcome == "unproven" ? 1 : 0);
        if (step == "pending") {
            QCOMPARE(sqlText(home.db, "SELECT Rating FROM djmdContent" + byId).toInt(),
                     sqlText(home.backupOf("master.db"), "SELECT Rating FROM djmdContent" + byId).toInt());
        } else {
            // The track still points at the artwork the run made.
            QCOMPARE(sqlText(home.db, "SELECT ImagePath FROM djmdContent" + byId), artwork);
            QVERIFY2(QFile::exists(share + artwork), qPrintable(share + artwork));
        }
    }

    void deleteOnlyRunIsProvenByItsCounter_data()
    {
        QTest::addColumn<bool>("counterMoved");
        QTest::newRow("nothing written since") << false;
        QTest::newRow("the counter moved by another program") << true;
    }

    // A run that only deletes leaves no row to show its commit. With the
    // counter exactly its own, nothing was written since: the rows gone
    // where it deleted them prove it, and its undo brings the track, its cues
    // and its playlist rows back. Once only the counter moved, the run is
    // unproven, and no row shows another program's write to be named.
    void deleteOnlyRunIsProvenByItsCounter()
    {
        QFETCH(bool, counterMoved);
        const Home home(false);
        // A track with cues whose playlist entries each end their list, so
        // that its removal only deletes rows and renumbers none.
        const QString track = sqlText(
            home.db, "SELECT c.ID FROM djmdContent c WHERE c.FolderPath LIKE '/%' AND EXISTS (SELECT 1 FROM djmdCue "
                     "WHERE ContentID = c.ID) AND NOT EXISTS (SELECT 1 FROM djmdSongPlaylist s WHERE s.ContentID = "
                     "c.ID AND s.TrackNo < (SELECT max(TrackNo) FROM djmdSongPlaylist l WHERE l.PlaylistID = "
                     "s.PlaylistID)) ORDER BY c.rowid");
        QVERIFY(!track.isEmpty());
        const QByteArray of = "'" + track.toUtf8() + "'";
        const auto rows = [&] {
            return QStringList{sqlText(home.db, "SELECT count(*) FROM djmdContent WHERE ID = " + of),
                               sqlText(home.db, "SELECT count(*) FROM djmdCue WHERE ContentID = " + of),
                               sqlText(home.db, "SELECT count(*) FROM djmdSongPlaylist WHERE ContentID = " + of)};
        };
        const QStringList before = rows();
        QVERIFY(before[1].toInt() > 0);
        QVERIFY(home.killedAt(
            writeJournal(home.data() + "/journal-applying.jsonl", entry("removeTrack", track, "unwanted")), "commit"));
        QCOMPARE(rows(), QStringList({"0", "0", "0"}));
        if (counterMoved)
            QVERIFY(home.changedByAnother(""));

        const QuarnelRun resolved = home.resolve();
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        if (counterMoved) {
            const QStringList unproven = resolved.report.value("unproven").toVariant().toStringList();
            QCOMPARE(unproven.size(), 1);
            QVERIFY2(unproven.first().contains("none of the rows it changed shows it")
                         && !unproven.first().contains("another program"),
                     qPrintable(unproven.first()));
            return;
        }
        const QString plan = home.undoDir() + "/undo-plan.json";
        QCOMPARE(resolved.report.value("finished").toArray(), QJsonArray{plan});
        QCOMPARE(resolved.report.value("unproven").toArray(), QJsonArray());
        // Its audio file is still planned for the Trash.
        const QJsonArray trash = QJsonDocument::fromJson(readAll(plan)).object().value("trashPlan").toArray();
        QCOMPARE(trash.size(), 1);
        QCOMPARE(trash.first()["trackID"].toString(), track);
        const QuarnelRun undone = QuarnelRun::run(undoArgsAfterApply(home.db, home.data(), home.undoDir()), home.env);
        QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
        QCOMPARE(rows(), before);
    }

    void unprovenNamesAnotherProgramOnlyWhereTheCounterMoved_data()
    {
        QTest::addColumn<bool>("counterMoved");
        QTest::newRow("counter moved on") << true;
        QTest::newRow("counter as the run left it") << false;
    }

    // A run whose rows are neither as it found them nor as it wrote them is
    // unproven; its sentence blames another program only when the counter
    // shows another write.
    void unprovenNamesAnotherProgramOnlyWhereTheCounterMoved()
    {
        QFETCH(bool, counterMoved);
        const Home home(false);
        const QJsonArray tracks = home.tracks();
        QVERIFY(home.killedAt(home.journal(QJsonArray{tracks[0], tracks[1]}, {}, false), "commit"));
        const QByteArray sql = "UPDATE djmdContent SET Rating = 17 WHERE ID IN ('" + tracks[0]["id"].toString().toUtf8()
                               + "', '" + tracks[1]["id"].toString().toUtf8() + "');";
        if (counterMoved) {
            QVERIFY(home.changedByAnother(sql));
        } else {
            sqlite3 *handle = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(home.db).constData(), &handle), SQLITE_OK);
            QCOMPARE(sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(handle);
        }
        const QuarnelRun resolved = home.resolve();
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        const QJsonArray unproven = resolved.report.value("unproven").toArray();
        QCOMPARE(unproven.size(), 1);
        const QString sentence = unproven.first().toString();
        QVERIFY2(sentence.contains('"' + home.pendingPlan() + '"') && sentence.contains("pending again"),
                 qPrintable(sentence));
        QCOMPARE(sentence.contains("another program"), counterMoved);
    }

    void anotherProgramsBriefLockIsWaitedFor_data()
    {
        QTest::addColumn<QString>("run");
        QTest::newRow("resolve") << "resolve";
        QTest::newRow("apply") << "apply";
        QTest::newRow("undo") << "undo";
    }

    // A run of ours that settles a killed run's plan holds the bridge's lock
    // itself: beside another program's write lock of a moment it waits for
    // that program, as for any, and never takes its own lock for a run of
    // ours at work.
    void anotherProgramsBriefLockIsWaitedFor()
    {
        QFETCH(QString, run);
        const Home home(false);
        const QJsonArray tracks = home.tracks();
        QStringList args{"resolve", "--db", home.db};
        if (run == "undo") {
            const QString first = home.data() + "/undo/first";
            QDir().mkpath(first);
            const QuarnelRun applied =
                QuarnelRun::run({"apply", "--db", home.db, "--journal",
                                 writeRatingJournal(home.data(), tracks[5]["id"].toString(), 1), "--undo-dir", first},
                                home.env);
            QVERIFY2(applied.report.value("ok").toBool(), applied.out + applied.err);
            args = undoArgsAfterApply(home.db, home.data(), first);
        } else if (run == "apply") {
            const QString next = home.data() + "/undo/next";
            QDir().mkpath(next);
            args = {"apply",
                    "--db",
                    home.db,
                    "--journal",
                    home.journal(QJsonArray{tracks[4]}, home.data() + "/journal-next.jsonl", false),
                    "--undo-dir",
                    next};
        }
        QVERIFY(home.killedAt(home.journal(QJsonArray{tracks[0]}, home.data() + "/journal-killed.jsonl", false),
                              "pending"));
        QVERIFY(QFile::exists(home.pendingPlan()));
        // An apply or undo stands where it settles, with the bridge's lock.
        std::optional<StoppedRun> stopped;
        if (run != "resolve") {
            stopped.emplace("settle", args, home.env);
            QVERIFY(stopped->stopped());
        }
        sqlite3 *other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(home.db).constData(), &other), SQLITE_OK);
        const auto closeOther = qScopeGuard([other] { sqlite3_close(other); });
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        std::thread letGo([other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1200));
            sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        });
        const QuarnelRun r = stopped ? stopped->finish() : QuarnelRun::run(args, home.env);
        letGo.join();
        QVERIFY2(r.report.value("ok").toBool(), r.out + r.err);
        QVERIFY(!QFile::exists(home.pendingPlan()));
        if (run == "resolve")
            QCOMPARE(r.report.value("discarded").toArray(), QJsonArray{home.undoDir()});
    }

    void discardedArtworkGoesWhereItWasMade_data()
    {
        QTest::addColumn<bool>("pointedAt");
        QTest::newRow("no track points at it") << false;
        QTest::newRow("another track points at it") << true;
    }

    // A run over a library reached through a link, stopped before its
    // commit: the artwork it copied beside the link goes, unless a track
    // points at it, and the settle says removed only of what it removed.
    void discardedArtworkGoesWhereItWasMade()
    {
        QFETCH(bool, pointedAt);
        const Home home(false);
        const QJsonArray tracks = home.tracks();
        const QString elsewhere = home.dir.path() + "/elsewhere/master.db";
        QVERIFY(QDir().mkpath(QFileInfo(elsewhere).absolutePath()));
        QVERIFY(QFile::rename(home.db, elsewhere));
        QVERIFY(QFile::link(elsewhere, home.db));
        QVERIFY(home.killedAt(writeJournal(home.data() + "/journal-applying.jsonl",
                                           entry("setArtwork", tracks[0]["id"].toString(), home.stagedArtwork())),
                              "pending"));
        const QStringList made = home.plan().value("createdFiles").toVariant().toStringList();
        QCOMPARE(made.size(), 1);
        const QString share = QFileInfo(home.db).absolutePath() + "/share";
        QVERIFY2(made.first().startsWith(share + "/PIONEER/Artwork/tavrin/") && QFile::exists(made.first()),
                 qPrintable(made.first()));
        if (pointedAt)
            QVERIFY(home.changedByAnother("UPDATE djmdContent SET ImagePath = '"
                                          + made.first().mid(share.size()).toUtf8() + "' WHERE ID = '"
                                          + tracks[1]["id"].toString().toUtf8() + "';"));

        const QuarnelRun resolved = home.resolve();
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        QCOMPARE(resolved.report.value("discarded").toArray(), QJsonArray{home.undoDir()});
        QCOMPARE(QFile::exists(made.first()), pointedAt);
        QCOMPARE(QFileInfo::exists(share + "/PIONEER/Artwork/tavrin"), pointedAt);
        const QString said = resolved.report.value("warnings").toVariant().toStringList().join('\n');
        QCOMPARE(said.contains("left artwork in the library's folder; it was removed"), !pointedAt);
        QCOMPARE(said.contains('"' + made.first() + "\", which a track points at"), pointedAt);
    }

    // Beside a run the apply would put back as pending, the dry run warns of
    // it with the apply's own sentence, naming the plan and the backup.
    void dryRunWarnsAsTheApplyWill()
    {
        const Home home(false);
        const QJsonArray tracks = home.tracks();
        QVERIFY(home.killedAt(home.journal(QJsonArray{tracks[0]}, {}, false), "commit"));
        QVERIFY(home.changedByAnother("UPDATE djmdContent SET Rating = 17 WHERE ID = '"
                                      + tracks[0]["id"].toString().toUtf8() + "';"));
        const QString backup = home.plan().value("backupPath").toString();
        QVERIFY(!backup.isEmpty());
        const QString journal = home.journal(QJsonArray{tracks[2]}, home.data() + "/journal-next.jsonl", false);
        const QuarnelRun dry = QuarnelRun::run({"apply", "--db", home.db, "--journal", journal, "--dry-run"}, home.env);
        QVERIFY2(dry.report.value("ok").toBool(), dry.out + dry.err);
        const QStringList said = dry.report.value("warnings").toVariant().toStringList();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.first().contains('"' + home.pendingPlan() + '"') && said.first().contains('"' + backup + '"'),
                 qPrintable(said.first()));
        QVERIFY(QFile::exists(home.pendingPlan()));
        QDir().mkpath(home.data() + "/undo/next");
        const QuarnelRun applied = QuarnelRun::run(
            {"apply", "--db", home.db, "--journal", journal, "--undo-dir", home.data() + "/undo/next"}, home.env);
        QVERIFY2(applied.report.value("ok").toBool(), applied.out + applied.err);
        QVERIFY(applied.report.value("warnings").toVariant().toStringList().contains(said.first()));
    }

    // The plan names the library where it really is, whatever --db was
    // given: resolve from another folder finds the run and finishes it.
    void planNamesTheLibraryWhereItIs()
    {
        const Home home(false);
        const QString journal = home.journal(home.tracks(), {}, false);
        QProcessEnvironment killed = home.env;
        killed.insert("TAVRIN_TEST", "1");
        killed.insert("TAVRIN_QUARNEL_KILL_AT", "commit");
        QProcess apply;
        apply.setProcessEnvironment(killed);
        apply.setWorkingDirectory(QFileInfo(home.db).absolutePath());
        apply.start(QuarnelRun::program(),
                    {"apply", "--db", "master.db", "--journal", journal, "--undo-dir", home.undoDir()});
        QVERIFY(apply.waitForFinished(60000));
        QCOMPARE(apply.exitStatus(), QProcess::CrashExit);
        QCOMPARE(home.plan().value("dbPath").toString(), QFileInfo(home.db).canonicalFilePath());
        const QuarnelRun resolved = home.resolve();
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        QCOMPARE(resolved.report.value("finished").toArray(), QJsonArray{home.undoDir() + "/undo-plan.json"});
    }

    void dryRunsJudgeAndNeverSettle_data()
    {
        QTest::addColumn<QString>("run");
        QTest::addColumn<QString>("said"); // empty: it answers ok
        QTest::newRow("apply, beside a torn plan") << "applyBesideTorn"
                                                   << "is damaged";
        QTest::newRow("undo, beside another run's pending plan") << "undoBesidePending"
                                                                 << "";
        QTest::newRow("undo, of a run whose plan is pending") << "undoOfPending"
                                                              << "";
    }

    // A dry run looks at the pending plans as a write would settle them, and
    // refuses where the write would; it changes nothing on disk.
    void dryRunsJudgeAndNeverSettle()
    {
        QFETCH(QString, run);
        QFETCH(QString, said);
        const Home home(false);
        const QJsonArray tracks = home.tracks();
        const QString journal = home.journal(tracks, {}, false);
        QString undone = home.undoDir();
        if (run == "undoBesidePending") {
            undone = home.data() + "/undo/2026-12-17T07-00-00Z";
            QDir().mkpath(undone);
            const QuarnelRun applied =
                QuarnelRun::run({"apply", "--db", home.db, "--journal", journal, "--undo-dir", undone}, home.env);
            QVERIFY2(applied.report.value("ok").toBool(), applied.out + applied.err);
        }
        QVERIFY(home.killedAt(home.journal(tracks, home.data() + "/journal-second.jsonl", false),
                              run == "undoOfPending" ? "commit" : "pending"));
        if (run == "applyBesideTorn")
            QVERIFY(tearInHalf(home.pendingPlan()));
        const QMap<QString, QByteArray> files = treeOf(home.dir.path());

        const QuarnelRun dry =
            run == "applyBesideTorn"
                ? QuarnelRun::run({"apply", "--db", home.db, "--journal", journal, "--dry-run"}, home.env)
                : QuarnelRun::run(
                    {"undo", "--db", home.db, "--plan", undone + "/undo-plan.json", "--journal", journal, "--dry-run"},
                    home.env);
        QVERIFY2(dry.reportParsed, dry.out + dry.err);
        if (said.isEmpty()) {
            QVERIFY2(dry.report.value("ok").toBool(), dry.out + dry.err);
            QVERIFY(dry.report.value("reverted").toInt() > 0);
        } else {
            QCOMPARE(dry.report.value("ok").toBool(true), false);
            const QString error = dry.report.value("error").toString();
            QVERIFY2(error.contains('"' + home.pendingPlan() + '"') && error.contains(said), qPrintable(error));
        }
        QCOMPARE(treeOf(home.dir.path()), files);
    }

    void unsettledPlanIsNamed_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("said");
        QTest::newRow("a folder where the plan goes") << "folderInTheWay"
                                                      << "a folder of that name is in the way";
        QTest::newRow("its folder read-only") << "readOnlyFolder"
                                              << "permission is denied";
        QTest::newRow("torn") << "torn"
                              << "is damaged";
    }

    // A plan that cannot be settled is an error that names it, the plan kept
    // pending, while the others settle; a later ask settles it once it can.
    void unsettledPlanIsNamed()
    {
        QFETCH(QString, fault);
        QFETCH(QString, said);
        if (fault == "readOnlyFolder" && ::geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        const Home home(false);
        QVERIFY(home.killedAt(home.journal(home.tracks()), "commit"));
        // A later run, stopped the same way, while the first one's folder was
        // away (a run beside it would not write at all).
        const QString second = home.data() + "/undo/2026-12-17T08-05-00Z";
        QVERIFY(QDir().rename(home.undoDir(), home.dir.path() + "/away"));
        QVERIFY(home.killedAt(home.journal(home.tracks()), "commit", second));
        QVERIFY(QDir().rename(home.dir.path() + "/away", home.undoDir()));
        const QString pending = home.pendingPlan();
        const QByteArray folder = QFile::encodeName(home.undoDir());
        const auto restore = qScopeGuard([&] { ::chmod(folder.constData(), 0755); });
        if (fault == "folderInTheWay") {
            QVERIFY(QDir().mkpath(home.undoDir() + "/undo-plan.json/inside"));
        } else if (fault == "readOnlyFolder") {
            QCOMPARE(::chmod(folder.constData(), 0500), 0);
        } else {
            QVERIFY(tearInHalf(pending));
        }
        const QByteArray kept = readAll(pending);

        const QuarnelRun held = home.resolve();
        QVERIFY2(held.reportParsed, held.out + held.err);
        QCOMPARE(held.report.value("ok").toBool(true), false);
        QCOMPARE(held.exitCode, 1);
        const QString error = held.report.value("error").toString();
        QVERIFY2(error.contains('"' + pending + '"') && error.contains(said), qPrintable(error));
        QCOMPARE(held.report.value("finished").toArray(), QJsonArray{second + "/undo-plan.json"});
        QCOMPARE(held.report.value("discarded").toArray(), QJsonArray());
        QCOMPARE(readAll(pending), kept);

        if (fault == "folderInTheWay")
            QVERIFY(QDir(home.undoDir() + "/undo-plan.json").removeRecursively());
        else if (fault == "readOnlyFolder")
            QCOMPARE(::chmod(folder.constData(), 0755), 0);
        else
            QVERIFY(QFile::remove(pending));
        const QuarnelRun settled = home.resolve();
        QVERIFY2(settled.report.value("ok").toBool(), settled.out + settled.err);
        QCOMPARE(settled.report.value("finished").toArray(),
                 fault == "torn" ? QJsonArray() : QJsonArray{home.undoDir() + "/undo-plan.json"});
    }

    void applyBesideAnUnsettledPlanIsRefused_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("said");
        QTest::newRow("its plan cannot be finished") << "commit"
                                                     << "folderInTheWay"
                                                     << "a folder of that name is in the way";
        QTest::newRow("its plan is torn") << "pending"
                                          << "torn"
                                          << "is damaged";
    }

    // Two plans must never claim one commit: an apply beside an earlier
    // run's plan that cannot be settled writes nothing, and the plan is
    // settled once it can be.
    void applyBesideAnUnsettledPlanIsRefused()
    {
        QFETCH(QString, step);
        QFETCH(QString, fault);
        QFETCH(QString, said);
        const Home home(false);
        const QJsonArray tracks = home.tracks();
        QVERIFY(home.killedAt(home.journal(tracks), step));
        const QString pending = home.pendingPlan();
        if (fault == "folderInTheWay") {
            QVERIFY(QDir().mkpath(home.undoDir() + "/undo-plan.json/inside"));
        } else {
            QVERIFY(tearInHalf(pending));
        }
        const QByteArray library = readAll(home.db);
        const QStringList backups = QDir(home.data() + "/backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        const QString second = home.data() + "/undo/2026-12-17T08-05-00Z";
        QVERIFY(QDir().mkpath(second));

        const QuarnelRun refused = QuarnelRun::run(
            {"apply", "--db", home.db, "--journal", home.journal(tracks, {}, false), "--undo-dir", second}, home.env);
        QVERIFY2(refused.reportParsed, refused.out + refused.err);
        QCOMPARE(refused.report.value("ok").toBool(true), false);
        const QString error = refused.report.value("error").toString();
        QVERIFY2(error.contains('"' + pending + '"') && error.contains(said), qPrintable(error));
        QCOMPARE(readAll(home.db), library);
        QCOMPARE(QDir(home.data() + "/backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot), backups);
        QVERIFY(QDir(second).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        QVERIFY(QFile::exists(pending));

        if (fault != "folderInTheWay")
            return;
        QVERIFY(QDir(home.undoDir() + "/undo-plan.json").removeRecursively());
        const QuarnelRun settled = home.resolve();
        QVERIFY2(settled.report.value("ok").toBool(), settled.out + settled.err);
        QCOMPARE(settled.report.value("finished").toArray(), QJsonArray{home.undoDir() + "/undo-plan.json"});
    }

    void libraryOnlyReadIsSettled_data()
    {
        QTest::addColumn<bool>("encrypted");
        QTest::addColumn<QString>("layout");
        for (const bool encrypted : {false, true}) {
            const char *kind = encrypted ? "encrypted" : "plain";
            QTest::addRow("%s, second hard link", kind) << encrypted << "hardLink";
            QTest::addRow("%s, read-only", kind) << encrypted << "readOnly";
        }
    }

    // What only a write refuses does not keep a run from being settled.
    void libraryOnlyReadIsSettled()
    {
        QFETCH(bool, encrypted);
        QFETCH(QString, layout);
        const Home home(encrypted);
        QVERIFY(home.killedAt(home.journal(home.tracks()), "commit"));
        const QByteArray db = QFile::encodeName(home.db);
        const auto restore = qScopeGuard([&] { ::chmod(db.constData(), 0644); });
        if (layout == "hardLink")
            QCOMPARE(::link(db.constData(), QFile::encodeName(home.dir.path() + "/other.db").constData()), 0);
        else
            QCOMPARE(::chmod(db.constData(), 0444), 0);
        const QByteArray bytes = readAll(home.db);

        const QuarnelRun resolved = home.resolve();
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        QCOMPARE(resolved.report.value("finished").toArray(), QJsonArray{home.undoDir() + "/undo-plan.json"});
        QVERIFY(!QFile::exists(home.pendingPlan()));
        QCOMPARE(readAll(home.db), bytes);
    }

    // While another writer holds the library its plan is left as it is, and
    // the same step settles it once the writer is gone.
    void liveWriterIsWaitedFor()
    {
        const Home home(true);
        const QJsonArray before = home.tracks();
        QVERIFY(home.killedAt(home.journal(before), "commit"));
        const int lock = ::open(QFile::encodeName(home.db + ".quarnel-lock").constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(lock >= 0);
        const auto closeLock = qScopeGuard([lock] { ::close(lock); });
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);

        const QuarnelRun busy = home.resolve();
        QCOMPARE(busy.report.value("ok").toBool(), false);
        QCOMPARE(busy.report.value("error").toString(), QStringLiteral("bridge_busy"));
        QCOMPARE(busy.exitCode, 1);
        QVERIFY(QFile::exists(home.pendingPlan()));

        QCOMPARE(::flock(lock, LOCK_UN), 0);
        const QuarnelRun resolved = home.resolve();
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        QCOMPARE(resolved.report.value("finished").toArray().size(), 1);
    }

    // A plan of another library is not this library's to settle.
    void otherLibrarysPlanStays()
    {
        const Home home(false);
        QVERIFY(home.killedAt(home.journal(home.tracks()), "commit"));
        const Home other(false);
        const QuarnelRun resolved =
            QuarnelRun::run({"resolve", "--db", other.db}, QuarnelRun::homeEnvironment(home.dir.path()));
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        QCOMPARE(resolved.report.value("finished").toArray(), QJsonArray());
        QCOMPARE(resolved.report.value("discarded").toArray(), QJsonArray());
        QVERIFY(QFile::exists(home.pendingPlan()));
    }

    // The run's undo folder names the data folder its plan is in, as apply
    // takes it, when the bridge's own is another.
    void undoFolderNamesItsDataFolder()
    {
        const Home home(false);
        QVERIFY(home.killedAt(home.journal(home.tracks()), "commit"));
        const QTemporaryDir elsewhere;
        QProcessEnvironment env = home.env;
        env.insert("XDG_DATA_HOME", elsewhere.path());
        const QuarnelRun blind = QuarnelRun::run({"resolve", "--db", home.db}, env);
        QVERIFY2(blind.report.value("ok").toBool(), blind.out + blind.err);
        QVERIFY(QFile::exists(home.pendingPlan()));
        const QuarnelRun resolved = QuarnelRun::run({"resolve", "--db", home.db, "--undo-dir", home.undoDir()}, env);
        QVERIFY2(resolved.report.value("ok").toBool(), resolved.out + resolved.err);
        QCOMPARE(resolved.report.value("finished").toArray().size(), 1);
        QVERIFY(QFile::exists(home.undoDir() + "/undo-plan.json"));
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no library") << QStringList{"resolve"};
        QTest::newRow("no value") << QStringList{"resolve", "--db"};
        QTest::newRow("unknown option") << QStringList{"resolve", "--db", "/x/master.db", "--plan", "p"};
    }

    void usageErrors()
    {
        QFETCH(QStringList, arguments);
        const QuarnelRun run = QuarnelRun::run(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.report.value("ok").toBool(true), false);
        QVERIFY2(run.report.value("error").toString().startsWith("usage: quarnel resolve --db <db>"), run.out);
    }
};

QTEST_GUILESS_MAIN(TestQuarnelResolve)
#include "tst_quarnel_resolve.moc"
