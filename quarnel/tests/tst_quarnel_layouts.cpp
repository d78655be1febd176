// Libraries laid out as real machines have them: reached through a link,
// read-only, owned by another user, with a second name, in a folder that
// cannot be written. Plain and encrypted libraries follow the same rules.
#include "FlipByte.h"
#include "LibraryDatabase.h"
#include "QuarnelRun.h"
#include "RatingJournal.h"
#include "SharedFolder.h"
#include "SqlCipher.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <optional>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quarnel;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, which stoppedProcess()
// relies on when a process is gone.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Uses lstat, so a link's own entry is reported and not the file it leads to; S_ISLNK on the
// library's path depends on this. If the call fails, the zeroed struct comes back, with mode,
// owner and times all 0.
struct stat statOf(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info;
}

// Gives the first column of the first row as text. Failures come back as text too: "unreadable:
// ..." when the library does not open, "no row" when the statement fails or finds nothing. Callers
// must tell these from real values, as the tests do with their startsWith("unreadable") check on
// trackID.
QString value(const QString &db, const QByteArray &sql)
{
    auto lib = LibraryDatabase::openReadOnly(db);
    if (!lib)
        return QStringLiteral("unreadable: ") + lib.error().text;
    Statement st(lib->handle(), sql.constData());
    return st.ok() && st.step() == SQLITE_ROW ? st.text(0) : QStringLiteral("no row");
}

// A demo home with a small library, plain or encrypted, and one rating edit,
// in the test's temporary folder or inside `shared` for runs as another user.
struct Home {
    // Stays the first member: the constructor builds env from its path, and members are
    // initialised in the order they are declared. Its destructor removes the whole home.
    QTemporaryDir dir;
    QString db;
    QString trackID;
    QProcessEnvironment env;

    // Builds the library by running the demo-library program, with audio left out. The constructor
    // reports no failure itself: if no readable library came of it, trackID starts with
    // "unreadable", so a test checks that before anything else. `shared` is used during
    // construction and not kept.
    explicit Home(bool encrypted, const SharedFolder *shared = nullptr, int tracks = 12)
        : dir(shared ? shared->path() + "/home-XXXXXX" : QDir::tempPath() + "/home-XXXXXX"),
          env(shared ? SharedFolder::environment(dir.path()) : QuarnelRun::homeEnvironment(dir.path()))
    {
        db = dir.path() + "/Library/Pioneer/rekordbox/master.db";
        QStringList args{"--home", dir.path(), "--tracks", QString::number(tracks), "--no-audio"};
        if (encrypted)
            args << "--encrypted";
        QProcess demo;
        demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"), args);
        demo.waitForFinished(120000);
        // Ordering by rowid makes the pick repeatable for the same library. A track whose Rating
        // is NULL fails the comparison and is passed over.
        trackID = value(db, "SELECT ID FROM djmdContent WHERE Rating < 255 ORDER BY rowid LIMIT 1");
    }
    QString folder() const { return QFileInfo(db).absolutePath(); }
    QString data() const { return dir.path() + "/.local/share/Tavrin"; }
    QString rating(const QString &library) const
    {
        // Takes the library's path as an argument, so a test can read the real file directly while
        // the runs go through a link to it.
        return value(library, "SELECT Rating FROM djmdContent WHERE ID = '" + trackID.toUtf8() + "'");
    }
    // Writes the journal anew at every call, so apply(), dryRun() and undo() all hand over the
    // same edit: rating 5 for trackID.
    QString journal() const { return writeRatingJournal(data(), trackID, 5); }
    QString plan() const { return data() + "/undo/run/undo-plan.json"; }
    // Leaves the undo plan where plan() looks for it, so undo() has to come after a successful
    // apply() on the same Home.
    QuarnelRun apply(const QString &library) const
    {
        QDir().mkpath(data() + "/undo/run");
        return QuarnelRun::run({"apply", "--db", library, "--journal", journal(), "--undo-dir", data() + "/undo/run"},
                               env);
    }
    QuarnelRun dryRun(const QString &library) const
    {
        return QuarnelRun::run({"apply", "--db", library, "--journal", journal(), "--dry-run"}, env);
    }
    QuarnelRun undo(const QString &library) const
    {
        // The app adds its own keys to the plan before an undo.
        QJsonObject o = QJsonDocument::fromJson(readFile(plan())).object();
        o.insert("trashed", QJsonArray());
        o.insert("appliedJournal", journal());
        QFile f(plan());
        // Truncate matters because the plan is written over in place: without it, a shorter text
        // would leave the old tail behind and break the JSON.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QJsonDocument(o).toJson());
        // Closed before the run, so that the other process reads the whole plan and not what had
        // been flushed so far.
        f.close();
        return QuarnelRun::run({"undo", "--db", library, "--plan", plan(), "--journal", journal()}, env);
    }
};

} // namespace

