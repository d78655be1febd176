// What a killed or stopped write leaves of its backup and its temporary files:
// never a copy cut short under a backup's name, never an empty backups/ of its
// own, and nothing that a later run does not tidy, except what a live bridge
// is still writing.
#include "AtomicFileWriter.h"
#include "QuarnelRun.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>

#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

using namespace quarnel;

namespace {

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

bool sql(const QString &db, const char *text, bool keepLog = false)
{
    sqlite3 *h = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(db).constData(), &h) == SQLITE_OK;
    // What a library left open elsewhere holds: changes in its -wal only.
    if (keepLog)
        sqlite3_db_config(h, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ok = ok && sqlite3_exec(h, text, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(h);
    return ok;
}

// The folder's entries, dot-names included.
QStringList everything(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Names the application lists: no dot-names.
QStringList visible(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
}

// A demo home with its library; the bridge runs with the test hooks on.
struct Home {
    QTemporaryDir dir;
    QString db;
    QProcessEnvironment env;

    explicit Home(const QString &layout)
    {
        db = dir.path() + "/Library/Pioneer/rekordbox/master.db";
        QStringList args{"--home", dir.path(), "--tracks", "3", "--no-audio"};
        if (layout == "encrypted")
            args << "--encrypted";
        QProcess demo;
        demo.start(QStringLiteral(TAVRIN_BIN_DIR "/demo-library"), args);
        demo.waitForFinished(120000);
        // More than one chunk of the copy, so a kill can cut it inside the file.
        if (layout == "large")
            sql(db, "CREATE TABLE tavrinPadding(b); INSERT INTO tavrinPadding VALUES (zeroblob(6 * 1024 * 1024))");
        if (layout == "wal")
            sql(db, "PRAGMA journal_mode = WAL; UPDATE djmdContent SET Title = 'Only in the log'", true);
        env = QuarnelRun::homeEnvironment(dir.path());
        env.insert("TAVRIN_TEST", "1");
    }
    QString data() const { return dir.path() + "/.local/share/Tavrin"; }
    QString backups() const { return data() + "/backups"; }
    QString undoDir(const QString &stamp) const { return data() + "/undo/" + stamp; }
    QString journal() const
    {
        QDir().mkpath(data());
        const QString path = data() + "/journal-empty.jsonl";
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }
    QStringList applyArguments(const QString &library, const QString &stamp) const
    {
        return {"apply", "--db", library, "--journal", journal(), "--undo-dir", undoDir(stamp)};
    }
    QuarnelRun apply(const QString &stamp, const QProcessEnvironment &with) const
    {
        return QuarnelRun::run(applyArguments(db, stamp), with);
    }
    QuarnelRun apply(const QString &stamp) const { return apply(stamp, env); }
};

// A bridge run stopped where a test hook holds it.
struct HeldRun {
    QProcess process;

    bool start(const QStringList &arguments, QProcessEnvironment env, const QString &hook)
    {
        env.insert(hook, "1");
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        process.start(QuarnelRun::program(), arguments);
        QByteArray err;
        while (!err.contains("holding") && process.waitForReadyRead(30000))
            err += process.readAllStandardError();
        return err.contains("holding");
    }
    bool stop(int signal)
    {
        ::kill(pid_t(process.processId()), signal);
        return process.waitForFinished(30000);
    }
    ~HeldRun()
    {
        if (process.state() != QProcess::NotRunning)
            stop(SIGKILL);
    }
};

// The pid of a process that has ended.
pid_t deadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

} // namespace

class TestQuarnelBackup : public QObject
{
    Q_OBJECT

private slots:
    void killedInTheBackup_data();
    void killedInTheBackup();
    void stoppedBeforeTheBackup_data();
    void stoppedBeforeTheBackup();
    void leftoversOfOtherRuns_data();
    void leftoversOfOtherRuns();
    void abandonedTemporaryFiles_data();
    void abandonedTemporaryFiles();
};

void TestQuarnelBackup::killedInTheBackup_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("cutShort"); // the leftover copy is shorter than the library
    QTest::newRow("plain, nothing copied yet") << "plain"
                                               << "backup-copy:1" << true;
    QTest::newRow("plain, one chunk copied") << "large"
                                             << "backup-copy:2" << true;
    QTest::newRow("plain, its -wal not copied yet") << "wal"
                                                    << "backup-copy-wal:1" << true;
    QTest::newRow("plain, copied, not named yet") << "plain"
                                                  << "backup-copied" << false;
    QTest::newRow("encrypted, nothing copied yet") << "encrypted"
                                                   << "backup-copy:1" << true;
    QTest::newRow("encrypted, copied, not named yet") << "encrypted"
                                                      << "backup-copied" << false;
}

// A restore finds no backup cut short, whenever a kill hits the copy; the next
// apply removes what the killed one left and makes a whole backup.
void TestQuarnelBackup::killedInTheBackup()
{
    QFETCH(QString, layout);
    QFETCH(QString, step);
    QFETCH(bool, cutShort);
    Home home(layout);
    const QByteArray before = fileHash(home.db);
    const qint64 size = QFileInfo(home.db).size();
    QVERIFY(size > 0);

    QProcessEnvironment env = home.env;
    env.insert("TAVRIN_QUARNEL_KILL_AT", step);
    const QuarnelRun killed = home.apply("2026-12-17T08-00-00Z", env);
    QVERIFY2(killed.crashed, killed.out + killed.err);
    QCOMPARE(visible(home.backups()), QStringList());
    const QStringList left = everything(home.backups());
    QCOMPARE(left.size(), 1);
    const QString leftover = home.backups() + "/" + left.first();
    const auto shorter = [&](const QString &name, const QString &original) {
        return QFileInfo::exists(leftover + name) && QFileInfo(leftover + name).size() < QFileInfo(original).size();
    };
    QCOMPARE(shorter("/master.db", home.db) || shorter("/master.db-wal", home.db + "-wal"), cutShort);
    QCOMPARE(fileHash(home.db), before);

    const QuarnelRun next = home.apply("2026-12-17T08-05-00Z");
    QVERIFY2(next.report.value("ok").toBool(), next.out + next.err);
    const QString backup = next.report.value("backupPath").toString();
    QCOMPARE(everything(home.backups()), QStringList{QFileInfo(backup).fileName()});
    QCOMPARE(everything(backup), QStringList{"master.db"});
    // A -wal is folded into the copy, so only its size says it is whole.
    if (layout == "wal")
        QVERIFY(QFileInfo(backup + "/master.db").size() >= size);
    else
        QCOMPARE(fileHash(backup + "/master.db"), before);
}

void TestQuarnelBackup::stoppedBeforeTheBackup_data()
{
    QTest::addColumn<bool>("terminated"); // else the copy fails its check
    QTest::addColumn<bool>("folderBefore");
    QTest::newRow("SIGTERM during the copy") << true << false;
    QTest::newRow("SIGTERM during the copy, backups/ made before") << true << true;
    QTest::newRow("the copy fails its check") << false << false;
}

// A run that made backups/ and ends without a backup takes it away again.
void TestQuarnelBackup::stoppedBeforeTheBackup()
{
    QFETCH(bool, terminated);
    QFETCH(bool, folderBefore);
    Home home("plain");
    const QByteArray before = fileHash(home.db);
    const QStringList arguments = home.applyArguments(home.db, "2026-12-17T08-00-00Z");
    if (folderBefore)
        QVERIFY(QDir().mkpath(home.backups()));
    if (terminated) {
        HeldRun run;
        QVERIFY(run.start(arguments, home.env, "QUARNEL_TEST_HOLD_BACKUP"));
        QCOMPARE(everything(home.backups()).size(), 1);
        QVERIFY(run.stop(SIGTERM));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 128 + SIGTERM);
    } else {
        QProcessEnvironment env = home.env;
        env.insert("TAVRIN_QUARNEL_BACKUP_FAULT", "1");
        const QuarnelRun run = QuarnelRun::run(arguments, env);
        QCOMPARE(run.report.value("error").toString(), QString("backup_failed"));
    }
    QCOMPARE(QFileInfo(home.backups()).isDir(), folderBefore);
    if (folderBefore)
        QCOMPARE(everything(home.backups()), QStringList());
    QCOMPARE(fileHash(home.db), before);
}

