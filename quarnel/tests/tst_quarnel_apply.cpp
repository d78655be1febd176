// apply and undo end to end, on generated demo libraries and on a real one.
#include "QuarnelRun.h"
#include "RatingJournal.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString kRealDb = QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz/pyrekordbox/rekordbox6/master_unlocked.db");

QString sqlValue(const QString &db, const QByteArray &sql)
{
    sqlite3 *h = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt *st = nullptr;
    QString value;
    if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return value;
}

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QJsonObject entry(const QString &op, const QString &trackID, const QString &value,
                  const std::optional<QString> &tagID = std::nullopt, const QString &prev = {})
{
    QJsonObject e = journalEntry(op, trackID, value, {}, prev);
    if (tagID)
        e.insert("tagID", *tagID);
    return e;
}

// A home with a library, its data folder and the bridge's environment.
struct Library {
    QTemporaryDir home;
    QString db;
    QProcessEnvironment env;

    explicit Library(int tracks = 6, bool audio = false, bool encrypted = false)
    {
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
        db = home.path() + "/Library/Pioneer/rekordbox/master.db";
        QStringList args{"--home", home.path(), "--tracks", QString::number(tracks)};
        if (!audio)
            args << "--no-audio";
        if (encrypted)
            args << "--encrypted";
        QProcess demo;
        demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"), args);
        demo.waitForFinished(120000);
    }
    explicit Library(const QString &copyOf)
    {
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_DATA_HOME", home.path() + "/.local/share");
        db = home.path() + "/master.db";
        QFile::copy(copyOf, db);
        QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
    }
    QString data() const { return home.path() + "/.local/share/Tavrin"; }

    QJsonObject snapshot() const
    {
        const QString out = home.path() + "/snapshot.json";
        const QuarnelRun r = QuarnelRun::run({"snapshot", "--db", db, "--out", out}, env);
        QFile f(out);
        if (!r.report.value("ok").toBool() || !f.open(QIODevice::ReadOnly))
            return {};
        QJsonObject s = QJsonDocument::fromJson(f.readAll()).object();
        s.remove("generatedAt");
        return s;
    }
    QString journal(const QList<QJsonObject> &entries, const QString &name = "journal-applying.jsonl") const
    {
        QByteArray text;
        for (const QJsonObject &e : entries)
            text += QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n';
        const QString path = data() + "/" + name;
        QDir().mkpath(data());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    QuarnelRun apply(const QString &journal, bool dryRun, const QStringList &extra = {}) const
    {
        QStringList args{"apply", "--db", db, "--journal", journal};
        if (dryRun)
            args << "--dry-run";
        else
            args << "--undo-dir" << undoDir();
        return QuarnelRun::run(args + extra, env);
    }
    QString undoDir() const { return data() + "/undo/2026-12-17T08-00-00Z"; }
    QuarnelRun undo(const QString &journal) const
    {
        return QuarnelRun::run({"undo", "--db", db, "--plan", undoDir() + "/undo-plan.json", "--journal", journal},
                               env);
    }
    bool integrityOk() const { return sqlValue(db, "PRAGMA integrity_check") == QLatin1String("ok"); }
};

QJsonObject withoutCounter(QJsonObject s)
{
    s.remove("localUsn");
    return s;
}

QJsonObject trackOf(const QJsonObject &snapshot, const QString &id)
{
    for (const QJsonValue &t : snapshot.value("tracks").toArray())
        if (t.toObject().value("id").toString() == id)
            return t.toObject();
    return {};
}

// Rewrites a plan the way the application does: keys sorted, its own keys added.
void rewriteLikeTheApp(const QString &plan, const QJsonArray &trashed, const QString &appliedJournal)
{
    QFile f(plan);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    o.insert("trashed", trashed);
    o.insert("appliedJournal", appliedJournal);
    o.insert("macSummary", QJsonObject{{"artworkWritten", 0}, {"removed", 0}, {"tagsWritten", 0}});
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(o).toJson(QJsonDocument::Indented));
}

// Every row of every table but the change counters and times, by rowid.
QString dumpLibrary(const QString &db)
{
    sqlite3 *h = nullptr;
    sqlite3_open_v2(QFile::encodeName(db).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    QStringList tables;
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'agentRegistry' ORDER BY name",
                       -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    QString out;
    for (const QString &table : std::as_const(tables)) {
        const QByteArray sql = "SELECT rowid, * FROM \"" + table.toUtf8() + "\" ORDER BY rowid";
        sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            out += table;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const QByteArray name = sqlite3_column_name(st, c);
                if (name == "rb_local_usn" || name == "updated_at")
                    continue;
                out += u'|' + QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            }
            out += u'\n';
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

// "table.column" of every column that names a track.
QStringList trackColumns(const QString &db)
{
    QStringList found;
    const QString tables = sqlValue(db, "SELECT group_concat(name, ' ') FROM sqlite_master WHERE type = 'table'");
    for (const QString &table : tables.split(u' ', Qt::SkipEmptyParts)) {
        const QString columns = sqlValue(db, "SELECT group_concat(name, ' ') FROM pragma_table_info('" + table.toUtf8()
                                                 + "') WHERE name IN ('ContentID', 'ContentID1', 'ContentID2')");
        for (const QString &c : columns.split(u' ', Qt::SkipEmptyParts))
            found << table + u'.' + c;
    }
    return found;
}

} // namespace

class TestQuarnelApply : public QObject
{
    Q_OBJECT

private slots:
    void eachOp_data();
    void eachOp();
    void mixedRunWithTagsAndTrash();
    void refusals_data();
    void refusals();
    void backupIsTheLibraryByteForByte_data();
    void backupIsTheLibraryByteForByte();
    void killedApplyIsAllOrNothing();
    void killedAtEachStep_data();
    void killedAtEachStep();
    void realDatabase();
    void deleteTagNumbersOneToN_data();
    void deleteTagNumbersOneToN();
    void undoKeepsArtworkATrackPointsAt();
    void removedTrackLeavesNoRow_data();
    void removedTrackLeavesNoRow();
};

void TestQuarnelApply::eachOp_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("reason"); // empty: applied
    for (const char *op :
         {"addTag", "removeTag", "setRating", "setColor", "setGenre", "setArtist", "setTitle", "addToPlaylist",
          "removeTrack", "setAlbum", "setArtwork", "createTag", "renameTag", "moveTag", "deleteTag"})
        QTest::newRow(op) << op << QString() << QString();
    QTest::newRow("setRating out of range") << "setRating"
                                            << "9"
                                            << "invalid";
    QTest::newRow("setColor unknown colour") << "setColor"
                                             << "99"
                                             << "invalid";
    QTest::newRow("removeTrack withdrawn") << "removeTrack"
                                           << ""
                                           << "already";
    QTest::newRow("setArtwork outside staging") << "setArtwork"
                                                << "/etc/hostname"
                                                << "invalid";
    QTest::newRow("addToPlaylist missing playlist") << "addToPlaylist"
                                                    << "nope"
                                                    << "missing";
}

