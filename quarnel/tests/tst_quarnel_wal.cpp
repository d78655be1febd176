// An encrypted library in WAL mode, as rekordbox keeps it, beside another
// program: a live connection with committed frames in the -wal, one with a
// write transaction open, one opened while an apply or undo stands before its
// rename, and a writer gone with frames left. The states were made once by an
// independent SQLCipher 4 writer (testdata/wal-writer); the live connection is
// played here by a process that holds the library as an SQLite connection in
// WAL mode holds it. The bridge reads what that implementation reads, and
// writes only with the library to itself: a refusal names the program and
// leaves every file as it was; frames a gone writer left are never lost.
#include "CipherVfs.h"
#include "LibraryDatabase.h"
#include "LibraryFile.h"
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
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <csignal>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quarnel;

namespace {

const QString kWalStates = QStringLiteral(TAVRIN_TESTDATA_DIR "/wal-writer");
const QString kCrashed = QStringLiteral(TAVRIN_TESTDATA_DIR "/crashed-writer");
// The fixtures' writer rated this track 204 in a committed transaction.
const QString kTheirTrack = QStringLiteral("1364469596");
// The open transaction rated every track 153; this one stays at 255.
const QString kUntouched = QStringLiteral("2980070155");
// The track the bridge rates.
const QString kOurTrack = QStringLiteral("1041198543");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray digest(const QString &path)
{
    return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
}

// The files beside the library that hold it: the -shm is the connections'
// shared memory, which every reader writes, and the bridge's lock file is
// its own.
QMap<QString, QByteArray> filesIn(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!info.fileName().endsWith("-shm") && !info.fileName().endsWith(".quarnel-lock"))
            files.insert(info.fileName(), digest(info.absoluteFilePath()));
    }
    return files;
}

// Another program with the library open, until it is dropped: either as an
// SQLite connection in WAL mode holds it (a read lock on the shared range of
// the file and on the -shm's "dead man switch"; a writer also holds the WAL
// write lock), or merely open, with no lock, as an idle connection of a
// rollback-mode program keeps it.
class Holder
{
public:
    enum class Kind { walReader, walWriter, openOnly };
    static constexpr const char *name = "holder";

    Holder(const QString &library, Kind kind)
    {
        const QByteArray db = QFile::encodeName(library);
        const QByteArray shm = db + "-shm";
        const QByteArray log = db + "-wal";
        int ready[2], told[2];
        if (::pipe(ready) != 0 || ::pipe(told) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls a forked child of a threaded process may make.
            ::prctl(PR_SET_NAME, name);
            const int fd = ::open(db.constData(), O_RDWR);
            bool held = fd >= 0;
            if (held && kind != Kind::openOnly) {
                held = lockRange(fd, F_RDLCK, 0x40000002, 510);
                // As SQLite does, the -wal and -shm are made when missing.
                ::close(::open(log.constData(), O_RDWR | O_CREAT, 0644));
                const int shmFd = ::open(shm.constData(), O_RDWR | O_CREAT, 0644);
                held = held && shmFd >= 0 && lockRange(shmFd, F_RDLCK, 128, 1);
                if (kind == Kind::walWriter)
                    held = held && lockRange(shmFd, F_WRLCK, 120, 1);
            }
            char answer = held ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            // Told to close, it does as the last connection of an SQLite
            // without the shared-memory check does: with the EXCLUSIVE lock
            // had, nobody else can be reading, so its checkpoint is followed
            // by the removal of the -wal and -shm.
            while (::read(told[0], &answer, 1) == 1) {
                const bool alone = lockRange(fd, F_WRLCK, 0x40000000, 512);
                if (alone) {
                    ::unlink(log.constData());
                    ::unlink(shm.constData());
                }
                answer = alone ? 'd' : 'k';
                (void)!::write(ready[1], &answer, 1);
            }
            for (;;)
                ::pause();
        }
        ::close(told[0]);
        m_tell = told[1];
        char answer = 'n';
        m_held = m_pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        m_answers = ready[0];
        ::close(ready[1]);
    }
    // Closes its connection as the last one would; whether it removed the
    // -wal, finding no one else with the library open.
    [[nodiscard]] bool closedAlone()
    {
        char answer = 'c';
        return ::write(m_tell, &answer, 1) == 1 && ::read(m_answers, &answer, 1) == 1 && answer == 'd';
    }
    ~Holder() { stop(); }
    Holder(const Holder &) = delete;
    Holder &operator=(const Holder &) = delete;

