// Encrypted libraries, as rekordbox 6 and 7 keep them: read, written, refused.
#include "LibraryDatabase.h"
#include "QuarnelRun.h"
#include "RatingJournal.h"
#include "SqlCipher.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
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

#include <sys/stat.h>

using namespace quarnel;

namespace {

const QString kFolder = QStringLiteral(TAVRIN_TESTDATA_DIR "/rekordbox-anlz/pyrekordbox/rekordbox6");

// A missing file and an empty one both read as an empty array. The refusals test relies on that
// when it compares a "-wal" file that may not exist, before and after.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Nanoseconds rather than seconds, so that a rewrite within the same second still shows. A failed
// stat gives -1.
qint64 mtimeNs(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // The cast comes before the multiplication, so the product is a 64-bit one: 2 s and 5 ns give
    // 2'000'000'005.
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

QJsonObject entry(const QString &op, const QString &trackID, const QString &value)
{
    return journalEntry(op, trackID, value);
}

// A value of one query on a library, read the way the bridge reads it.
QString value(const QString &db, const char *sql)
{
    auto lib = LibraryDatabase::openReadOnly(db);
    // The reason comes back as the value itself, so a comparison with "0" or "ok" fails and prints
    // why the library could not be opened.
    if (!lib)
        return QStringLiteral("unreadable: ") + lib.error().text;
    Statement st(lib->handle(), sql);
    // Only the first column of the first row counts. A statement that did not prepare and a query
    // without rows both give "no row".
    return st.ok() && st.step() == SQLITE_ROW ? st.text(0) : QStringLiteral("no row");
}

// Every page of an encrypted file has a fresh IV where `after` differs from `before`.
int pagesWithSameIv(const QByteArray &before, const QByteArray &after)
{
    // Only whole pages that both files have are compared; the tail of the longer file is left out
    // of the count.
    int same = 0;
    for (qsizetype p = 0; p + SqlCipher::kPageSize <= std::min(before.size(), after.size());
         p += SqlCipher::kPageSize) {
        // The IV opens the reserved bytes at the end of a page: with 80 reserved, it starts 80
        // bytes before the next page.
        const qsizetype iv = p + SqlCipher::kPageSize - SqlCipher::kReserve;
        same += before.mid(iv, SqlCipher::kIvSize) == after.mid(iv, SqlCipher::kIvSize) ? 1 : 0;
    }
    return same;
}

// A demo home whose library is encrypted, the bridge's environment with it.
struct Home {
    // Removes the whole home when the struct goes out of scope, so paths taken from it must not
    // outlive it.
    QTemporaryDir dir;
    QString db;
    QProcessEnvironment env;

    explicit Home(int tracks = 12)
    {
        env = QProcessEnvironment::systemEnvironment();
        // A passphrase set in the shell that runs the tests would otherwise reach every bridge
        // run. The refusals test puts its own into a copy of this environment.
        env.remove("QUARNEL_DB_PASSPHRASE");
        env.insert("HOME", dir.path());
        env.insert("XDG_DATA_HOME", dir.path() + "/.local/share");
        env.insert("XDG_CONFIG_HOME", dir.path() + "/.config");
        // Has to match the place where demo-library puts the file under --home.
        db = dir.path() + "/Library/Pioneer/rekordbox/master.db";
        QProcess demo;
        demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"),
                   {"--home", dir.path(), "--tracks", QString::number(tracks), "--no-audio", "--encrypted"});
        demo.waitForFinished(120000);
    }
    QString data() const { return dir.path() + "/.local/share/Tavrin"; }
    QString undoDir(const QString &name) const { return data() + "/undo/" + name; }

    // Runs the bridge's snapshot and gives back its JSON. A failed run gives an object with the
    // single key "failed" holding the bridge's output, so a caller can tell the two apart and
    // print the reason.
    QJsonObject snapshot(const QString &library) const
    {
        const QString out = dir.path() + "/snapshot.json";
        // A file left by the call before must not be taken for the result of this one, since all
        // calls share one path.
        QFile::remove(out);
        const QuarnelRun r = QuarnelRun::run({"snapshot", "--db", library, "--out", out}, env);
        if (!r.report.value("ok").toBool())
            return {{"failed", QString::fromUtf8(r.out + r.err)}};
        QJsonObject s = QJsonDocument::fromJson(readFile(out)).object();
        // The time differs from run to run and the path from library to library. Without these
        // two, the snapshots of the encrypted library and its plain twin can be compared as a
        // whole.
        s.remove("generatedAt");
        s.remove("dbPath");
        return s;
    }
    // Writes one compact JSON object per line and returns the path. The path is fixed, so a second
    // call replaces the first journal. The file is closed on return, before a bridge process gets
    // to read it.
    QString journal(const QList<QJsonObject> &entries) const
    {
        QByteArray text;
        for (const QJsonObject &e : entries)
            text += QJsonDocument(e).toJson(QJsonDocument::Compact) + '\n';
        QDir().mkpath(data());
        const QString path = data() + "/journal-applying.jsonl";
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text);
        return path;
    }
    // The last argument is a folder name below data()/undo, not a path. Runs on different
    // libraries need different names, or the later plan would land in the folder of the earlier
    // one.
    QuarnelRun apply(const QString &library, const QString &journal, const QString &undo) const
    {
        return QuarnelRun::run({"apply", "--db", library, "--journal", journal, "--undo-dir", undoDir(undo)}, env);
    }
    // Needs an earlier apply with the same undo name, because it edits the undo-plan.json that
    // apply left there.
    QuarnelRun undo(const QString &library, const QString &journal, const QString &undo) const
    {
        // The app adds its own keys to the plan before an undo.
        const QString plan = undoDir(undo) + "/undo-plan.json";
        QJsonObject o = QJsonDocument::fromJson(readFile(plan)).object();
        o.insert("trashed", QJsonArray());
        o.insert("appliedJournal", journal);
        QFile f(plan);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QJsonDocument(o).toJson());
        // Closed by hand, because the bridge reads the plan while f is still in scope and must not
        // find it partly in a buffer.
        f.close();
        return QuarnelRun::run({"undo", "--db", library, "--plan", plan, "--journal", journal}, env);
    }
};