void TestQuarnelApply::eachOp()
{
    QFETCH(QString, op);
    QFETCH(QString, value);
    QFETCH(QString, reason);
    Library lib;
    const QJsonObject before = lib.snapshot();
    QVERIFY(!before.isEmpty());
    const QJsonArray tracks = before.value("tracks").toArray();
    const QJsonObject track = tracks.at(0).toObject();
    const QString trackID = track.value("id").toString();
    const QJsonObject category = before.value("categories").toArray().at(0).toObject();
    const QJsonArray tags = category.value("tags").toArray();
    QString taggedTrack;
    QString tagOnIt;
    for (const QJsonValue &t : tracks)
        if (!t.toObject().value("tagIDs").toArray().isEmpty() && taggedTrack.isEmpty()) {
            taggedTrack = t.toObject().value("id").toString();
            tagOnIt = t.toObject().value("tagIDs").toArray().at(0).toString();
        }
    QString playlist;
    for (const QJsonValue &p : before.value("playlists").toArray())
        if (p.toObject().value("kind").toString() == QLatin1String("playlist") && playlist.isEmpty()
            && !p.toObject().value("trackIDs").toArray().contains(trackID))
            playlist = p.toObject().value("id").toString();
    QString notOnTrack;
    for (const QJsonValue &t : tags)
        if (!track.value("tagIDs").toArray().contains(t.toObject().value("id")) && notOnTrack.isEmpty())
            notOnTrack = t.toObject().value("id").toString();
    const QString staged = lib.data() + "/enrich-staging/cover.png";
    QDir().mkpath(lib.data() + "/enrich-staging");
    {
        QFile png(staged);
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'));
    }

    QJsonObject e;
    const bool given = !value.isNull() || !reason.isEmpty();
    if (op == "addTag")
        e = entry(op, trackID, notOnTrack);
    else if (op == "removeTag")
        e = entry(op, taggedTrack, tagOnIt);
    else if (op == "setRating")
        e = entry(op, trackID, given ? value : QString::number((track.value("rating").toInt() + 1) % 6));
    else if (op == "setColor")
        e = entry(op, trackID, given ? value : (track.value("colorID").toString() == "3" ? "4" : "3"));
    else if (op == "setGenre")
        e = entry(op, trackID, "Gqom");
    else if (op == "setArtist")
        e = entry(op, trackID, "Nobody Known");
    else if (op == "setTitle")
        e = entry(op, trackID, "A New Title");
    else if (op == "setAlbum")
        e = entry(op, trackID, "");
    else if (op == "addToPlaylist")
        e = entry(op, trackID, given ? value : playlist);
    else if (op == "removeTrack")
        e = entry(op, trackID, given ? value : "unwanted");
    else if (op == "setArtwork")
        e = entry(op, trackID, given ? value : staged);
    else if (op == "createTag")
        e = entry(op, "", QString(R"({"categoryID":"%1","name":"Fresh"})").arg(category.value("id").toString()),
                  "tmp-1");
    else if (op == "renameTag")
        e = entry(op, "", "Renamed", tags.at(0).toObject().value("id").toString());
    else if (op == "moveTag")
        e = entry(op, "", "1", tags.at(tags.size() - 1).toObject().value("id").toString());
    else if (op == "deleteTag")
        e = entry(op, "", "", tagOnIt);
    const QString id = e.value("id").toString();
    const QString journal = lib.journal({e});

    // Dry run: nothing changes, and it says what the real run will do.
    const QByteArray dbBefore = fileHash(lib.db);
    const QuarnelRun dry = lib.apply(journal, true);
    QVERIFY2(dry.report.value("ok").toBool(), dry.out + dry.err);
    QCOMPARE(fileHash(lib.db), dbBefore);
    QVERIFY(!QFile::exists(lib.undoDir() + "/undo-plan.json"));
    const QuarnelRun real = lib.apply(journal, false);
    QVERIFY2(real.report.value("ok").toBool(), real.out + real.err);
    for (const char *key : {"applied", "appliedIDs", "skipped", "tagDeletes", "affectedTracks"})
        QCOMPARE(real.report.value(key), dry.report.value(key));
    QVERIFY(lib.integrityOk());

    const QJsonObject after = lib.snapshot();
    if (!reason.isEmpty()) {
        QCOMPARE(real.report.value("applied").toInt(), 0);
        QCOMPARE(real.report.value("skipped").toArray().at(0).toObject().value("reason").toString(), reason);
        QCOMPARE(withoutCounter(after), withoutCounter(before));
        return;
    }
    QCOMPARE(real.report.value("applied").toInt(), 1);
    QCOMPARE(real.report.value("appliedIDs").toArray().at(0).toString(), id);
    QVERIFY(real.report.value("localUsnAfter").toInteger() > before.value("localUsn").toInteger());
    QCOMPARE(after.value("localUsn").toInteger(), real.report.value("localUsnAfter").toInteger());
    QVERIFY(QDir(real.report.value("backupPath").toString()).exists("master.db"));
    QVERIFY(real.report.value("backupPath").toString().startsWith(lib.data() + "/backups/"));

    // Exactly what the entry says.
    QJsonObject expected = before;
    QJsonArray expectedTracks = expected.value("tracks").toArray();
    const QJsonObject changed = trackOf(after, e.value("trackID").toString());
    if (op == "setRating")
        QCOMPARE(changed.value("rating").toInt(), e.value("value").toString().toInt());
    if (op == "setColor")
        QCOMPARE(changed.value("colorID").toString(), e.value("value").toString());
    if (op == "setGenre")
        QCOMPARE(changed.value("genre").toString(), QString("Gqom"));
    if (op == "setArtist")
        QCOMPARE(changed.value("artist").toString(), QString("Nobody Known"));
    if (op == "setTitle")
        QCOMPARE(changed.value("title").toString(), QString("A New Title"));
    if (op == "setAlbum")
        QVERIFY(!changed.contains("album"));
    if (op == "addTag")
        QVERIFY(changed.value("tagIDs").toArray().contains(notOnTrack));
    if (op == "removeTag")
        QVERIFY(!changed.value("tagIDs").toArray().contains(tagOnIt));
    if (op == "removeTrack") {
        QVERIFY(changed.isEmpty());
        QCOMPARE(after.value("tracks").toArray().size(), tracks.size() - 1);
    }
    if (op == "setArtwork") {
        QVERIFY(changed.value("artworkPath").toString().contains("/PIONEER/Artwork/"));
        QCOMPARE(fileHash(changed.value("artworkPath").toString()), fileHash(staged));
    }
    if (op == "createTag") {
        const QString newID = real.report.value("idRemap").toObject().value("tmp-1").toString();
        QVERIFY(!newID.isEmpty());
        const QJsonArray newTags = after.value("categories").toArray().at(0).toObject().value("tags").toArray();
        QCOMPARE(newTags.last().toObject().value("id").toString(), newID);
        QCOMPARE(newTags.last().toObject().value("name").toString(), QString("Fresh"));
    }
    if (op == "renameTag")
        QCOMPARE(after.value("categories")
                     .toArray()
                     .at(0)
                     .toObject()
                     .value("tags")
                     .toArray()
                     .at(0)
                     .toObject()
                     .value("name")
                     .toString(),
                 QString("Renamed"));
    if (op == "moveTag")
        QCOMPARE(after.value("categories")
                     .toArray()
                     .at(0)
                     .toObject()
                     .value("tags")
                     .toArray()
                     .at(0)
                     .toObject()
                     .value("id")
                     .toString(),
                 e.value("tagID").toString());
    if (op == "deleteTag") {
        QCOMPARE(real.report.value("tagDeletes").toArray().at(0).toObject().value("tagID").toString(), tagOnIt);
        QVERIFY(real.report.value("tagDeletes").toArray().at(0).toObject().value("affectedTracks").toInt() >= 1);
        QVERIFY(!trackOf(after, taggedTrack).value("tagIDs").toArray().contains(tagOnIt));
    }
    if (op == "addToPlaylist")
        for (const QJsonValue &p : after.value("playlists").toArray())
            if (p.toObject().value("id").toString() == playlist)
                QCOMPARE(p.toObject().value("trackIDs").toArray().last().toString(), trackID);
    // Nothing else moved.
    QJsonObject a = withoutCounter(after), b = withoutCounter(before);
    QVERIFY(a != b);
    if (!op.endsWith("Tag") && op != "addToPlaylist" && op != "removeTrack") {
        a.remove("tracks");
        b.remove("tracks");
        QCOMPARE(a, b);
    }

    // Undo, with the plan as the application leaves it.
    rewriteLikeTheApp(lib.undoDir() + "/undo-plan.json", {}, journal);
    const QByteArray planBytes = fileHash(lib.undoDir() + "/undo-plan.json");
    const QuarnelRun undone = lib.undo(journal);
    QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
    QCOMPARE(undone.report.value("reverted").toInt(), 1);
    QCOMPARE(fileHash(lib.undoDir() + "/undo-plan.json"), planBytes);
    QCOMPARE(withoutCounter(lib.snapshot()), withoutCounter(before));
    QVERIFY(lib.integrityOk());
    if (op == "setArtwork") {
        QVERIFY(!QFile::exists(changed.value("artworkPath").toString()));
        // The folders the apply made for it go too.
        QVERIFY(QFileInfo::exists(QFileInfo(lib.db).absolutePath() + "/share/PIONEER/Artwork"));
        QVERIFY(!QFileInfo::exists(QFileInfo(lib.db).absolutePath() + "/share/PIONEER/Artwork/tavrin"));
    }
}