// Each test builds a Home of its own, runs the bridge as a separate process and judges it by its
// JSON report and by what is on disk afterwards. No test depends on the state another one left.
class TestQuarnelLayouts : public QObject
{
    Q_OBJECT

private slots:
    void linkIsWrittenThrough_data();
    void linkIsWrittenThrough();
    void refusedBeforeAnyBackup_data();
    void refusedBeforeAnyBackup();
    void ownerGroupAndModeKept_data();
    void ownerGroupAndModeKept();
    void dryRunRefusesAsTheApplyDoes_data();
    void dryRunRefusesAsTheApplyDoes();
    void lockMadeByAnotherUserLetsTheOwnerIn();
    void dryRunLeavesNothingBehind_data();
    void dryRunLeavesNothingBehind();
    void dryRunWithoutRoomForItsCopySaysSo();
};

namespace {

// A user with no name on this machine, for runs as someone who is not root.
constexpr unsigned kStranger = 12345;

// Lets every user reach and change what is in `folder` and its parents up to
// `top`, a home inside a SharedFolder (the folders above it are open already;
// the test runner's own are left as they are).
void openUp(const QString &top, const QString &folder)
{
    // Climbs from `folder` to `top`, both included. With top /s/home-a and folder
    // /s/home-a/Library/Pioneer it changes Pioneer, Library and home-a, and leaves /s alone.
    // Folders must exist by then, and files inside them keep their modes, so the library needs a
    // chmod of its own.
    for (QString f = folder; f.startsWith(top); f = QFileInfo(f).absolutePath()) {
        ::chmod(QFile::encodeName(f).constData(), 0777);
        if (f == top)
            break;
    }
}

// True once the process is stopped by a signal. The state letter follows the program name, which
// stands in parentheses and may itself hold spaces or parentheses, hence the search for the last
// ')'. In "812 (a) b) T 1" that is at index 9, and the letter is at index 11. A process that is
// gone gives empty text and so false.
bool stoppedProcess(qint64 pid)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype end = stat.lastIndexOf(')');
    return end > 0 && stat.size() > end + 2 && stat[end + 2] == 'T';
}

// What the process has open inside `folder`, as the system names it (an
// unlinked file's name ends in " (deleted)").
QStringList openFilesIn(qint64 pid, const QString &folder)
{
    QStringList open;
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    // QDir::System is needed here: the entries are links, and one leading to an unlinked file, a
    // pipe or a socket counts as broken, which QDir leaves out otherwise.
    for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        // readlink adds no terminating zero, so the length n decides where the path ends. A
        // descriptor closed in the meantime gives n = -1, an empty path, and is passed over.
        const ssize_t n = ::readlink(QFile::encodeName(fds + '/' + fd).constData(), target, sizeof target);
        const QString path = n > 0 ? QFile::decodeName(QByteArray(target, n)) : QString();
        // The slash keeps a neighbour such as "/x/tmp2" from counting as inside "/x/tmp".
        if (path.startsWith(folder + '/'))
            open << path;
    }
    return open;
}