// The library is encrypted as rekordbox keeps it: same salt, every page's HMAC
// right, WAL in the header, 80 reserved bytes, nothing left beside it.
void verifyEncrypted(const QString &db, const QByteArray &salt)
{
    // The salt is passed in by the caller, taken from the file before any write: a rewrite has to
    // keep it, not choose a new one.
    QCOMPARE(SqlCipher::probe(db), SqlCipher::FileKind::encrypted);
    QCOMPARE(readFile(db).left(SqlCipher::kSaltSize), salt);
    // Zero means that no page is damaged, as pages are counted from 1.
    QCOMPARE(SqlCipher::firstDamagedPage(db), 0);
    auto image = SqlCipher::decryptFile(db);
    QVERIFY2(image.has_value(), image ? "" : qPrintable(image.error()));
    // Bytes 18 and 19 of an SQLite header, the write and read versions; 2 in both means WAL.
    QCOMPARE(int(image->writeVersion), 2);
    QCOMPARE(int(image->readVersion), 2);
    // Byte 20 of the SQLite header says how many bytes at the end of each page SQLite leaves
    // unused. It has to match the room that the IV and HMAC take.
    QCOMPARE(int(std::uint8_t(image->bytes().at(20))), SqlCipher::kReserve);
    for (const char *suffix : {"-wal", "-shm", "-journal", ".quarnel-new"})
        QVERIFY2(!QFileInfo::exists(db + QLatin1String(suffix)), suffix);
}

} // namespace

// The tests share no state: each makes its own temporary folder and library, so they can run alone
// or in any order. refusals runs once for each row of refusals_data.
class TestQuarnelEncrypted : public QObject
{
    Q_OBJECT

private slots:
    void lockedGivesTheSameWorkingCopy();
    void applyAndUndoMatchThePlainTwin();
    void killedApplyLeavesAWholeFile();
    void refusals_data();
    void refusals();
};