void TestQuarnelApply::mixedRunWithTagsAndTrash()
{
    Library lib(3, true);
    const QJsonObject before = lib.snapshot();
    const QJsonArray tracks = before.value("tracks").toArray();
    QString first, second;
    QString firstPath, secondPath;
    for (const QJsonValue &t : tracks) {
        if (!t.toObject().value("hasLocalFile").toBool())
            continue;
        (first.isEmpty() ? first : second) = t.toObject().value("id").toString();
        (firstPath.isEmpty() ? firstPath : secondPath) = t.toObject().value("location").toString();
        if (!second.isEmpty())
            break;
    }
    QVERIFY(!second.isEmpty());
    const QString categoryID = before.value("categories").toArray().at(0).toObject().value("id").toString();
    const QByteArray audioBefore = fileHash(firstPath);
    QByteArray bad = "{not json";
    const QList<QJsonObject> entries{
        entry("createTag", "", QString(R"({"categoryID":"%1","name":"Late Night"})").arg(categoryID), "tmp-7"),
        entry("addTag", first, "tmp-7"),
        entry("setGenre", first, "Broken Beat"),
        entry("setTitle", first, "Retitled"),
        entry("setRating", first, QString::number((trackOf(before, first).value("rating").toInt() + 1) % 6)),
        entry("removeTrack", second, "duplicate"),
    };
    QString journal = lib.journal(entries);
    {
        QFile f(journal);
        QVERIFY(f.open(QIODevice::Append));
        f.write(bad + '\n');
    }
    const QuarnelRun dry = lib.apply(journal, true, {"--write-file-tags"});
    QVERIFY2(dry.report.value("ok").toBool(), dry.out + dry.err);
    QCOMPARE(fileHash(firstPath), audioBefore);
    QCOMPARE(dry.report.value("applied").toInt(), 6);
    QCOMPARE(dry.report.value("warnings").toArray().size(), 1);

    const QuarnelRun real = lib.apply(journal, false, {"--write-file-tags"});
    QVERIFY2(real.report.value("ok").toBool(), real.out + real.err);
    QCOMPARE(real.report.value("applied").toInt(), 6);
    const QString tagID = real.report.value("idRemap").toObject().value("tmp-7").toString();
    const QJsonObject after = lib.snapshot();
    QVERIFY(trackOf(after, first).value("tagIDs").toArray().contains(tagID));
    QCOMPARE(trackOf(after, first).value("title").toString(), QString("Retitled"));
    QVERIFY(trackOf(after, second).isEmpty());
    const QJsonArray writes = real.report.value("fileWrites").toArray();
    QCOMPARE(writes.size(), 1);
    QVERIFY(writes.at(0).toObject().value("kind").toString().contains("tags"));
    QVERIFY(fileHash(firstPath) != audioBefore);
    QCOMPARE(fileHash(writes.at(0).toObject().value("backupPath").toString()), audioBefore);
    const QJsonArray trash = real.report.value("trashPlan").toArray();
    QCOMPARE(trash.size(), 1);
    QCOMPARE(trash.at(0).toObject().value("path").toString(), secondPath);

    // The application moves the file to the Trash and rewrites the plan.
    const QByteArray secondBytes = fileHash(secondPath);
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", (lib.home.path() + "/.local/share").toUtf8());
    QString trashFiles;
    const bool trashed = QFile::moveToTrash(secondPath, &trashFiles);
    qputenv("XDG_DATA_HOME", oldData);
    QVERIFY(trashed);
    QVERIFY2(trashFiles.startsWith(lib.home.path() + "/.local/share/Trash/files/"), qPrintable(trashFiles));
    rewriteLikeTheApp(lib.undoDir() + "/undo-plan.json",
                      {QJsonObject{{"original", secondPath}, {"trackID", second}, {"trash", trashFiles}}}, journal);
    const QuarnelRun undone = lib.undo(journal);
    QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
    QCOMPARE(undone.report.value("reverted").toInt(), 6);
    QCOMPARE(undone.report.value("restoredFiles").toInt(), 1);
    QCOMPARE(undone.report.value("untrashed").toInt(), 1);
    // The undo's own backup, taken before it changed anything.
    const QString undoBackup = undone.report.value("backupPath").toString();
    QVERIFY(undoBackup.startsWith(lib.data() + "/backups/"));
    QVERIFY(undoBackup != real.report.value("backupPath").toString());
    const QString backupDb = undoBackup + "/master.db";
    QCOMPARE(sqlValue(backupDb, "PRAGMA integrity_check"), QString("ok"));
    QCOMPARE(sqlValue(backupDb, QString("SELECT Title FROM djmdContent WHERE ID = '%1'").arg(first).toUtf8()),
             QString("Retitled"));
    QCOMPARE(fileHash(firstPath), audioBefore);
    QCOMPARE(fileHash(secondPath), secondBytes);
    QVERIFY(!QFile::exists(lib.home.path() + "/.local/share/Trash/info/" + QFileInfo(secondPath).fileName()
                           + ".trashinfo"));
    QCOMPARE(withoutCounter(lib.snapshot()), withoutCounter(before));
    QVERIFY(lib.integrityOk());
}