    [[nodiscard]] bool held() const { return m_held; }
    [[nodiscard]] pid_t pid() const { return m_pid; }
    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        m_pid = -1;
        for (int *fd : {&m_tell, &m_answers}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }

private:
    static bool lockRange(int fd, short type, off_t start, off_t length)
    {
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = start;
        lock.l_len = length;
        return ::fcntl(fd, F_SETLK, &lock) == 0;
    }
    pid_t m_pid = -1;
    int m_tell = -1;
    int m_answers = -1;
    bool m_held = false;
};

// A fixture's library in a home of its own, reached directly or through a link.
struct Library {
    QTemporaryDir dir;
    QString real;
    QString db;
    QString folder;
    QProcessEnvironment env;

    Library(const QString &fixture, bool throughLink) : env(QuarnelRun::homeEnvironment(dir.path()))
    {
        folder = dir.path() + "/Library/Pioneer/rekordbox";
        QDir().mkpath(folder);
        real = folder + "/master.db";
        for (const char *side : {"", "-wal", "-shm"}) {
            if (QFileInfo::exists(fixture + "/master.db" + side))
                QFile::copy(fixture + "/master.db" + side, real + side);
            QFile::setPermissions(real + side,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        db = real;
        if (throughLink) {
            db = dir.path() + "/link/master.db";
            QDir().mkpath(dir.path() + "/link");
            QFile::link(real, db);
        }
    }
    QString data() const { return dir.path() + "/.local/share/Tavrin"; }
    QString undoFolder() const { return data() + "/undo/run"; }
    QStringList applyArgs(int stars) const
    {
        QDir().mkpath(undoFolder());
        return {"apply",      "--db",      db, "--journal", writeRatingJournal(data(), kOurTrack, stars),
                "--undo-dir", undoFolder()};
    }
    QStringList undoArgs() const { return undoArgsAfterApply(db, data(), undoFolder()); }
    // The arguments of an apply, or of the undo of one applied first while
    // no one else holds the library.
    QStringList runArgs(bool undo) const
    {
        const QStringList apply = applyArgs(2);
        if (!undo)
            return apply;
        const QuarnelRun applied = QuarnelRun::run(apply, env);
        return applied.report.value("ok").toBool() ? undoArgs() : QStringList();
    }
    int backups() const { return QDir(data() + "/backups").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(); }
    // A track's stars in the bridge's snapshot; -1 when it gave none.
    int snapshotStars(const QString &track, QuarnelRun *run) const
    {
        const QString out = dir.path() + "/snapshot.json";
        *run = QuarnelRun::run({"snapshot", "--db", db, "--out", out}, env);
        for (const QJsonValue &t : QJsonDocument::fromJson(readFile(out)).object().value("tracks").toArray()) {
            if (t.toObject().value("id").toString() == track)
                return t.toObject().value("rating").toInt();
        }
        return -1;
    }
};

// Whether process `pid` has the file open.
bool hasOpen(qint64 pid, const struct stat &file)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        struct stat info;
        if (::stat(QFile::encodeName(fds + u'/' + fd).constData(), &info) == 0 && info.st_dev == file.st_dev
            && info.st_ino == file.st_ino)
            return true;
    }
    return false;
}

// What the library reads now, as the bridge's reader reads it: the ratings of
// the tracks, and its integrity check.
struct Reading {
    QMap<QString, int> ratings;
    QString integrity;
};

Reading readLibrary(const QString &path)
{
    Reading r;
    auto library = LibraryDatabase::openReadOnly(path);
    if (!library) {
        r.integrity = library.error().text;
        return r;
    }
    Statement st(library->handle(), "SELECT ID, Rating FROM djmdContent");
    while (st.ok() && st.step() == SQLITE_ROW)
        r.ratings.insert(st.text(0), int(st.int64(1)));
    Statement check(library->handle(), "PRAGMA integrity_check");
    r.integrity = check.ok() && check.step() == SQLITE_ROW ? check.text(0) : library->lastError();
    return r;
}