// The same library, once encrypted and once in the clear, has to give the same snapshot and the
// same check report, and reading must not touch the encrypted file.
void TestQuarnelEncrypted::lockedGivesTheSameWorkingCopy()
{
    QTemporaryDir dir;
    // Side by side: the working copy names the analysis folder beside the library.
    const QString locked = dir.filePath("locked.db");
    const QString unlocked = dir.filePath("unlocked.db");
    // The bridge works on copies, so the test data stays as it is even if a run writes to its
    // library.
    QVERIFY(QFile::copy(kFolder + "/master_locked.db", locked));
    QVERIFY(QFile::copy(kFolder + "/master_unlocked.db", unlocked));
    // Content and time are taken before the first bridge run, to be compared after the last.
    const QByteArray bytes = readFile(locked);
    const qint64 mtime = mtimeNs(locked);

    QJsonObject copies[2];
    QJsonObject checks[2];
    // Round 0 reads the encrypted file and round 1 the plain one; the results land in copies[0]
    // and copies[1].
    for (int i = 0; i < 2; ++i) {
        const QString db = i == 0 ? locked : unlocked;
        const QString out = dir.filePath(QString("snapshot-%1.json").arg(i));
        const QuarnelRun snap = QuarnelRun::run({"snapshot", "--db", db, "--out", out});
        QVERIFY2(snap.report.value("ok").toBool(), snap.out + snap.err);
        copies[i] = QJsonDocument::fromJson(readFile(out)).object();
        copies[i].remove("generatedAt");
        copies[i].remove("dbPath");
        const QuarnelRun check = QuarnelRun::run({"check", "--db", db});
        QVERIFY2(check.report.value("ok").toBool(), check.out + check.err);
        checks[i] = check.report;
    }
    // Two empty snapshots would also be equal, so the library must really have given tracks.
    QVERIFY(!copies[0].value("tracks").toArray().isEmpty());
    QCOMPARE(copies[0], copies[1]);
    QCOMPARE(checks[0], checks[1]);
    // Reading leaves the file as it was, and nothing in the clear beside it.
    QCOMPARE(readFile(locked), bytes);
    QCOMPARE(mtimeNs(locked), mtime);
    // The filter matches any part of a name, so "unlocked.db" passes it too, and a leftover such
    // as "locked.db-wal" would appear as an extra entry. The snapshot files do not match.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter("locked.db"), (QStringList{"locked.db", "unlocked.db"}));
}