void TestQuarnelApply::refusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("error");
    QTest::newRow("rekordbox runs") << "rekordbox"
                                    << "rekordbox_running";
    QTest::newRow("another writer") << "lock"
                                    << "bridge_busy";
    QTest::newRow("locked database") << "dblock"
                                     << "db_busy";
    QTest::newRow("unknown version") << "version"
                                     << "db_version_mismatch";
}

void TestQuarnelApply::refusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, error);
    Library lib(2);
    const QString trackID = lib.snapshot().value("tracks").toArray().at(0).toObject().value("id").toString();
    const QString journal = lib.journal({entry("setRating", trackID, "5")});
    if (situation == "version")
        sqlValue(lib.db, "UPDATE djmdProperty SET DBVersion = '9000'");
    // Read before any lock is taken: closing a file drops this process's locks on it.
    const QByteArray dbBefore = fileHash(lib.db);
    QProcess rekordbox;
    int lockFd = -1;
    sqlite3 *holder = nullptr;
    if (situation == "rekordbox") {
        const QString fake = lib.home.path() + "/rekordbox";
        QVERIFY(QFile::copy("/bin/sleep", fake));
        rekordbox.start(fake, {"60"});
        QVERIFY(rekordbox.waitForStarted());
    } else if (situation == "lock") {
        lockFd = ::open(QFile::encodeName(lib.db + ".quarnel-lock").constData(), O_RDWR | O_CREAT, 0600);
        QCOMPARE(::flock(lockFd, LOCK_EX | LOCK_NB), 0);
    } else if (situation == "dblock") {
        sqlite3_open(QFile::encodeName(lib.db).constData(), &holder);
        QCOMPARE(
            sqlite3_exec(holder, "BEGIN EXCLUSIVE; UPDATE djmdProperty SET DBID = DBID", nullptr, nullptr, nullptr),
            SQLITE_OK);
    }
    const QuarnelRun run = lib.apply(journal, false);
    if (rekordbox.state() != QProcess::NotRunning) {
        rekordbox.kill();
        rekordbox.waitForFinished();
    }
    if (lockFd >= 0)
        ::close(lockFd);
    if (holder) {
        sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(holder);
    }
    QCOMPARE(run.report.value("ok").toBool(), false);
    QCOMPARE(run.report.value("error").toString(), error);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(fileHash(lib.db), dbBefore);
    QVERIFY(lib.integrityOk());
    QVERIFY(!QFile::exists(lib.undoDir() + "/undo-plan.json"));
}