void expectHeldRefusal(const QuarnelRun &r, const Holder &holder, const QString &library)
{
    const QString error = r.report.value("error").toString();
    QVERIFY2(r.reportParsed && !r.report.value("ok").toBool(), r.out + r.err);
    const QString named =
        QStringLiteral("%1 (pid %2) has the library \"%3\" open").arg(Holder::name).arg(holder.pid()).arg(library);
    QVERIFY2(error.startsWith(named), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Quit %1, then try again.").arg(Holder::name)), qPrintable(error));
}

// Rows of an apply and an undo, on the real path and through a link, for
// each kind of holder, and with `gone` for a writer gone with frames left.
void addHolderRows(bool gone)
{
    QTest::addColumn<int>("holder"); // -1: none, the writer is gone with its frames left
    QTest::addColumn<bool>("undo");
    QTest::addColumn<bool>("throughLink");
    for (const bool link : {false, true}) {
        const char *path = link ? "through a link" : "direct";
        for (const bool undo : {false, true}) {
            const char *run = undo ? "undo" : "apply";
            QTest::addRow("%s, a connection in WAL mode holds it, %s", run, path)
                << int(Holder::Kind::walReader) << undo << link;
            QTest::addRow("%s, a program has it open without a lock, %s", run, path)
                << int(Holder::Kind::openOnly) << undo << link;
            if (gone)
                QTest::addRow("%s, the writer is gone with frames left, %s", run, path) << -1 << undo << link;
        }
    }
}

} // namespace

class TestQuarnelWal : public QObject
{
    Q_OBJECT

private slots:
    void readsThroughTheLog_data();
    void readsThroughTheLog();
    void writesOnlyWithTheLibraryToItself_data();
    void writesOnlyWithTheLibraryToItself();
    void connectionOpenedBeforeTheRenameRefusesIt_data();
    void connectionOpenedBeforeTheRenameRefusesIt();
    void openerAtTheRenameReadsNothing_data();
    void openerAtTheRenameReadsNothing();
    void readerKeepsItsLock();
    void dryRunBesideOurOwnApply_data();
    void dryRunBesideOurOwnApply();
    void snapshotAtTheRenameReadsTheNewLibrary();
    void undoDryRunOnlyLooks_data();
    void undoDryRunOnlyLooks();
    void logSQLiteWouldNotReadIsRefused_data();
    void logSQLiteWouldNotReadIsRefused();
};

void TestQuarnelWal::readsThroughTheLog_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("holder"); // -1: none, the writer is gone
    QTest::addColumn<bool>("throughLink");
    QTest::addColumn<QString>("track");
    QTest::addColumn<int>("stars"); // as the independent implementation reads it
    for (const bool link : {false, true}) {
        const char *path = link ? "through a link" : "direct";
        QTest::addRow("live connection, committed frames, %s", path)
            << kWalStates + "/live-committed" << int(Holder::Kind::walReader) << link << kTheirTrack << 4;
        QTest::addRow("live connection, write transaction open, %s", path)
            << kWalStates + "/open-transaction" << int(Holder::Kind::walWriter) << link << kTheirTrack << 4;
        QTest::addRow("live connection, write transaction open, untouched track, %s", path)
            << kWalStates + "/open-transaction" << int(Holder::Kind::walWriter) << link << kUntouched << 5;
        QTest::addRow("writer gone with frames left, %s", path)
            << kWalStates + "/gone" << -1 << link << kTheirTrack << 4;
        QTest::addRow("writer gone in a checkpoint, torn library, %s", path)
            << kCrashed + "/wal-checkpoint" << -1 << link << kUntouched << 2;
    }
}

void TestQuarnelWal::readsThroughTheLog()
{
    QFETCH(QString, fixture);
    QFETCH(int, holder);
    QFETCH(bool, throughLink);
    QFETCH(QString, track);
    QFETCH(int, stars);
    Library lib(fixture, throughLink);
    std::optional<Holder> other;
    if (holder >= 0) {
        other.emplace(lib.real, Holder::Kind(holder));
        QVERIFY(other->held());
    }
    const QByteArray file = digest(lib.real);
    const QByteArray log = digest(lib.real + "-wal");

    const QuarnelRun check = QuarnelRun::run({"check", "--db", lib.db}, lib.env);
    QVERIFY2(check.report.value("ok").toBool(), check.out);
    QuarnelRun snapshot;
    QCOMPARE(lib.snapshotStars(track, &snapshot), stars);
    QVERIFY2(snapshot.report.value("ok").toBool(), snapshot.out);
    const QuarnelRun dry = QuarnelRun::run(
        {"apply", "--db", lib.db, "--journal", writeRatingJournal(lib.data(), kOurTrack, 2), "--dry-run"}, lib.env);
    if (holder < 0) {
        QVERIFY2(dry.report.value("ok").toBool(), dry.out);
        QCOMPARE(dry.report.value("applied").toInt(), 1);
    } else {
        // What the apply would refuse before its backup.
        expectHeldRefusal(dry, *other, lib.real);
    }
    // A reader changes neither the library nor the other program's -wal.
    QCOMPARE(digest(lib.real), file);
    QCOMPARE(digest(lib.real + "-wal"), log);
}