// Applies one journal to an encrypted library and to a plain copy of it, then undoes both. After
// each step the two must agree, which ties the encrypted path to the result of the plain one.
void TestQuarnelEncrypted::applyAndUndoMatchThePlainTwin()
{
    Home home;
    QVERIFY(QFileInfo::exists(home.db));
    const QByteArray original = readFile(home.db);
    const QByteArray salt = original.left(SqlCipher::kSaltSize);
    // Checked before the bridge has written anything, so a failure here points at the demo library
    // and not at apply.
    verifyEncrypted(home.db, salt);
    // The twin: the same pages in the clear, beside it (same share folder).
    const QString twin = QFileInfo(home.db).absolutePath() + "/twin.db";
    {
        auto image = SqlCipher::decryptFile(home.db);
        QVERIFY(image.has_value());
        QFile f(twin);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The block ends right after this, which closes the twin before the bridge opens it.
        QCOMPARE(f.write(image->bytes().data(), image->size), image->size);
    }
    const QJsonObject before = home.snapshot(home.db);
    QVERIFY2(!before.contains("failed"), qPrintable(before.value("failed").toString()));
    QCOMPARE(home.snapshot(twin), before);

    const QJsonArray tracks = before.value("tracks").toArray();
    // The entries below use tracks 0 to 7, so the demo library has to hold at least eight; Home
    // makes twelve by default.
    const auto id = [&](int i) { return tracks.at(i).toObject().value("id").toString(); };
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
    // The first entry whose kind is "playlist"; entries of other kinds are passed over.
    QString playlist;
    for (const QJsonValue &p : before.value("playlists").toArray())
        if (p.toObject().value("kind").toString() == QLatin1String("playlist") && playlist.isEmpty())
            playlist = p.toObject().value("id").toString();
    // Every entry names a different track, so no edit can cover up the effect of another. The last
    // one carries an empty value.
    const QList<QJsonObject> entries{
        entry("setRating", id(0), "5"),          entry("setColor", id(1), "3"), entry("setRating", id(2), "1"),
        entry("setTitle", id(3), "Renamed"),     entry("addTag", id(4), tag),   entry("addToPlaylist", id(5), playlist),
        entry("removeTrack", id(6), "unwanted"), entry("setAlbum", id(7), "")};
    const QString journal = home.journal(entries);

    // Both runs read the same journal file but keep their undo plans apart, under "plain" and
    // "encrypted".
    const QuarnelRun plain = home.apply(twin, journal, "plain");
    QVERIFY2(plain.report.value("ok").toBool(), plain.out + plain.err);
    const QuarnelRun encrypted = home.apply(home.db, journal, "encrypted");
    QVERIFY2(encrypted.report.value("ok").toBool(), encrypted.out + encrypted.err);
    QCOMPARE(encrypted.report.value("applied"), plain.report.value("applied"));
    QCOMPARE(encrypted.report.value("localUsnAfter"), plain.report.value("localUsnAfter"));
    const QJsonObject applied = home.snapshot(home.db);
    QCOMPARE(applied, home.snapshot(twin));
    // Without this, an apply that changed nothing in either library would pass the comparison
    // above.
    QVERIFY(applied != before);
    verifyEncrypted(home.db, salt);
    const QByteArray afterApply = readFile(home.db);
    // Pages that the journal did not touch count as well: the whole file has to be encrypted anew,
    // with no IV used twice at the same place.
    QCOMPARE(pagesWithSameIv(original, afterApply), 0);
    // The backup is the library as it was, still encrypted.
    const QString backup = encrypted.report.value("backupPath").toString() + "/master.db";
    QCOMPARE(readFile(backup), original);

    const QuarnelRun plainUndo = home.undo(twin, journal, "plain");
    QVERIFY2(plainUndo.report.value("ok").toBool(), plainUndo.out + plainUndo.err);
    const QuarnelRun encryptedUndo = home.undo(home.db, journal, "encrypted");
    QVERIFY2(encryptedUndo.report.value("ok").toBool(), encryptedUndo.out + encryptedUndo.err);
    QCOMPARE(encryptedUndo.report.value("reverted"), plainUndo.report.value("reverted"));
    const QJsonObject undone = home.snapshot(home.db);
    QCOMPARE(undone, home.snapshot(twin));
    // The undone library may differ from the first snapshot in localUsn and in nothing else.
    QJsonObject a = undone, b = before;
    a.remove("localUsn");
    b.remove("localUsn");
    QCOMPARE(a, b);
    verifyEncrypted(home.db, salt);
    // Compared with the file after apply, so the undo has to encrypt every page afresh too.
    QCOMPARE(pagesWithSameIv(afterApply, readFile(home.db)), 0);
}