void TestQuarnelApply::backupIsTheLibraryByteForByte_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<bool>("diskFault");
    QTest::newRow("plain") << "plain" << false;
    QTest::newRow("plain, the copy changed on the disk") << "plain" << true;
    QTest::newRow("encrypted") << "encrypted" << false;
    QTest::newRow("encrypted, the copy changed on the disk") << "encrypted" << true;
    QTest::newRow("plain, changes only in its -wal") << "wal" << false;
    QTest::newRow("plain with a -wal, the copy changed on the disk") << "wal" << true;
}

void TestQuarnelApply::backupIsTheLibraryByteForByte()
{
    QFETCH(QString, layout);
    QFETCH(bool, diskFault);
    Library lib(3, false, layout == "encrypted");
    const QJsonObject track = lib.snapshot().value("tracks").toArray().at(0).toObject();
    const QString trackID = track.value("id").toString();
    const QString rating = QString::number((track.value("rating").toInt() + 1) % 6);
    const QString journal = lib.journal({entry("setRating", trackID, rating)});
    const QByteArray titleSql = QString("SELECT Title FROM djmdContent WHERE ID = '%1'").arg(trackID).toUtf8();
    if (layout == "wal") {
        // What a library left open elsewhere holds: changes in its -wal only.
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(lib.db).constData(), &h), SQLITE_OK);
        sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        const QByteArray sql =
            "PRAGMA journal_mode = WAL; UPDATE djmdContent SET Title = 'Only in the log' WHERE ID = '"
            + trackID.toUtf8() + "'";
        QCOMPARE(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
        QVERIFY(QFileInfo(lib.db + "-wal").size() > 0);
    }
    // The library as its readers see it: closing the last connection folds a
    // -wal into the file, which changes its bytes but nothing else.
    const auto library = [&] { return layout == "wal" ? QJsonDocument(lib.snapshot()).toJson() : fileHash(lib.db); };
    const QByteArray before = library();
    if (diskFault)
        lib.env.insert("TAVRIN_QUARNEL_BACKUP_FAULT", "1");
    const QuarnelRun run = lib.apply(journal, false);
    if (diskFault) {
        QCOMPARE(run.report.value("error").toString(), QString("backup_failed"));
        QCOMPARE(library(), before);
        QCOMPARE(QDir(lib.data() + "/backups").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY(!QFile::exists(lib.undoDir() + "/undo-plan.json"));
        return;
    }
    QVERIFY2(run.report.value("ok").toBool(), run.out + run.err);
    const QString folder = run.report.value("backupPath").toString();
    // One file that opens on its own, nothing beside it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"master.db"});
    if (layout == "wal")
        QCOMPARE(sqlValue(folder + "/master.db", titleSql), QString("Only in the log"));
    else
        QCOMPARE(fileHash(folder + "/master.db"), before);
    if (layout != "encrypted")
        QCOMPARE(sqlValue(folder + "/master.db", "PRAGMA integrity_check"), QString("ok"));
}