void TestQuarnelWal::writesOnlyWithTheLibraryToItself_data()
{
    addHolderRows(true);
}

void TestQuarnelWal::writesOnlyWithTheLibraryToItself()
{
    QFETCH(int, holder);
    QFETCH(bool, undo);
    QFETCH(bool, throughLink);
    Library lib(kWalStates + (holder < 0 ? "/gone" : "/live-committed"), throughLink);
    // For an undo the other program comes back after the apply.
    const QStringList args = lib.runArgs(undo);
    QVERIFY(!args.isEmpty());
    QCOMPARE(readLibrary(lib.real).ratings.value(kOurTrack), undo ? 102 : 0);
    if (holder >= 0) {
        Holder other(lib.real, Holder::Kind(holder));
        QVERIFY(other.held());
        const auto files = filesIn(lib.folder);
        const int backups = lib.backups();
        const QuarnelRun refused = QuarnelRun::run(args, lib.env);
        expectHeldRefusal(refused, other, lib.real);
        QCOMPARE(filesIn(lib.folder), files);
        QCOMPARE(lib.backups(), backups);
    }
    // With the library to itself the same run goes through, and the other
    // program's committed change stays beside ours.
    const QuarnelRun done = QuarnelRun::run(args, lib.env);
    QVERIFY2(done.report.value("ok").toBool(), done.out + done.err);
    const Reading now = readLibrary(lib.real);
    QCOMPARE(now.integrity, QStringLiteral("ok"));
    QCOMPARE(now.ratings.value(kTheirTrack), 204);
    QCOMPARE(now.ratings.value(kOurTrack), undo ? 0 : 102);
    QVERIFY(!QFileInfo(lib.real + "-wal").exists() || QFileInfo(lib.real + "-wal").size() == 0);
    // The backup is the library as it read at that instant: their change in it.
    const QString backup = done.report.value("backupPath").toString();
    QCOMPARE(readLibrary(backup + "/" + QFileInfo(lib.db).fileName()).ratings.value(kTheirTrack), 204);
}

void TestQuarnelWal::connectionOpenedBeforeTheRenameRefusesIt_data()
{
    addHolderRows(false);
}

void TestQuarnelWal::connectionOpenedBeforeTheRenameRefusesIt()
{
    QFETCH(int, holder);
    QFETCH(bool, undo);
    QFETCH(bool, throughLink);
    Library lib(kWalStates + "/gone", throughLink);
    const QStringList args = lib.runArgs(undo);
    QVERIFY(!args.isEmpty());
    const Reading before = readLibrary(lib.real);
    std::optional<Holder> other;
    QMap<QString, QByteArray> files;
    // The other program opens the library while the bridge stands just before
    // its rename: it would go on working on the old file.
    const QuarnelRun r = runStoppedAt("replace", args, lib.env, [&] {
        other.emplace(lib.real, Holder::Kind(holder));
        files = filesIn(lib.folder);
    });
    QVERIFY2(r.exitCode != -2, "the bridge never reached its last look before the rename");
    QVERIFY(other && other->held());
    expectHeldRefusal(r, *other, lib.real);
    QCOMPARE(filesIn(lib.folder), files);
    QCOMPARE(QDir(lib.folder).entryList({"*.quarnel-new"}, QDir::Files | QDir::Hidden), QStringList());
    other.reset();
    QCOMPARE(readLibrary(lib.real).ratings, before.ratings);
}

void TestQuarnelWal::openerAtTheRenameReadsNothing_data()
{
    QTest::addColumn<bool>("undo");
    QTest::addColumn<bool>("throughLink");
    for (const bool link : {false, true}) {
        for (const bool undo : {false, true})
            QTest::addRow("%s, %s", undo ? "undo" : "apply", link ? "through a link" : "direct") << undo << link;
    }
}