void TestQuarnelBackup::leftoversOfOtherRuns_data()
{
    QTest::addColumn<QString>("hook");
    QTest::addColumn<QString>("folder"); // where the held run's file is, under the data folder
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("alive");
    for (const bool alive : {false, true}) {
        const char *state = alive ? "live" : "killed";
        QTest::addRow("undo plan being written, %s", state) << "QUARNEL_TEST_HOLD_WRITE"
                                                            << "undo/2026-12-17T08-00-00Z"
                                                            << ".undo-plan.pending.json.tmp-*" << alive;
        QTest::addRow("backup being copied, %s", state) << "QUARNEL_TEST_HOLD_BACKUP"
                                                        << "backups"
                                                        << ".*.partial-*" << alive;
    }
}

// A bridge writing another library in the same data folder is held while its
// file is half written; an apply of this library then removes the file only
// once that bridge is dead.
void TestQuarnelBackup::leftoversOfOtherRuns()
{
    QFETCH(QString, hook);
    QFETCH(QString, folder);
    QFETCH(QString, pattern);
    QFETCH(bool, alive);
    Home home("plain");
    const QString other = home.dir.path() + "/other/master.db";
    QVERIFY(QDir().mkpath(QFileInfo(other).absolutePath()));
    QVERIFY(QFile::copy(home.db, other));
    const auto held = [&] {
        return QDir(home.data() + "/" + folder).entryList({pattern}, QDir::AllEntries | QDir::Hidden);
    };

    HeldRun run;
    QVERIFY(run.start(home.applyArguments(other, "2026-12-17T08-00-00Z"), home.env, hook));
    QCOMPARE(held().size(), 1);
    if (!alive)
        QVERIFY(run.stop(SIGKILL));

    const QuarnelRun next = home.apply("2026-12-17T08-05-00Z");
    QVERIFY2(next.report.value("ok").toBool(), next.out + next.err);
    QCOMPARE(held().size(), alive ? 1 : 0);
}