void TestQuarnelApply::killedApplyIsAllOrNothing()
{
    Library lib(40);
    const QJsonObject before = lib.snapshot();
    QList<QJsonObject> entries;
    for (const QJsonValue &t : before.value("tracks").toArray())
        entries << entry("setTitle", t.toObject().value("id").toString(),
                         "Killed " + t.toObject().value("id").toString());
    const QString journal = lib.journal(entries);
    const QString pristine = lib.home.path() + "/pristine.db";
    QVERIFY(QFile::copy(lib.db, pristine));
    const QString titles = "SELECT count(*) FROM djmdContent WHERE Title LIKE 'Killed %'";
    const int all = int(entries.size());
    QElapsedTimer budget;
    budget.start();
    for (int round = 0; round < 8 && budget.elapsed() < 20000; ++round) {
        QFile::remove(lib.db);
        QFile::remove(lib.undoDir() + "/undo-plan.json");
        QVERIFY(QFile::copy(pristine, lib.db));
        QFile::setPermissions(lib.db, QFile::ReadOwner | QFile::WriteOwner);
        QProcess p;
        p.setProcessEnvironment(lib.env);
        p.start(QuarnelRun::program(), {"apply", "--db", lib.db, "--journal", journal, "--undo-dir", lib.undoDir()});
        QVERIFY(p.waitForStarted());
        p.waitForFinished(int(QRandomGenerator::global()->bounded(1, 300)));
        if (p.state() != QProcess::NotRunning) {
            ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished();
        }
        // Opening the library read-write finishes what a killed writer left.
        const int changed = sqlValue(lib.db, titles.toUtf8()).toInt();
        QVERIFY2(changed == 0 || changed == all, qPrintable(QString::number(changed)));
        if (QFile::exists(lib.undoDir() + "/undo-plan.json"))
            QCOMPARE(changed, all);
        QVERIFY(lib.integrityOk());
    }
}

void TestQuarnelApply::killedAtEachStep_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("committed");
    for (const char *step : {"backup", "entries", "planned", "copy:1", "copy:2", "pending"})
        QTest::newRow(step) << step << false;
    for (const char *step : {"commit", "final", "tag:1", "tag:2", "plan"})
        QTest::newRow(step) << step << true;
}

// Whatever step a kill hits, the library is as before, or a plan in the undo
// folder brings database values and audio files back.
void TestQuarnelApply::killedAtEachStep()
{
    QFETCH(QString, step);
    QFETCH(bool, committed);
    Library lib(8, true);
    const QJsonObject before = lib.snapshot();
    QHash<QString, QByteArray> audio;
    QList<QJsonObject> entries;
    for (const QJsonValue &v : before.value("tracks").toArray()) {
        const QJsonObject t = v.toObject();
        const QString id = t.value("id").toString();
        if (t.value("hasLocalFile").toBool()) {
            audio.insert(t.value("location").toString(), fileHash(t.value("location").toString()));
            if (entries.size() < 3)
                entries << entry("setTitle", id, "Cut Short " + id);
        }
        entries << entry("setRating", id, QString::number((t.value("rating").toInt() + 1) % 6));
    }
    QVERIFY(audio.size() >= 3);
    entries << entry("removeTrack", before.value("tracks").toArray().at(1).toObject().value("id").toString(),
                     "duplicate");
    const QString journal = lib.journal(entries);
    const auto audioAsBefore = [&] {
        for (auto it = audio.begin(); it != audio.end(); ++it)
            if (fileHash(it.key()) != it.value())
                return false;
        return true;
    };

    QProcessEnvironment env = lib.env;
    env.insert("TAVRIN_TEST", "1");
    env.insert("TAVRIN_QUARNEL_KILL_AT", step);
    const QuarnelRun killed = QuarnelRun::run(
        {"apply", "--db", lib.db, "--journal", journal, "--undo-dir", lib.undoDir(), "--write-file-tags"}, env);
    QVERIFY2(killed.crashed, killed.out + killed.err);
    QVERIFY(lib.integrityOk());
    const QString plan = lib.undoDir() + "/undo-plan.json";
    const QString pending = lib.undoDir() + "/undo-plan.pending.json";
    if (!committed) {
        QCOMPARE(withoutCounter(lib.snapshot()), withoutCounter(before));
        QVERIFY(audioAsBefore());
        QVERIFY(!QFile::exists(plan));
    } else {
        QVERIFY(QFile::exists(plan) || QFile::exists(pending));
    }

    // The next writer finishes or discards what the killed one left; after a
    // kill right at the commit the undo itself finishes the plan it is given.
    const bool undoFinishes = step == "commit";
    if (!undoFinishes) {
        const QuarnelRun next =
            QuarnelRun::run({"apply", "--db", lib.db, "--journal", lib.journal({}, "journal-empty.jsonl"), "--undo-dir",
                             lib.data() + "/undo/2026-12-17T08-05-00Z"},
                            lib.env);
        QVERIFY2(next.report.value("ok").toBool(), next.out + next.err);
        QVERIFY(!QFile::exists(pending));
        QCOMPARE(QFile::exists(plan), committed);
    }
    if (!committed) {
        QVERIFY(!QDir(lib.undoDir() + "/files").exists() || QDir(lib.undoDir() + "/files").isEmpty());
        QCOMPARE(withoutCounter(lib.snapshot()), withoutCounter(before));
        QVERIFY(audioAsBefore());
        return;
    }
    QVERIFY(withoutCounter(lib.snapshot()) != withoutCounter(before));
    if (!undoFinishes)
        rewriteLikeTheApp(plan, {}, journal);
    const QuarnelRun undone = lib.undo(journal);
    QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
    QCOMPARE(undone.report.value("reverted").toInt(), int(entries.size()));
    QCOMPARE(withoutCounter(lib.snapshot()), withoutCounter(before));
    QVERIFY(audioAsBefore());
    QVERIFY(lib.integrityOk());
}