// A program that opens the library by name in the last instant before the
// rename has the old file, and waits behind the bridge's lock; once the
// bridge is gone its first read fails, so it can write nothing (through the
// -wal, by name) onto the new library.
void TestQuarnelWal::openerAtTheRenameReadsNothing()
{
    QFETCH(bool, undo);
    QFETCH(bool, throughLink);
    Library lib(kWalStates + "/gone", throughLink);
    const QStringList args = lib.runArgs(undo);
    QVERIFY(!args.isEmpty());
    sqlite3 *late = nullptr;
    const auto closeLate = qScopeGuard([&] { sqlite3_close_v2(late); });
    const QuarnelRun r = runStoppedAt("rename", args, lib.env, [&] {
        sqlite3_open_v2(QFile::encodeName(lib.db).constData(), &late, SQLITE_OPEN_READONLY, CipherVfs::name());
    });
    QVERIFY2(r.exitCode != -2, "the bridge never reached its rename");
    QVERIFY2(r.report.value("ok").toBool(), r.out + r.err);
    QVERIFY(late);
    {
        Statement st(late, "SELECT count(*) FROM djmdContent");
        QVERIFY2(!st.ok() || st.step() != SQLITE_ROW, "the old file could still be read");
    }
    const Reading now = readLibrary(lib.real);
    QCOMPARE(now.integrity, QStringLiteral("ok"));
    QCOMPARE(now.ratings.value(kOurTrack), undo ? 0 : 102);
    QCOMPARE(now.ratings.value(kTheirTrack), 204);
    QCOMPARE(QDir(lib.folder).entryList({"*.quarnel-new"}, QDir::Files | QDir::Hidden), QStringList());
}

// The bridge's reader keeps SQLite's lock on the library for as long as it
// reads: another program that closes its connection meanwhile finds it there
// and leaves the -wal the reader is reading.
void TestQuarnelWal::readerKeepsItsLock()
{
    Library lib(kWalStates + "/live-committed", false);
    Holder other(lib.real, Holder::Kind::walReader);
    QVERIFY(other.held());
    bool removed = true;
    const QString out = lib.dir.path() + "/snapshot.json";
    const QuarnelRun r = runStoppedAt("wal-read", {"snapshot", "--db", lib.db, "--out", out}, lib.env,
                                      [&] { removed = other.closedAlone(); });
    QVERIFY2(r.exitCode != -2, "the snapshot never read the -wal");
    QVERIFY2(!removed, "the other program found no one reading the library");
    QVERIFY(QFileInfo::exists(lib.real + "-wal"));
    QVERIFY2(r.report.value("ok").toBool(), r.out + r.err);
    int stars = -1;
    for (const QJsonValue &t : QJsonDocument::fromJson(readFile(out)).object().value("tracks").toArray()) {
        if (t.toObject().value("id").toString() == kTheirTrack)
            stars = t.toObject().value("rating").toInt();
    }
    QCOMPARE(stars, 4);
}

void TestQuarnelWal::dryRunBesideOurOwnApply_data()
{
    QTest::addColumn<QString>("step");
    QTest::newRow("before its rename") << "replace";
    QTest::newRow("at its rename") << "rename";
    QTest::newRow("started just before the apply") << "dry-run-checked";
}

// A dry run beside an apply of ours is told the bridge is busy, or judges
// the library, and never takes our own bridge for another program; the
// apply goes through.
void TestQuarnelWal::dryRunBesideOurOwnApply()
{
    QFETCH(QString, step);
    Library lib(kWalStates + "/gone", false);
    const QStringList args = lib.applyArgs(2);
    const QStringList dryArgs{"apply", "--db", lib.db, "--journal", args[4], "--dry-run"};
    QuarnelRun dry;
    QuarnelRun r;
    if (step == "dry-run-checked") {
        // The dry run has found the bridge's lock free; the apply then takes
        // it, and waits for the dry run to let go of the library.
        StoppedRun checked(step, dryArgs, lib.env);
        QVERIFY2(checked.stopped(), "the dry run never reached its check");
        QProcess apply;
        apply.setProcessEnvironment(lib.env);
        apply.start(QuarnelRun::program(), args);
        for (int i = 0; i < 2000 && apply.state() != QProcess::NotRunning && !LibraryFile::writerAtWork(lib.real); ++i)
            QThread::msleep(5);
        QVERIFY(LibraryFile::writerAtWork(lib.real));
        dry = checked.finish();
        QVERIFY(apply.waitForFinished(60000));
        r.exitCode = apply.exitCode();
        r.out = apply.readAllStandardOutput();
        r.report = QJsonDocument::fromJson(r.out).object();
    } else {
        r = runStoppedAt(step, args, lib.env, [&] { dry = QuarnelRun::run(dryArgs, lib.env); });
    }
    QVERIFY2(r.exitCode != -2, "the apply never reached its step");
    QVERIFY2(dry.report.value("ok").toBool() || dry.report.value("error").toString() == "bridge_busy", dry.out);
    QVERIFY2(r.report.value("ok").toBool(), r.out + r.err);
    QCOMPARE(readLibrary(lib.real).ratings.value(kOurTrack), 102);
}