// The texts value() returns on failure turn into 0 here, which the caller's check for a page above
// 1 catches.
qint64 rootPageOf(const QString &db, const QByteArray &sql)
{
    return value(db, sql).toLongLong();
}

} // namespace

// The rows shared by tests whose expectations are the same for both kinds of library. The test
// functions read the column back with QFETCH.
static void plainAndEncrypted()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain") << false;
    QTest::newRow("encrypted") << true;
}

void TestQuarnelLayouts::linkIsWrittenThrough_data()
{
    plainAndEncrypted();
}

void TestQuarnelLayouts::linkIsWrittenThrough()
{
    QFETCH(bool, encrypted);
    Home home(encrypted);
    QVERIFY(!home.trackID.startsWith("unreadable"));
    // Another folder and another file name, so that files made beside the link cannot be mistaken
    // for files made beside the real library.
    const QString real = home.dir.path() + "/elsewhere/real.db";
    QVERIFY(QDir().mkpath(QFileInfo(real).absolutePath()));
    QVERIFY(QFile::rename(home.db, real));
    QVERIFY(QFile::link(real, home.db));
    const QString before = home.rating(real);

    const QuarnelRun applied = home.apply(home.db);
    QVERIFY2(applied.report.value("ok").toBool(), applied.out + applied.err);
    // A writer that renamed its new file over the path it was given would leave a regular file
    // here and the real library unchanged.
    QVERIFY(S_ISLNK(statOf(home.db).st_mode));
    QCOMPARE(QFileInfo(home.db).symLinkTarget(), real);
    QVERIFY(home.rating(real) != before);
    // The target must keep its kind: an encrypted library may not come back plain, nor a plain one
    // encrypted.
    QCOMPARE(SqlCipher::probe(real) == SqlCipher::FileKind::encrypted, encrypted);
    // Nothing of the writer's under the link's name: one lock per real library.
    QCOMPARE(QDir(home.folder()).entryList({"master.db*"}, QDir::Files | QDir::System), QStringList{"master.db"});
    QVERIFY(QFileInfo::exists(real + ".quarnel-lock"));
    {
        // flock belongs to the open file, so holding it here shuts out the bridge's process. The
        // guard closes the descriptor at the end of this block, which frees the lock before the
        // undo below needs it.
        const int fd = ::open(QFile::encodeName(real + ".quarnel-lock").constData(), O_RDWR);
        QVERIFY(fd >= 0);
        const auto closeLock = qScopeGuard([fd] { ::close(fd); });
        // LOCK_NB makes this fail at once rather than hang, and success also shows that the
        // finished apply let go of the lock.
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        // The run is given the link's path while the lock is held beside the real file.
        // "bridge_busy" therefore shows that the lock is looked for after the link has been
        // followed.
        const QuarnelRun busy = home.apply(home.db);
        QCOMPARE(busy.report.value("error").toString(), QStringLiteral("bridge_busy"));
    }

    const QuarnelRun undone = home.undo(home.db);
    QVERIFY2(undone.report.value("ok").toBool(), undone.out + undone.err);
    QVERIFY(S_ISLNK(statOf(home.db).st_mode));
    QCOMPARE(home.rating(real), before);
}

void TestQuarnelLayouts::refusedBeforeAnyBackup_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("said"); // "@db" and "@folder" stand for the paths
    for (const bool encrypted : {false, true}) {
        const char *kind = encrypted ? "encrypted" : "plain";
        QTest::addRow("%s, file read-only", kind)
            << encrypted << "fileReadOnly" << QStringList{"\"@db\"", "is read-only", "chmod u+w"};
        QTest::addRow("%s, folder read-only", kind)
            << encrypted << "folderReadOnly" << QStringList{"\"@folder\"", "is read-only", "lock file"};
        // A lock file that is there already does not excuse the folder: the same refusal is
        // expected as without it.
        QTest::addRow("%s, folder read-only, lock file there", kind)
            << encrypted << "folderReadOnlyLockThere" << QStringList{"\"@folder\"", "is read-only", "lock file"};
        QTest::addRow("%s, second hard link", kind)
            << encrypted << "hardLink" << QStringList{"\"@db\"", "has another name (a hard link", "Keep one name"};
    }
}