void TestQuarnelApply::realDatabase()
{
    Library lib(kRealDb);
    const QJsonObject before = lib.snapshot();
    QVERIFY(!before.isEmpty());
    const QJsonArray tracks = before.value("tracks").toArray();
    const QString a = tracks.at(4).toObject().value("id").toString();
    const QString b = tracks.at(5).toObject().value("id").toString();
    QString playlist;
    for (const QJsonValue &p : before.value("playlists").toArray())
        if (p.toObject().value("kind").toString() == QLatin1String("playlist") && playlist.isEmpty())
            playlist = p.toObject().value("id").toString();
    const QString tag = before.value("categories")
                            .toArray()
                            .at(0)
                            .toObject()
                            .value("tags")
                            .toArray()
                            .at(0)
                            .toObject()
                            .value("id")
                            .toString();
    const QString journal =
        lib.journal({entry("setRating", a, "4"), entry("setColor", a, "2"), entry("setGenre", b, "Techno"),
                     entry("addTag", b, tag), entry("addToPlaylist", a, playlist), entry("setColor", b, "")});
    const QuarnelRun real = lib.apply(journal, false);
    QVERIFY2(real.report.value("ok").toBool(), real.out + real.err);
    QCOMPARE(real.report.value("applied").toInt(), 5);
    QCOMPARE(real.report.value("skipped").toArray().at(0).toObject().value("reason").toString(), QString("already"));
    const QJsonObject after = lib.snapshot();
    QCOMPARE(trackOf(after, a).value("rating").toInt(), 4);
    QCOMPARE(trackOf(after, a).value("colorID").toString(), QString("2"));
    QCOMPARE(trackOf(after, b).value("genre").toString(), QString("Techno"));
    QVERIFY(trackOf(after, b).value("tagIDs").toArray().contains(tag));
    QCOMPARE(after.value("localUsn").toInteger(), real.report.value("localUsnAfter").toInteger());
    QVERIFY(lib.integrityOk());
    rewriteLikeTheApp(lib.undoDir() + "/undo-plan.json", {}, journal);
    const QuarnelRun undone = lib.undo(journal);
    QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
    QCOMPARE(undone.report.value("reverted").toInt(), 5);
    QCOMPARE(withoutCounter(lib.snapshot()), withoutCounter(before));
    QVERIFY(lib.integrityOk());
}

void TestQuarnelApply::deleteTagNumbersOneToN_data()
{
    QTest::addColumn<int>("position"); // 0 first, 1 second, -1 last
    QTest::newRow("first") << 0;
    QTest::newRow("second") << 1;
    QTest::newRow("last") << -1;
}

void TestQuarnelApply::deleteTagNumbersOneToN()
{
    QFETCH(int, position);
    Library lib;
    QString category;
    for (const QJsonValue &c : lib.snapshot().value("categories").toArray())
        if (category.isEmpty() && c.toObject().value("tags").toArray().size() >= 3)
            category = c.toObject().value("id").toString();
    QVERIFY(!category.isEmpty());
    const QByteArray order =
        "SELECT group_concat(ID || ':' || Seq) FROM (SELECT ID, Seq FROM djmdMyTag WHERE ParentID = '"
        + category.toUtf8() + "' ORDER BY Seq, rowid)";
    const QString before = sqlValue(lib.db, order);
    QStringList ids;
    for (const QString &item : before.split(u','))
        ids << item.section(u':', 0, 0);
    const QString victim = position < 0 ? ids.last() : ids.at(position);
    const QString journal = lib.journal({entry("deleteTag", "", "", victim)});
    const QuarnelRun real = lib.apply(journal, false);
    QVERIFY2(real.report.value("ok").toBool(), real.out + real.err);
    QCOMPARE(real.report.value("applied").toInt(), 1);

    // The others keep their order, numbered 1..n.
    ids.removeOne(victim);
    QStringList expected;
    for (qsizetype i = 0; i < ids.size(); ++i)
        expected << ids[i] + u':' + QString::number(i + 1);
    QCOMPARE(sqlValue(lib.db, order), expected.join(u','));
    QVERIFY(lib.integrityOk());

    rewriteLikeTheApp(lib.undoDir() + "/undo-plan.json", {}, journal);
    const QuarnelRun undone = lib.undo(journal);
    QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
    QCOMPARE(sqlValue(lib.db, order), before);
}

// An undo leaves alone a track written since the apply, and with it the
// artwork the track still points at.
void TestQuarnelApply::undoKeepsArtworkATrackPointsAt()
{
    Library lib;
    const QJsonArray tracks = lib.snapshot().value("tracks").toArray();
    const QString id = tracks.first().toObject().value("id").toString();
    const QString staged = lib.data() + "/enrich-staging/cover.png";
    QDir().mkpath(QFileInfo(staged).absolutePath());
    {
        QFile png(staged);
        QVERIFY(png.open(QIODevice::WriteOnly));
        png.write(QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'));
    }
    const QString journal = lib.journal({entry("setArtwork", id, staged)});
    const QuarnelRun real = lib.apply(journal, false);
    QVERIFY2(real.report.value("ok").toBool(), real.out + real.err);
    const QByteArray byId = " FROM djmdContent WHERE ID = '" + id.toUtf8() + "'";
    const QString artwork = QFileInfo(lib.db).absolutePath() + "/share" + sqlValue(lib.db, "SELECT ImagePath" + byId);
    QVERIFY(QFile::exists(artwork));
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(lib.db).constData(), &other), SQLITE_OK);
    const QByteArray sql =
        "UPDATE djmdContent SET Rating = 255, rb_local_usn = rb_local_usn + 50 WHERE ID = '" + id.toUtf8() + "'";
    QCOMPARE(sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    rewriteLikeTheApp(lib.undoDir() + "/undo-plan.json", {}, journal);
    const QuarnelRun undone = lib.undo(journal);
    QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
    QCOMPARE(undone.report.value("skipped").toArray().size(), 1);
    QVERIFY(QFile::exists(artwork));
}