void TestQuarnelBackup::abandonedTemporaryFiles_data()
{
    QTest::addColumn<QString>("name"); // %1: a pid
    QTest::addColumn<bool>("dead");
    QTest::addColumn<bool>("locked"); // held by a process whose pid is not ours to see
    QTest::addColumn<bool>("removed");
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString temporary = ".undo-plan.json.tmp-%1-" + uuid;
    QTest::newRow("its writer killed") << temporary << true << false << true;
    QTest::newRow("its writer in another pid namespace") << temporary << true << true << false;
    QTest::newRow("its writer alive") << temporary << false << false << false;
    QTest::newRow("another program's temporary file")
        << ".undo-plan.json.tmp-" + uuid.toUpper() << true << false << false;
    QTest::newRow("not a temporary file") << "undo-plan.json.tmp-%1-" + uuid << true << false << false;
}

void TestQuarnelBackup::abandonedTemporaryFiles()
{
    QFETCH(QString, name);
    QFETCH(bool, dead);
    QFETCH(bool, locked);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    const QString path = dir.filePath(name.contains("%1") ? name.arg(dead ? deadPid() : ::getpid()) : name);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    QVERIFY(fd >= 0);
    if (locked)
        QCOMPARE(::flock(fd, LOCK_EX), 0);
    AtomicFileWriter::removeAbandoned(dir.path());
    ::close(fd);
    QCOMPARE(!QFileInfo::exists(path), removed);
}

QTEST_GUILESS_MAIN(TestQuarnelBackup)
#include "tst_quarnel_backup.moc"