// A snapshot of ours that opened the library at the instant of the rename
// meets our writer's lock: it answers bridge_busy at once rather than wait
// (or, had it got in before, reads the new library by name), and never
// reads the old file; asked again, it reads the new library.
void TestQuarnelWal::snapshotAtTheRenameReadsTheNewLibrary()
{
    Library lib(kWalStates + "/gone", false);
    const QString out = lib.dir.path() + "/snapshot.json";
    QProcess snapshot;
    snapshot.setProcessEnvironment(lib.env);
    const QuarnelRun r = runStoppedAt("rename", lib.applyArgs(2), lib.env, [&] {
        struct stat library;
        if (::stat(QFile::encodeName(lib.real).constData(), &library) != 0)
            return;
        snapshot.start(QuarnelRun::program(), {"snapshot", "--db", lib.db, "--out", out});
        // Until it has the old file open, or has answered.
        for (int i = 0; i < 1000 && snapshot.state() != QProcess::NotRunning && !hasOpen(snapshot.processId(), library);
             ++i)
            QThread::msleep(5);
    });
    QVERIFY2(r.exitCode != -2, "the apply never reached its rename");
    QVERIFY2(r.report.value("ok").toBool(), r.out + r.err);
    QVERIFY(snapshot.waitForFinished(60000));
    const QJsonObject report = QJsonDocument::fromJson(snapshot.readAllStandardOutput()).object();
    QVERIFY2(report.value("ok").toBool() || report.value("error").toString() == "bridge_busy",
             qPrintable(QJsonDocument(report).toJson() + snapshot.readAllStandardError()));
    if (report.value("ok").toBool()) {
        int stars = -1;
        for (const QJsonValue &t : QJsonDocument::fromJson(readFile(out)).object().value("tracks").toArray()) {
            if (t.toObject().value("id").toString() == kOurTrack)
                stars = t.toObject().value("rating").toInt();
        }
        QCOMPARE(stars, 2);
    }
    QuarnelRun again;
    QCOMPARE(lib.snapshotStars(kOurTrack, &again), 2);
    QVERIFY2(again.report.value("ok").toBool(), again.out + again.err);
}