void TestQuarnelLayouts::refusedBeforeAnyBackup()
{
    QFETCH(bool, encrypted);
    QFETCH(QString, layout);
    QFETCH(QStringList, said);
    Home home(encrypted);
    QVERIFY(!home.trackID.startsWith("unreadable"));
    const QByteArray folder = QFile::encodeName(home.folder());
    const QByteArray db = QFile::encodeName(home.db);
    // Made while the folder can still be written, and before `entries` is taken, so that it
    // belongs to the expected listing. The unnamed QFile closes at the end of the statement and
    // leaves an empty file.
    if (layout == "folderReadOnlyLockThere")
        QVERIFY(QFile(home.db + ".quarnel-lock").open(QIODevice::WriteOnly));
    // Declared after `home`, so it runs before the home is removed; a folder left at 0555 could
    // not be emptied by a user who is not root. It also covers an early return from a failed
    // check.
    const auto restore = qScopeGuard([&] {
        ::chmod(folder.constData(), 0755);
        ::chmod(db.constData(), 0644);
    });
    if (layout == "fileReadOnly")
        QCOMPARE(::chmod(db.constData(), 0444), 0);
    else if (layout == "hardLink")
        QCOMPARE(::link(db.constData(), QFile::encodeName(home.dir.path() + "/other.db").constData()), 0);
    // Taken after the row's own files are in place. The second hard link lies in the home's top
    // folder and so does not show up here.
    const QStringList entries = QDir(home.folder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
    if (layout.startsWith("folderReadOnly"))
        QCOMPARE(::chmod(folder.constData(), 0555), 0);
    const QByteArray bytes = readFile(home.db);
    // Taken after the chmod calls, though these change a file's ctime and not its mtime, which is
    // what gets compared below.
    const struct stat before = statOf(home.db);

    const QuarnelRun r = home.apply(home.db);
    QCOMPARE(r.report.value("ok").toBool(), false);
    const QString error = r.report.value("error").toString();
    // `s` is a copy because replace() changes the string itself: "@db" with its quotes becomes the
    // library's full path in quotes.
    for (QString s : said)
        QVERIFY2(error.contains(s.replace("@db", home.db).replace("@folder", home.folder())), qPrintable(error));
    QVERIFY(!r.report.contains("backupPath"));
    // The dry run the app makes first says so already, before the user confirms.
    const QuarnelRun dry = home.dryRun(home.db);
    QCOMPARE(dry.report.value("ok").toBool(), false);
    // The whole text is compared, not just the parts in `said`, so the two runs cannot drift apart
    // in wording.
    QCOMPARE(dry.report.value("error").toString(), error);
    QVERIFY(!QFileInfo::exists(home.data() + "/backups"));
    QCOMPARE(readFile(home.db), bytes);
    const struct stat after = statOf(home.db);
    // The time is compared besides the bytes, since a library written again with the same contents
    // would pass the comparison of bytes alone.
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(QDir(home.folder()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden), entries);
}

void TestQuarnelLayouts::ownerGroupAndModeKept_data()
{
    plainAndEncrypted();
}

void TestQuarnelLayouts::ownerGroupAndModeKept()
{
    QFETCH(bool, encrypted);
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        QSKIP("giving the library to another user needs root and a user \"nobody\"");
    Home home(encrypted);
    QVERIFY(!home.trackID.startsWith("unreadable"));
    const QByteArray db = QFile::encodeName(home.db);
    QCOMPARE(::chown(db.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    QCOMPARE(::chmod(db.constData(), 0640), 0);
    const QString before = home.rating(home.db);

    const QuarnelRun r = home.apply(home.db);
    QVERIFY2(r.report.value("ok").toBool(), r.out + r.err);
    QVERIFY(home.rating(home.db) != before);
    const struct stat after = statOf(home.db);
    QCOMPARE(after.st_uid, nobody->pw_uid);
    QCOMPARE(after.st_gid, nobody->pw_gid);
    // The mask drops the file type bits from st_mode and keeps the permissions together with the
    // setuid, setgid and sticky bits.
    QCOMPARE(after.st_mode & 07777, mode_t(0640));
    // The lock root made would otherwise shut the library's user out.
    const struct stat lock = statOf(home.db + ".quarnel-lock");
    QCOMPARE(lock.st_uid, nobody->pw_uid);
    QCOMPARE(lock.st_gid, nobody->pw_gid);
}

void TestQuarnelLayouts::dryRunRefusesAsTheApplyDoes_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<QByteArray>("damagedPage"); // the query of the root page to damage, or empty
    QTest::addColumn<bool>("asStranger");        // run by a user who is not root, the library root's
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("held"); // another program holds the library as SQLite does
    // The same sentence is expected here as in the next row: a lock held by another program must
    // not put a "busy" answer in place of the refusal over the owner.
    QTest::newRow("encrypted, another user's library, held by another program")
        << true << QByteArray() << true << "cannot give to the rewritten library" << true;
    QTest::newRow("encrypted, another user's library")
        << true << QByteArray() << true << "cannot give to the rewritten library" << false;
    QTest::newRow("plain, damaged table page")
        << false << QByteArray("SELECT rootpage FROM sqlite_master WHERE name = 'djmdContent'") << false
        << "db_integrity_check_failed" << false;
    // "sql IS NOT NULL" leaves out the indexes SQLite makes by itself for UNIQUE and PRIMARY KEY,
    // and the order by name makes the choice repeatable.
    QTest::newRow("plain, damaged index page")
        << false
        << QByteArray("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND tbl_name = 'djmdContent' "
                      "AND sql IS NOT NULL ORDER BY name LIMIT 1")
        << false << "db_integrity_check_failed" << false;
    QTest::newRow("plain, damaged version page")
        << false << QByteArray("SELECT rootpage FROM sqlite_master WHERE name = 'djmdProperty'") << false
        << "is damaged" << false;
    QTest::newRow("encrypted, damaged table page")
        << true << QByteArray("SELECT rootpage FROM sqlite_master WHERE name = 'djmdContent'") << false << "is damaged"
        << false;
}

void TestQuarnelLayouts::dryRunRefusesAsTheApplyDoes()
{
    QFETCH(bool, encrypted);
    QFETCH(QByteArray, damagedPage);
    QFETCH(bool, asStranger);
    QFETCH(QString, said);
    QFETCH(bool, held);
    if (asStranger && ::geteuid() != 0)
        QSKIP("a run as another user needs root");
    // Declared before `home`, whose folder lies inside it, so that the home is removed first. Rows
    // run as the current user leave it empty.
    std::optional<SharedFolder> shared;
    if (asStranger) {
        shared.emplace();
        QVERIFY2(shared->error().isEmpty(), qPrintable(shared->error()));
    }
    Home home(encrypted, shared ? &*shared : nullptr);
    QVERIFY(!home.trackID.startsWith("unreadable"));
    if (!damagedPage.isEmpty()) {
        const qint64 page = rootPageOf(home.db, damagedPage);
        // Refuses 0, which stands for a failed query, and page 1, which holds the file header and
        // the schema itself.
        QVERIFY(page > 1);
        // Pages count from 1 and are taken as 4096 bytes. Root page 5 of a plain library starts at
        // 4 * 4096 = 16384, where SQLite keeps the page's type. In an encrypted library the byte
        // 500 further on is flipped, at 16884 for that page.
        QVERIFY(flipByte(home.db, (page - 1) * 4096 + (encrypted ? 500 : 0)));
    }
    const QStringList dryArgs{"apply", "--db", home.db, "--journal", home.journal(), "--dry-run"};
    QDir().mkpath(home.data() + "/undo/run");
    const QStringList applyArgs{
        "apply", "--db", home.db, "--journal", home.journal(), "--undo-dir", home.data() + "/undo/run"};
    if (asStranger) {
        // Anyone may write the file and its folder; only its owner is another's.
        openUp(home.dir.path(), home.folder());
        // The climb passes through the data folder as well, so the stranger can also create the
        // backups folder there. The undo folder must have been made above, or there would be
        // nothing to open.
        openUp(home.dir.path(), home.data() + "/undo/run");
        QCOMPARE(::chmod(QFile::encodeName(home.db).constData(), 0666), 0);
    }
    // Read after the damage was done, so the comparison at the end shows what the two runs changed
    // and not what the test did.
    const QByteArray bytes = readFile(home.db);
    const auto run = [&](const QStringList &args) {
        return asStranger ? QuarnelRun::runAs(*shared, kStranger, args, home.env) : QuarnelRun::run(args, home.env);
    };
    // A reader in WAL mode: its lock on the shared range, until the test ends.
    const QByteArray library = QFile::encodeName(home.db);
    int ready[2] = {-1, -1};
    QVERIFY(!held || ::pipe(ready) == 0);
    // The holder has to be another process: fcntl locks belong to a process and go when it closes
    // any descriptor of the file, so readFile() in the test itself would drop them.
    const pid_t holder = held ? ::fork() : -1;
    if (holder == 0) {
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        // From 0x40000002, 510 bytes reach up to 0x400001FF, the range SQLite locks for reading.
        lock.l_start = 0x40000002;
        lock.l_len = 510;
        const int fd = ::open(library.constData(), O_RDONLY);
        // F_SETLK does not wait, so the child answers at once, with 'n' if it could not open or
        // lock the file.
        const char answer = fd >= 0 && ::fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        // The child must never return into the test's code. It sleeps with its descriptor open,
        // since closing it would end the lock.
        for (;;)
            ::pause();
    }
    // The check for a positive pid matters: `holder` is -1 in the rows without a holder, and
    // kill() with -1 would signal every process it is allowed to reach. waitpid then clears away
    // the dead child.
    const auto stopHolder = qScopeGuard([holder] {
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
    });
    if (held) {
        char answer = 'n';
        // Blocks until the child has answered, so the lock is in place before the first run
        // starts.
        QVERIFY(::read(ready[0], &answer, 1) == 1 && answer == 'y');
        ::close(ready[0]);
        ::close(ready[1]);
    }
    // The dry run goes first, on a library no apply has touched yet.
    const QuarnelRun dry = run(dryArgs);
    const QuarnelRun applied = run(applyArgs);
    // reportParsed keeps a run that crashed or printed something else from passing as a refusal.
    QVERIFY2(applied.reportParsed && !applied.report.value("ok").toBool(), applied.out + applied.err);
    const QString error = applied.report.value("error").toString();
    QVERIFY2(error.contains(said), qPrintable(error));
    QVERIFY2(dry.reportParsed && !dry.report.value("ok").toBool(), dry.out + dry.err);
    QCOMPARE(dry.report.value("error").toString(), error);
    QCOMPARE(readFile(home.db), bytes);
    // An absent backups folder and an empty one both pass; a backup folder inside it does not.
    QVERIFY(QDir(home.data() + "/backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

void TestQuarnelLayouts::lockMadeByAnotherUserLetsTheOwnerIn()
{
    const passwd *nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody)
        QSKIP("two users who may write one library need root and a user \"nobody\"");
    const SharedFolder shared;
    QVERIFY2(shared.error().isEmpty(), qPrintable(shared.error()));
    Home home(false, &shared);
    QVERIFY(!home.trackID.startsWith("unreadable"));
    const QString journal = home.journal();
    QDir().mkpath(home.data() + "/undo/run");
    openUp(home.dir.path(), home.folder());
    openUp(home.dir.path(), home.data() + "/undo/run");
    QCOMPARE(::chown(QFile::encodeName(home.db).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    QCOMPARE(::chmod(QFile::encodeName(home.db).constData(), 0666), 0);
    // Built once for both runs, so the owner applies the same journal with the same undo folder
    // and differs in user and data folder alone.
    const QStringList args{"apply", "--db", home.db, "--journal", journal, "--undo-dir", home.data() + "/undo/run"};

    const QuarnelRun stranger = QuarnelRun::runAs(shared, kStranger, args, home.env);
    QVERIFY2(stranger.report.value("ok").toBool(), stranger.out + stranger.err);
    // Shows the condition the test is about: the lock file now belongs to a user who is neither
    // root nor the library's owner.
    QCOMPARE(statOf(home.db + ".quarnel-lock").st_uid, uid_t(kStranger));
    // Each user keeps backups in a data folder of their own.
    QProcessEnvironment ownersEnv = home.env;
    const QString ownersData = home.dir.path() + "/owner/.local/share";
    QDir().mkpath(ownersData);
    openUp(home.dir.path(), ownersData);
    ownersEnv.insert("XDG_DATA_HOME", ownersData);
    const QuarnelRun owner = QuarnelRun::runAs(shared, nobody->pw_uid, args, ownersEnv);
    QVERIFY2(owner.report.value("ok").toBool(), owner.out + owner.err);
}

void TestQuarnelLayouts::dryRunLeavesNothingBehind_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::addColumn<int>("tracks");
    QTest::addColumn<bool>("onDisk"); // the copy outgrows its cache into its unlinked file
    QTest::newRow("plain") << false << 12 << false;
    QTest::newRow("plain, larger than the copy's cache") << false << 6000 << true;
    QTest::newRow("encrypted") << true << 12 << false;
    // Size makes no difference for an encrypted library: no file is expected even with 6000
    // tracks.
    QTest::newRow("encrypted, larger than a cache") << true << 6000 << false;
}

void TestQuarnelLayouts::dryRunLeavesNothingBehind()
{
    QFETCH(bool, encrypted);
    QFETCH(int, tracks);
    QFETCH(bool, onDisk);
    Home home(encrypted, nullptr, tracks);
    QVERIFY(!home.trackID.startsWith("unreadable"));
    // A temporary folder of its own, to see what the run leaves there.
    const QString tmp = home.dir.path() + "/tmp";
    QVERIFY(QDir().mkpath(tmp));
    QProcessEnvironment env = home.env;
    env.insert("TMPDIR", tmp);
    env.insert("TAVRIN_TEST", "1");
    // Makes the run stop itself once the edit is in its copy, so that its open files can be looked
    // at in that state.
    env.insert("TAVRIN_QUARNEL_STOP_AT", "dry-run-applied");
    const QStringList args{"apply", "--db", home.db, "--journal", home.journal(), "--dry-run"};
    const auto everything = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    const QStringList beside = QDir(home.folder()).entryList(everything);
    // Beside the library, at most what every reader of a library in WAL mode
    // shares with rekordbox: SQLite's -wal and -shm, gone with the last reader.
    const auto onlyReadersFiles = [&] {
        // Takes the names known beforehand and the two reader files off the listing; whatever
        // remains was left by the run. Both files may be there or not.
        QStringList extra = QDir(home.folder()).entryList(everything);
        for (const QString &f : beside + QStringList{"master.db-wal", "master.db-shm"})
            extra.removeAll(f);
        return extra;
    };
    const QByteArray bytes = readFile(home.db);
    const struct stat before = statOf(home.db);

    // Killed with its copy whole and changed: nothing of it has a name, before or after.
    QProcess p;
    p.setProcessEnvironment(env);
    // Started directly, because the test needs the pid of a live process.
    p.start(QuarnelRun::program(), args);
    QVERIFY(p.waitForStarted());
    // Waits up to 6000 * 10 ms, a minute, for the stop.
    for (int i = 0; i < 6000 && p.state() == QProcess::Running && !stoppedProcess(p.processId()); ++i)
        QThread::msleep(10);
    QVERIFY2(stoppedProcess(p.processId()), p.readAllStandardOutput() + p.readAllStandardError());
    QCOMPARE(QDir(tmp).entryList(everything), QStringList());
    QCOMPARE(onlyReadersFiles(), QStringList());
    // Has to be read while the process is stopped: its descriptors, and with them any unlinked
    // file, are gone after the kill.
    const QStringList open = openFilesIn(p.processId(), tmp);
    // No decrypted page of an encrypted library reaches the disk.
    if (encrypted)
        QCOMPARE(open, QStringList());
    for (const QString &f : open)
        QVERIFY2(f.endsWith(" (deleted)"), qPrintable(f));
    // Checks both ways: the large plain library must really have a file open, or the test of its
    // name above would have passed over an empty list.
    QCOMPARE(!open.isEmpty(), onDisk);
    // SIGKILL also ends a stopped process and gives it no chance to tidy up, so the checks that
    // follow see what a sudden death leaves.
    p.kill();
    QVERIFY(p.waitForFinished());
    QCOMPARE(QDir(tmp).entryList(everything), QStringList());
    QCOMPARE(onlyReadersFiles(), QStringList());

    // The same run again, this time to its end, in the temporary folder and home the killed run
    // has used.
    env.remove("TAVRIN_QUARNEL_STOP_AT");
    const QuarnelRun dry = QuarnelRun::run(args, env);
    QVERIFY2(dry.report.value("ok").toBool(), dry.out + dry.err);
    QCOMPARE(dry.report.value("applied").toInt(), 1);
    QCOMPARE(QDir(tmp).entryList(everything), QStringList());
    // The full listing now, without the allowance for -wal and -shm: once the run has ended
    // normally these must be gone too.
    QCOMPARE(QDir(home.folder()).entryList(everything), beside);
    QCOMPARE(readFile(home.db), bytes);
    const struct stat after = statOf(home.db);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

void TestQuarnelLayouts::dryRunWithoutRoomForItsCopySaysSo()
{
    // Larger than the copy's cache, so the copy must go into its file.
    Home home(false, nullptr, 6000);
    QVERIFY(!home.trackID.startsWith("unreadable"));
    const QString tmp = home.dir.path() + "/tmp";
    QVERIFY(QDir().mkpath(tmp));
    QProcessEnvironment env = home.env;
    env.insert("TMPDIR", tmp);
    const QByteArray bytes = readFile(home.db);
    QProcess p;
    p.setProcessEnvironment(env);
    // Files of the bridge's may not grow past 1 MB, as if the folder were full.
    p.setChildProcessModifier([] {
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit are both 1048576 bytes. The limit and the ignored signal outlast the
        // exec, so in the bridge a write past that size fails with an error; unignored, SIGXFSZ
        // would kill it before it could report.
        const rlimit limit{1 << 20, 1 << 20};
        // _exit ends the child without running the test program's own exit handlers. No report is
        // printed then, and the check for "ok" below fails.
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(120);
    });
    p.start(QuarnelRun::program(), {"apply", "--db", home.db, "--journal", home.journal(), "--dry-run"});
    QVERIFY(p.waitForFinished(60000));
    const QByteArray out = p.readAllStandardOutput();
    // Output that is not a JSON object parses to an empty one, which is why "ok" must be present
    // and not merely false.
    const QJsonObject report = QJsonDocument::fromJson(out).object();
    QVERIFY2(report.contains("ok") && !report.value("ok").toBool(), out + p.readAllStandardError());
    const QString error = report.value("error").toString();
    // The library is not to blame: the sentence names the folder the copy did not fit in.
    QVERIFY2(error.contains("could not make its copy of the library in the temporary folder \"" + tmp + '"'),
             qPrintable(error));
    // The copy was begun before the limit struck, so this also covers tidying up after a failure
    // halfway.
    QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(readFile(home.db), bytes);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestQuarnelLayouts)
#include "tst_quarnel_layouts.moc"
