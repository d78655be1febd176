/*
 * Runs the generated install script under a real /bin/sh against a throwaway install tree and
 * judges it by what it leaves on disk. Root builds that tree, parameters() describes a run that
 * should succeed, and run() writes out the script and waits for its exit code. The failure test
 * changes one thing per row, then checks that the old version still stands and that the outcome
 * file says why. The last test starts a probe through spawn() and reads from /proc what the child
 * inherited.
 */
#include "InstallScript.h"
#include "UpdateFixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace UpdateFixtures;

namespace {

// The fake 1.0 launcher accepts a bundle only when its third argument equals this, so
// p.requirement must match it for a run to succeed.
const QString keyID = QStringLiteral("ABCDE12345");

// Returns pid_max itself, a number no process can hold, so by default the app to wait for has
// already gone.
qint64 absentPID()
{
    // Process ids stay below pid_max.
    return fileBytes(QStringLiteral("/proc/sys/kernel/pid_max")).trimmed().toLongLong();
}

// An install root R (its path full of shell trouble) with version 1.0
// current, and a staged 2.0 whose launcher leaves a marker.
struct Root {
    // Owns everything on disk: the paths below lie inside it and are gone once the Root is
    // destroyed.
    QTemporaryDir tmp;
    QString root, staged, log, marker, outcome;

    Root()
    {
        // Unquoted, the space would split the path in two, the apostrophe would open a quote, and
        // $(touch x) would leave a file x that success() looks for.
        root = tmp.filePath(QStringLiteral("in st'all $(touch x)"));
        marker = tmp.filePath(QStringLiteral("relaunched"));
        log = tmp.filePath(QStringLiteral("Updates/update.log"));
        outcome = tmp.filePath(QStringLiteral("Updates/install-outcome"));
        const auto exe = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        // Called as --verify-bundle DIR KEY, this launcher exits 0 only if KEY is keyID and DIR
        // holds no file named tampered. The staged launcher has no such branch: it would accept
        // anything, and leave the marker as well.
        writeFile(root + QStringLiteral("/versions/1.0/bin/tavrin"),
                  "#!/bin/sh\nif [ \"$1\" = --verify-bundle ]; then\n  [ \"$3\" = " + keyID.toUtf8()
                      + " ] && [ ! -e \"$2/tampered\" ]; exit $?\nfi\nexit 0\n",
                  exe);
        // The link text is relative, so it resolves from the folder that holds the link, here
        // root.
        QFile::link(QStringLiteral("versions/1.0"), root + QStringLiteral("/current"));
        staged = tmp.filePath(QStringLiteral("Updates/2.0-ABCDEF12/unpacked/tavrin-2.0"));
        writeFile(staged + QStringLiteral("/bin/tavrin"),
                  "#!/bin/sh\ntouch " + InstallScript::shellQuoted(marker).toUtf8() + "\n", exe);
    }

    InstallScript::Parameters parameters(qint64 pid = absentPID()) const
    {
        InstallScript::Parameters p;
        p.pid = pid;
        p.source = staged;
        p.destination = root + QStringLiteral("/current");
        p.version = QStringLiteral("2.0");
        p.relaunch = true;
        p.logPath = log;
        p.outcomePath = outcome;
        p.requirement = keyID;
        // Kept small because the "still running" row has to sit out the whole wait.
        p.waitBound = 3;
        return p;
    }

    // Blocks for at most a minute. The script is handed to sh as an argument, so it needs no
    // execute bit.
    int run(const InstallScript::Parameters &p) const
    {
        const QString script = tmp.filePath(QStringLiteral("install.sh"));
        writeFile(script, InstallScript::text(p).toUtf8());
        QProcess sh;
        sh.start(QStringLiteral("/bin/sh"), {script});
        sh.waitForFinished(60000);
        return sh.exitCode();
    }