// Kills apply at random moments and checks after each kill that the library is whole: all of the
// journal is in it or none, every page is valid, and no plain copy lies beside it.
void TestQuarnelEncrypted::killedApplyLeavesAWholeFile()
{
    Home home(60);
    const QByteArray pristine = readFile(home.db);
    const QByteArray salt = pristine.left(SqlCipher::kSaltSize);
    const QJsonObject before = home.snapshot(home.db);
    QList<QJsonObject> entries;
    // Every track gets the same new title, so counting that title tells how far an apply came.
    for (const QJsonValue &t : before.value("tracks").toArray())
        entries << entry("setTitle", t.toObject().value("id").toString(), "Killed");
    const QString journal = home.journal(entries);
    const QString all = QString::number(entries.size());
    const char *killed = "SELECT count(*) FROM djmdContent WHERE Title = 'Killed'";
    const QString plan = home.undoDir("k") + "/undo-plan.json";
    int finished = 0, interrupted = 0;
    // The first run goes through; its length spreads the kills of the others
    // over the whole run, on a slow machine as on a fast one.
    qint64 length = 0;
    QElapsedTimer budget;
    budget.start();
    // At most 16 rounds, and no new one starts once 60 seconds have passed.
    for (int round = 0; round < 16 && budget.elapsed() < 60000; ++round) {
        // Each round starts from the same library and without a plan, so a plan found later can
        // only come from this round.
        QFile::remove(home.db);
        QFile::remove(plan);
        {
            QFile f(home.db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(pristine);
        }
        QProcess p;
        p.setProcessEnvironment(home.env);
        p.start(QuarnelRun::program(),
                {"apply", "--db", home.db, "--journal", journal, "--undo-dir", home.undoDir("k")});
        QElapsedTimer ran;
        ran.start();
        QVERIFY(p.waitForStarted());
        // Spread over the run: key derivation, decryption, backup, apply, encryption, rename.
        if (round == 0) {
            QVERIFY(p.waitForFinished(120000));
            // At least 2 ms, because the random wait below is drawn from 1 up to, but not
            // including, its upper end, and that range must not be empty.
            length = std::max<qint64>(ran.elapsed(), 2);
        } else {
            // The range reaches an eighth beyond the measured length, so some runs may end by
            // themselves. With a length of 800 ms the wait is 1 to 899 ms.
            p.waitForFinished(int(QRandomGenerator::global()->bounded(qint64(1), length + length / 8)));
        }
        if (p.state() != QProcess::NotRunning) {
            ::kill(pid_t(p.processId()), SIGKILL);
            // Waits until the process is really gone; only then is the state of the files final.
            p.waitForFinished();
            ++interrupted;
        } else {
            ++finished;
        }
        QCOMPARE(SqlCipher::firstDamagedPage(home.db), 0);
        QCOMPARE(readFile(home.db).left(SqlCipher::kSaltSize), salt);
        const QString changed = value(home.db, killed);
        // With 60 tracks only "0" and "60" pass. A count of 17 would mean that half an apply had
        // reached the library.
        QVERIFY2(changed == "0" || changed == all, qPrintable(changed));
        // A plan on disk has to mean that the change is in the library. The reverse is not asked
        // for, as a kill may fall between the two.
        if (QFile::exists(plan))
            QCOMPARE(changed, all);
        QCOMPARE(value(home.db, "PRAGMA integrity_check"), QString("ok"));
        // Nothing in the clear is left beside the library, whatever the moment.
        for (const QString &name : QDir(QFileInfo(home.db).absolutePath()).entryList(QDir::Files))
            QVERIFY2(SqlCipher::probe(QFileInfo(home.db).absolutePath() + "/" + name) != SqlCipher::FileKind::plain,
                     qPrintable(name));
    }
    qInfo("%d runs killed, %d finished (a whole run took %lld ms)", interrupted, finished, length);
    // A file a killed writer left half-written is cleared by the next one.
    const QuarnelRun run = home.apply(home.db, journal, "after");
    // Starts from whatever the last round left, with the titles changed or not; both must lead to
    // a full apply.
    QVERIFY2(run.report.value("ok").toBool(), run.out + run.err);
    verifyEncrypted(home.db, salt);
    QCOMPARE(value(home.db, killed), all);
}

// The first column picks the way refusals spoils the setup, the second is a part of the error text
// that the bridge must report.
void TestQuarnelEncrypted::refusals_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("wrong passphrase") << "passphrase"
                                      << "could not be unlocked";
    QTest::newRow("wrong passphrase in the bridge's file") << "passphrase file"
                                                           << "could not be unlocked";
    QTest::newRow("damaged page") << "damaged"
                                  << "does not match its checksum";
}