void TestQuarnelApply::removedTrackLeavesNoRow_data()
{
    QTest::addColumn<bool>("real");
    QTest::addColumn<QByteArray>("pick"); // the track to remove
    // Demo: a track in a playlist before its end, the one with most cues.
    QTest::newRow("demo library")
        << false
        << QByteArray("SELECT s.ContentID FROM djmdSongPlaylist s WHERE s.TrackNo < (SELECT max(TrackNo) FROM "
                      "djmdSongPlaylist t WHERE t.PlaylistID = s.PlaylistID) ORDER BY (SELECT count(*) FROM djmdCue c "
                      "WHERE c.ContentID = s.ContentID) + (SELECT count(*) FROM djmdSongMyTag m WHERE m.ContentID = "
                      "s.ContentID) DESC LIMIT 1");
    // rekordbox's own: analysis file rows, mixer and sampler rows, second of four in the sampler.
    QTest::newRow("real library") << true << QByteArray("SELECT ContentID FROM djmdSongSampler WHERE TrackNo = 2");
}

void TestQuarnelApply::removedTrackLeavesNoRow()
{
    QFETCH(bool, real);
    QFETCH(QByteArray, pick);
    std::unique_ptr<Library> made = real ? std::make_unique<Library>(kRealDb) : std::make_unique<Library>(12);
    Library &lib = *made;
    const QString track = sqlValue(lib.db, pick);
    QVERIFY(!track.isEmpty());
    const QString quoted = "'" + track + "'";
    const QStringList columns = trackColumns(lib.db);
    int referring = 0;
    for (const QString &tc : columns)
        referring += sqlValue(lib.db, "SELECT count(*) FROM " + tc.section(u'.', 0, 0).toUtf8() + " WHERE "
                                          + tc.section(u'.', 1).toUtf8() + " = " + quoted.toUtf8())
                         .toInt()
                     > 0;
    QVERIFY2(referring >= 3, qPrintable(QString::number(referring)));
    const QString dumpBefore = dumpLibrary(lib.db);
    const QString stampBefore = sqlValue(lib.db, "SELECT updated_at FROM djmdContent WHERE ID = " + quoted.toUtf8());

    // The demo also adds another track to a playlist the removed one leaves.
    QList<QJsonObject> entries{entry("removeTrack", track, "duplicate")};
    const QString playlist =
        sqlValue(lib.db, "SELECT PlaylistID FROM djmdSongPlaylist WHERE ContentID = " + quoted.toUtf8());
    if (!real) {
        const QString other = sqlValue(lib.db, "SELECT ID FROM djmdContent WHERE ID NOT IN (SELECT ContentID FROM "
                                               "djmdSongPlaylist WHERE PlaylistID = '"
                                                   + playlist.toUtf8() + "')");
        QVERIFY(!other.isEmpty());
        entries << entry("addToPlaylist", other, playlist);
    }
    const QString journal = lib.journal(entries);
    const QuarnelRun applied = lib.apply(journal, false);
    QVERIFY2(applied.report.value("ok").toBool(), applied.out + applied.err);
    QCOMPARE(applied.report.value("applied").toInt(), int(entries.size()));

    // No row anywhere names the track.
    for (const QString &tc : columns)
        QVERIFY2(sqlValue(lib.db, "SELECT count(*) FROM " + tc.section(u'.', 0, 0).toUtf8() + " WHERE "
                                      + tc.section(u'.', 1).toUtf8() + " = " + quoted.toUtf8())
                     == "0",
                 qPrintable(tc));
    QCOMPARE(sqlValue(lib.db, "SELECT count(*) FROM djmdContent WHERE ID = " + quoted.toUtf8()), QString("0"));
    // Every numbered list runs 1..n among its rows that count.
    const QList<QPair<QByteArray, QByteArray>> lists{
        {"djmdSongPlaylist", "PlaylistID"}, {"djmdSongSampler", "SamplerID"}, {"djmdSongHistory", "HistoryID"}};
    for (const auto &[table, group] : lists) {
        if (sqlValue(lib.db, "SELECT count(*) FROM sqlite_master WHERE name = '" + table + "'") == "0")
            continue;
        const QString broken = sqlValue(lib.db, "SELECT count(*) FROM (SELECT " + group + " FROM " + table
                                                    + " WHERE coalesce(rb_local_deleted, 0) = 0 GROUP BY " + group
                                                    + " HAVING count(*) <> max(TrackNo) OR count(DISTINCT TrackNo) "
                                                      "<> count(*) OR min(TrackNo) <> 1)");
        QCOMPARE(broken, QString("0"));
    }
    QVERIFY(lib.integrityOk());

    rewriteLikeTheApp(lib.undoDir() + "/undo-plan.json", {}, journal);
    const QuarnelRun undone = lib.undo(journal);
    QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
    QCOMPARE(undone.report.value("reverted").toInt(), int(entries.size()));
    QCOMPARE(dumpLibrary(lib.db), dumpBefore);
    // A restored row is a new change: a new counter value and a new time with it.
    QVERIFY(sqlValue(lib.db, "SELECT rb_local_usn FROM djmdContent WHERE ID = " + quoted.toUtf8()).toLongLong()
            > applied.report.value("localUsnAfter").toInteger());
    QVERIFY(sqlValue(lib.db, "SELECT updated_at FROM djmdContent WHERE ID = " + quoted.toUtf8()) > stampBefore);
    QVERIFY(lib.integrityOk());
}

QTEST_GUILESS_MAIN(TestQuarnelApply)
#include "tst_quarnel_apply.moc"