namespace {

// The fixture's library in plain form, left as a plain SQLite writer that is
// gone leaves it: committed frames (their track rated 51) in its -wal.
bool makePlainGoneWriter(const Library &lib)
{
    const QString copy = lib.dir.path() + "/plain.db";
    sqlite3 *plain = nullptr;
    bool made = false;
    {
        auto source = LibraryDatabase::openReadOnly(lib.real);
        if (!source || sqlite3_open(QFile::encodeName(copy).constData(), &plain) != SQLITE_OK)
            return false;
        sqlite3_backup *backup = sqlite3_backup_init(plain, "main", source->handle(), "main");
        made = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
    }
    const QByteArray sql =
        "PRAGMA journal_mode = WAL; UPDATE djmdContent SET Rating = 51 WHERE ID = '" + kTheirTrack.toUtf8() + "';";
    made = made && sqlite3_exec(plain, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) == SQLITE_OK;
    made = made && sqlite3_exec(plain, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;

    // Copied while the connection still has its frames in the -wal.
    for (const char *side : {"", "-wal", "-shm"})
        QFile::remove(lib.real + side);
    made = made && QFile::copy(copy, lib.real) && QFile::copy(copy + "-wal", lib.real + "-wal");

    sqlite3_close(plain);
    return made && QFileInfo(lib.real + "-wal").size() > 0;
}

} // namespace

void TestQuarnelWal::undoDryRunOnlyLooks_data()
{
    QTest::addColumn<bool>("encrypted");
    QTest::newRow("plain") << false;
    QTest::newRow("encrypted") << true;
}

// An undo's dry run beside a gone writer's frames only looks: the library and
// its -wal stay byte for byte, and an apply started meanwhile goes through.
void TestQuarnelWal::undoDryRunOnlyLooks()
{
    QFETCH(bool, encrypted);
    Library lib(kWalStates + "/gone", false);
    if (!encrypted)
        QVERIFY(makePlainGoneWriter(lib));
    const QByteArray library = readFile(lib.real);
    const QByteArray log = readFile(lib.real + "-wal");
    const QMap<QString, QByteArray> gone = filesIn(lib.folder);
    const QuarnelRun applied = QuarnelRun::run(lib.applyArgs(2), lib.env);
    QVERIFY2(applied.report.value("ok").toBool(), applied.out + applied.err);
    const QStringList dryRun = lib.undoArgs() << "--dry-run";
    // The gone writer's state again.
    const auto putBack = [&] {
        QFile::remove(lib.real + "-shm");
        for (const auto &[path, bytes] : {std::pair{lib.real, library}, std::pair{lib.real + "-wal", log}}) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
                return false;
        }
        return filesIn(lib.folder) == gone;
    };
    QVERIFY(putBack());

    const QuarnelRun dry = QuarnelRun::run(dryRun, lib.env);
    QVERIFY2(dry.report.value("ok").toBool(), dry.out + dry.err);
    QCOMPARE(filesIn(lib.folder), gone);
    QCOMPARE(lib.backups(), 1);

    QuarnelRun meanwhile;
    const QuarnelRun looked = runStoppedAt("dry-run-applied", dryRun, lib.env,
                                           [&] { meanwhile = QuarnelRun::run(lib.applyArgs(3), lib.env); });
    QVERIFY2(looked.exitCode != -2, "the dry run never reached its end");
    QVERIFY2(looked.report.value("ok").toBool(), looked.out + looked.err);
    QVERIFY2(meanwhile.report.value("ok").toBool(), meanwhile.out + meanwhile.err);
    QCOMPARE(readLibrary(lib.real).ratings.value(kOurTrack), 153);
}

void TestQuarnelWal::logSQLiteWouldNotReadIsRefused_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("said");
    QTest::newRow("another version") << 4 << quint32(3007001) << "-wal";
}

// A gone writer's -wal that SQLite refuses to use is refused as it is, with
// a sentence that names it, never emptied as if it held nothing.
void TestQuarnelWal::logSQLiteWouldNotReadIsRefused()
{
    QFETCH(int, offset);
    QFETCH(quint32, value);
    QFETCH(QString, said);
    Library lib(kWalStates + "/gone", false);
    const QString log = lib.real + "-wal";
    QByteArray bytes = readFile(log);
    QVERIFY(bytes.size() > 32);
    auto *header = reinterpret_cast<uchar *>(bytes.data());
    qToBigEndian(value, header + offset);
    // The header's checksum over it again, in the byte order its magic gives.
    quint32 s1 = 0, s2 = 0;
    const bool bigEndian = header[3] & 1;
    for (int i = 0; i < 24; i += 8) {
        s1 += (bigEndian ? qFromBigEndian<quint32>(header + i) : qFromLittleEndian<quint32>(header + i)) + s2;
        s2 += (bigEndian ? qFromBigEndian<quint32>(header + i + 4) : qFromLittleEndian<quint32>(header + i + 4)) + s1;
    }
    qToBigEndian(s1, header + 24);
    qToBigEndian(s2, header + 28);
    QFile f(log);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();
    const auto files = filesIn(lib.folder);

    const QuarnelRun r = QuarnelRun::run(lib.applyArgs(2), lib.env);
    QVERIFY2(r.reportParsed && !r.report.value("ok").toBool(), r.out + r.err);
    const QString error = r.report.value("error").toString();
    QVERIFY2(error.contains(log) && error.contains(said), qPrintable(error));
    QCOMPARE(filesIn(lib.folder), files);
    QCOMPARE(lib.backups(), 0);
}

QTEST_GUILESS_MAIN(TestQuarnelWal)
#include "tst_quarnel_wal.moc"