// Each command must fail with a readable report that names the library, and must leave the library
// and the folders around it as they were.
void TestQuarnelEncrypted::refusals()
{
    QFETCH(QString, situation);
    QFETCH(QString, sentence);
    Home home(4);
    QVERIFY(QFileInfo::exists(home.db));
    // Taken while the library and its passphrase are still good, since a track ID is needed for
    // the journal.
    const QJsonObject before = home.snapshot(home.db);
    const QString trackID = before.value("tracks").toArray().at(0).toObject().value("id").toString();
    const QString journal = home.journal({entry("setRating", trackID, "5")});
    // A copy: the wrong passphrase goes only to the runs that should be refused.
    QProcessEnvironment env = home.env;
    QStringList commands{"check", "snapshot", "apply", "dry run"};
    if (situation == "passphrase") {
        env.insert("QUARNEL_DB_PASSPHRASE", "not rekordbox's");
    } else if (situation == "passphrase file") {
        // The folder lies below the XDG_CONFIG_HOME that Home sets, so the user's own
        // configuration plays no part.
        QVERIFY(QDir().mkpath(home.dir.path() + "/.config/quarnel"));
        QFile f(home.dir.path() + "/.config/quarnel/passphrase");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not rekordbox's\n");
    } else if (situation == "damaged") {
        // A byte of the track table's first page: every reader of tracks meets it.
        const qint64 page =
            value(home.db, "SELECT rootpage FROM sqlite_master WHERE name = 'djmdContent'").toLongLong();
        // Page 1 holds the header and is left alone here. The check also stops the test if the
        // query failed, because its text then converts to 0.
        QVERIFY(page > 1);
        QFile f(home.db);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // SQLite counts pages from 1, so page 3 starts at 2 * kPageSize. 100 bytes further on lies
        // page content, not the IV or HMAC at the end.
        QVERIFY(f.seek((page - 1) * SqlCipher::kPageSize + 100));
        char c = 0;
        QVERIFY(f.getChar(&c));
        // getChar moved the position on by one, so the write has to go back first.
        QVERIFY(f.seek((page - 1) * SqlCipher::kPageSize + 100));
        // Flipping one bit changes the byte whatever it was; a fixed value could happen to be
        // there already.
        QVERIFY(f.putChar(char(c ^ 0x01)));
        // The header page is intact: a quick check only looks at that.
        commands.removeAll("check");
    }
    // Read after the damage was done, so the comparison at the end shows only what the bridge did.
    const QByteArray bytes = readFile(home.db);
    const qint64 mtime = mtimeNs(home.db);
    const QByteArray wal = readFile(home.db + "-wal");
    const QString out = home.dir.path() + "/refused.json";
    for (const QString &command : commands) {
        QStringList args;
        if (command == "check")
            args = {"check", "--db", home.db};
        else if (command == "snapshot")
            args = {"snapshot", "--db", home.db, "--out", out};
        else
            args = {"apply", "--db", home.db, "--journal", journal, command == "apply" ? "--undo-dir" : "--dry-run"};
        // The value for --undo-dir, which is the last argument of the list so far. A dry run ends
        // with its flag and needs no more.
        if (command == "apply")
            args << home.undoDir("refused");
        const QuarnelRun run = QuarnelRun::run(args, env);
        // A refusal still has to be a JSON report; a crash or plain text does not count as one.
        QVERIFY2(run.reportParsed, qPrintable(command));
        QVERIFY2(!run.report.value("ok").toBool(), qPrintable(command + ": " + run.out));
        const QString error = run.report.value("error").toString();
        QVERIFY2(error.contains(sentence) && error.contains(home.db), qPrintable(command + ": " + error));
        // The passphrase is never shown.
        QVERIFY(!run.out.contains("not rekordbox's") && !run.err.contains("not rekordbox's"));
        QVERIFY(!run.out.contains("402fd482c38817c3") && !run.err.contains("402fd482c38817c3"));
    }
    QCOMPARE(readFile(home.db), bytes);
    QCOMPARE(mtimeNs(home.db), mtime);
    QCOMPARE(readFile(home.db + "-wal"), wal);
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(!QFileInfo::exists(home.undoDir("refused") + "/undo-plan.json"));
    // Only this folder is checked and not data() itself, because journal() has already made that
    // one.
    QVERIFY(!QFileInfo::exists(home.data() + "/backups"));
}

QTEST_GUILESS_MAIN(TestQuarnelEncrypted)
#include "tst_quarnel_encrypted.moc"