    // symLinkTarget gives an absolute path even for a relative link, hence the endsWith checks. It
    // is empty when current is no link.
    [[nodiscard]] QString current() const { return QFile::symLinkTarget(root + QStringLiteral("/current")); }
    [[nodiscard]] QString logText() const { return QString::fromUtf8(fileBytes(log)); }
    // Names that start with a dot need Hidden, and a link whose target is missing is listed only
    // with System.
    [[nodiscard]] QStringList leftovers() const
    {
        return QDir(root).entryList({QStringLiteral(".current.*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    }
};

} // namespace

class TestInstallScript : public QObject
{
    Q_OBJECT

private slots:
    void quoting()
    {
        // The quote is closed, an escaped apostrophe added and the quote reopened: 'a' then \'
        // then 'b', which the shell joins to a'b again.
        QCOMPARE(InstallScript::shellQuoted(QStringLiteral("a'b")), QStringLiteral("'a'\\''b'"));
        // The temporary Root and its folder vanish at the end of this statement; only the text is
        // examined, nothing is run.
        const QString text = InstallScript::text(Root().parameters(42));
        QVERIFY(text.startsWith(QStringLiteral("#!/bin/sh\n")));
        QVERIFY(text.contains(QStringLiteral("\nPID=42\n")));
        QVERIFY(!text.endsWith(QLatin1Char('\n')));
        QVERIFY(InstallScript::isSafeVersionName(QStringLiteral("2.0.1-beta+7")));
        // The version becomes a folder name under versions/: "../x" would climb out of it, and an
        // empty name would mean versions/ itself.
        for (const char *bad : {"../x", "a/b", ".hidden", "", "a b"})
            QVERIFY(!InstallScript::isSafeVersionName(QString::fromLatin1(bad)));
    }

    void success()
    {
        Root r;
        QVERIFY(QFileInfo::exists(r.root + QStringLiteral("/versions/1.0")));
        // Written beforehand, so that its absence after the run is the script's doing.
        writeFile(r.outcome, "result=started\nversion=2.0\n");
        QCOMPARE(r.run(r.parameters()), 0);
        // Done: nothing left for the next start to report.
        QVERIFY(!QFileInfo::exists(r.outcome));
        QVERIFY2(r.logText().contains(QStringLiteral("update done")), qPrintable(r.logText()));
        QVERIFY(r.current().endsWith(QStringLiteral("/versions/2.0")));
        QCOMPARE(QFileInfo(r.root + QStringLiteral("/current")).symLinkTarget(),
                 QFileInfo(r.root + QStringLiteral("/versions/2.0")).absoluteFilePath());
        QVERIFY(!QFileInfo::exists(r.root + QStringLiteral("/versions/1.0")));
        QVERIFY(r.leftovers().isEmpty());
        // The relaunched program may still be starting when the script has exited, so this polls
        // instead of checking once.
        QTRY_VERIFY(QFileInfo::exists(r.marker));
        // The path's command substitution never ran.
        QVERIFY(!QFileInfo::exists(QStringLiteral("x")));
        // touch x writes to the shell's working directory: the test's own, which run() passes on,
        // or this folder if the script had changed to it.
        QVERIFY(!QFileInfo::exists(r.tmp.filePath(QStringLiteral("x"))));
    }

    // "how" selects the change made in keepsOldVersion(). "cause" is coarser than the log line:
    // three different rows end in "verify".
    void keepsOldVersion_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("cause"); // what the outcome file tells the next start
        QTest::newRow("still running") << "running" << 1 << "abort: app still running"
                                       << "running";
        QTest::newRow("running again") << "again" << 1 << "abort: Tavrin is running again"
                                       << "running";
        QTest::newRow("tampered copy") << "tampered" << 1 << "abort: signature check of the copy failed"
                                       << "verify";
        QTest::newRow("empty requirement") << "no req" << 1 << "abort: no signing requirement"
                                           << "verify";
        QTest::newRow("other key id") << "other req" << 1 << "abort: signature check of the copy failed"
                                      << "verify";
        QTest::newRow("failed switch") << "switch" << 1 << "abort: cannot switch current"
                                       << "other";
        QTest::newRow("version already there") << "exists" << 1 << "abort: cannot move new version"
                                               << "other";
        QTest::newRow("copy cut short") << "short" << 1 << "abort: copy failed"
                                        << "copy";
    }
    // Each row gets a fresh Root. Whatever went wrong, 1.0 must still start through current, and
    // no half-made link may remain.
    void keepsOldVersion()
    {
        QFETCH(QString, how);
        QFETCH(int, status);
        QFETCH(QString, line);
        QFETCH(QString, cause);
        Root r;
        auto p = r.parameters();
        QProcess again;
        // The test's own process outlives the script, so the wait can only run out.
        if (how == QLatin1String("running"))
            p.pid = ::getpid();
        if (how == QLatin1String("again")) {
            // p.pid still names no process here and the program is not called tavrin; what ties it
            // to the install is its path under versions/1.0.
            const QString copy = r.root + QStringLiteral("/versions/1.0/bin/sleepy");
            QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), copy));
            again.start(copy, {QStringLiteral("60")});
            QVERIFY(again.waitForStarted());
        }
        if (how == QLatin1String("tampered"))
            writeFile(r.staged + QStringLiteral("/tampered"), "x");
        if (how == QLatin1String("no req"))
            p.requirement.clear();
        if (how == QLatin1String("other req"))
            p.requirement = QStringLiteral("ZZZZZ99999");
        if (how == QLatin1String("switch")) {
            // `current` is a folder: the link cannot replace it.
            QFile::remove(r.root + QStringLiteral("/current"));
            // With -a the execute bits survive, so the launcher also works through the folder and
            // the run gets as far as the switch.
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), r.root + QStringLiteral("/versions/1.0"),
                                                     r.root + QStringLiteral("/current")});
        }
        // The file makes versions/2.0 a non-empty folder, which a rename cannot replace.
        if (how == QLatin1String("exists"))
            writeFile(r.root + QStringLiteral("/versions/2.0/keep"), "x");
        int code = 0;
        if (how == QLatin1String("short")) {
            // A file larger than the shell may write: cp stops part-way.
            writeFile(r.staged + QStringLiteral("/lib/big"), QByteArray(256 * 1024, 'x'));
            const QString script = r.tmp.filePath(QStringLiteral("install.sh"));
            writeFile(script, InstallScript::text(p).toUtf8());
            QProcess sh;
            // The limit counts blocks: 128 make 64 KiB at 512 bytes each, or 128 KiB at 1024, both
            // below the 256 KiB file. It survives exec and is inherited by cp. The argument after
            // the -c command becomes $0.
            sh.start(QStringLiteral("/bin/sh"),
                     {QStringLiteral("-c"), QStringLiteral("ulimit -f 128; exec /bin/sh \"$0\""), script});
            sh.waitForFinished(60000);
            code = sh.exitCode();
        } else {
            code = r.run(p);
        }
        // Done before the checks, because a failing one returns from the function at once. In the
        // other rows the process was never started.
        if (again.state() != QProcess::NotRunning) {
            again.kill();
            again.waitForFinished();
        }
        QCOMPARE(code, status);
        QVERIFY2(r.logText().contains(line), qPrintable(r.logText()));
        QVERIFY(!r.logText().contains(QStringLiteral("update done")));
        QVERIFY(QFileInfo::exists(r.root + QStringLiteral("/versions/1.0/bin/tavrin")));
        QVERIFY(QFileInfo::exists(r.root + QStringLiteral("/current/bin/tavrin")));
        // In the switch row current is a real folder, so it has no link target to compare.
        if (how != QLatin1String("switch"))
            QVERIFY(r.current().endsWith(QStringLiteral("/versions/1.0")));
        // The exists row made this folder itself. In the others, even a run that reached the
        // switch must leave no 2.0 behind.
        if (how != QLatin1String("exists"))
            QVERIFY(!QFileInfo::exists(r.root + QStringLiteral("/versions/2.0")));
        QVERIFY2(r.leftovers().isEmpty(), qPrintable(r.leftovers().join(u',')));
        const auto told = InstallScript::parseOutcome(fileBytes(r.outcome));
        // Stops here if the file does not parse, before told is dereferenced below.
        QVERIFY2(told, fileBytes(r.outcome).constData());
        QCOMPARE(told->result, QStringLiteral("failed"));
        QCOMPARE(told->version, QStringLiteral("2.0"));
        QCOMPARE(told->cause, cause);
        QCOMPARE(told->source, r.staged);
    }

    // The detached child: fds 0-2 on /dev/null (1 is the probe's own redirection
    // here) and nothing else of ours, a session of its own, and the session's
    // environment (else the relaunched version opens no window) without what
    // was this process's alone.
    void spawnedChild()
    {
        QTemporaryDir tmp;
        const QString out = tmp.filePath(QStringLiteral("out"));
        const QString script = tmp.filePath(QStringLiteral("probe.sh"));
        // The pid is written last and then renamed to the plain name, so once that file exists the
        // other three are complete. $$ stays the script's own pid, even inside commands it starts.
        writeFile(script, "ls -l /proc/$$/fd > " + out.toUtf8() + ".fd\ncat /proc/$$/stat > " + out.toUtf8()
                              + ".stat\ncat /proc/$$/environ | tr '\\0' '\\n' > " + out.toUtf8() + ".env\necho $$ > "
                              + out.toUtf8() + ".pid\nmv " + out.toUtf8() + ".pid " + out.toUtf8() + "\n");
        const QList<std::pair<QByteArray, QByteArray>> session{
            {"DISPLAY", ":7"},
            {"WAYLAND_DISPLAY", "wayland-1"},
            {"XDG_RUNTIME_DIR", "/run/user/1000"},
            {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus"},
            {"LISTEN_FDS", "2"},
            {"DESKTOP_STARTUP_ID", "token"},
            {"HOME", "/elsewhere"}};
        for (const auto &[name, value] : session)
            qputenv(name.constData(), value);
        // Without O_CLOEXEC this descriptor would pass through fork and exec, so spawn() has to
        // shut it out itself.
        const int leaked = ::open("/etc/hostname", O_RDONLY); // inheritable on purpose
        QVERIFY(leaked >= 0);
        QVERIFY(InstallScript::spawn(script, QStringLiteral("/home/someone")));
        ::close(leaked);
        QTRY_VERIFY(QFileInfo::exists(out));
        const QByteArray pid = fileBytes(out).trimmed();
        const QList<QByteArray> stat = fileBytes(out + QStringLiteral(".stat")).split(' ');
        // In "123 (sh) S 1 123 123" item 5, counted from 0, is the session id. It equals the pid
        // only for a session leader.
        QCOMPARE(stat.value(5), pid); // session id: its own
        const QByteArray fds = fileBytes(out + QStringLiteral(".fd"));
        QVERIFY2(!fds.contains("/etc/hostname") && !fds.contains("socket:"), fds.constData());
        QVERIFY2(fds.contains(" 0 -> /dev/null") && fds.contains(" 2 -> /dev/null") && !fds.contains("pipe:"),
                 fds.constData());
        const QList<QByteArray> env = fileBytes(out + QStringLiteral(".env")).trimmed().split('\n');
        for (const char *passed : {"DISPLAY=:7", "WAYLAND_DISPLAY=wayland-1", "XDG_RUNTIME_DIR=/run/user/1000",
                                   "DBUS_SESSION_BUS_ADDRESS=unix:path=/run/user/1000/bus", "HOME=/home/someone"})
            QVERIFY2(env.contains(passed), passed);
        // Only the name is checked, as the value depends on the machine.
        QVERIFY(std::any_of(env.cbegin(), env.cend(), [](const QByteArray &e) { return e.startsWith("PATH="); }));
        // A second HOME entry with the old value would slip past the contains check above, so it
        // is looked for here.
        for (const char *dropped : {"LISTEN_FDS=", "DESKTOP_STARTUP_ID=", "HOME=/elsewhere"})
            QVERIFY2(std::none_of(env.cbegin(), env.cend(), [&](const QByteArray &e) { return e.startsWith(dropped); }),
                     dropped);
        for (const auto &[name, value] : session)
            qunsetenv(name.constData());
    }
};

// Sets up a QCoreApplication, so the tests need no display. The .moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestInstallScript)
#include "tst_installscript.moc"
