/*
 * Runs BridgeClient against a fake bridge, a shell script that a test writes into a fresh
 * temporary tree, and checks what the child process was given and what the client made of its
 * output, exit status and silence. Real processes, pipes and signals are involved, so the client's
 * time unit and grace periods are shortened. A script reports back through files beside it
 * (arguments, process ids, markers), which the test reads after the run. The diagnostics log is
 * shared by the whole process, so init() marks its length before a test and the event helpers look
 * past that mark. Table-driven tests take their rows from the function of the same name ending in
 * _data.
 */
#include "bridge/BridgeClient.h"
#include "core/AppDefaults.h"
#include "core/AppSettings.h"
#include "diagnostics/DiagnosticsLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

// Data columns travel through Qt's meta-type system, so addColumn and QFETCH need these types
// declared to it.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(BridgeError)
Q_DECLARE_METATYPE(std::optional<BridgeError>)

namespace {

// Which client call a data row makes.
enum class Call { locate, snapshot, check, apply, undo, resolve };

// Running and not a zombie.
bool alive(const QByteArray &pid)
{
    // Relies on Linux's /proc. A process that is gone and already reaped has no stat file, so a
    // failed open means dead.
    QFile stat(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // The line reads: pid, command name in parentheses, state letter. The name may itself hold
    // spaces or parentheses, hence the search for the last closing one.
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    // In "12 (sh) Z 1" the parenthesis is at index 6 and the state at index 8, so the result is
    // false. A zombie has ended and merely waits to be reaped. Text without a parenthesis, such as
    // an empty read when the process ends after the open, also counts as dead.
    return close >= 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

} // namespace

// Declared out here because the macro specializes a Qt template, which cannot be done inside the
// unnamed namespace.
Q_DECLARE_METATYPE(Call)

class TestBridgeClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_root;
    // Length of the shared log when the current test began; events before this index belong to
    // earlier tests.
    qsizetype m_eventMark = 0;

    // Names are relative to the temporary tree of the current test, so the result changes with
    // each init().
    QString path(const QString &name) const { return m_root->filePath(name); }
    QString bridgeDir() const { return path(QStringLiteral("bridge")); }
    QString appDir() const { return path(QStringLiteral("app")); }

    // A fake bridge: a shell script named like the real one.
    QString writeBridge(const QByteArray &body, const QString &dir = {}) const
    {
        // An empty dir means the bridge folder. Tests pass appDir() to place the script beside the
        // application instead.
        const QString file = QDir(dir.isEmpty() ? bridgeDir() : dir).filePath(QStringLiteral("quarnel"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the fake bridge");
        // Truncation replaces an earlier script of the same name, so the last call for a folder
        // decides what runs.
        f.write("#!/bin/sh\n" + body + "\n");
        // Closing comes before any run: it flushes the text, and Linux refuses to execute a file
        // that is still open for writing.
        f.close();
        ::chmod(QFile::encodeName(file).constData(), 0755);
        return file;
    }

    // Returns a fresh client by value, so a test can change its options without affecting another
    // client.
    BridgeClient client() const
    {
        BridgeClient c;
        c.bridgeDir = bridgeDir();
        // The file need not exist, since the scripts do not open it. It must be absolute, or the
        // client refuses the call before starting anything.
        c.dbPath = QStringLiteral("/music/rekordbox/master.db");
        c.options.executableDir = appDir(); // nothing there unless a test puts it there
        // Shrinks the unit in which time-outs are counted: a limit of 20 expires after 20 x 20 ms
        // = 400 ms, and one of 120 after 2.4 s. Tests that must not hit their limit by accident
        // set another unit.
        c.options.second = 20ms;
        c.options.killGrace = 300ms;
        c.options.drainGrace = 300ms;
        return c;
    }

    // Gives the events recorded since init(), oldest first.
    QList<DiagnosticsEvent> events() const
    {
        // Flushed first so that an event still on its way into the log is there when the list is
        // read. Without this, checks that an event is absent could pass too early.
        DiagnosticsLog::shared().flush();
        return DiagnosticsLog::shared().recentEvents().mid(m_eventMark);
    }

    // An empty result means that no event of that name was recorded since init(). Several tests
    // rely on this to show that something did not happen.
    std::optional<DiagnosticsEvent> lastEvent(const QString &name) const
    {
        // Kept in a local because both reverse iterators must come from the same list, and
        // events() builds a new one at each call.
        const auto all = events();
        for (auto it = all.crbegin(); it != all.crend(); ++it)
            if (it->name == name)
                return *it;
        return std::nullopt;
    }

    // Reads back the argument list that the script in commandLines() saved. If the script did not
    // run there is no file, and the empty list then fails the comparison.
    static QStringList readArgs(const QString &file)
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList args;
        // NUL is the one byte an argument cannot contain, so spaces and line breaks inside an
        // argument survive the split.
        for (const QByteArray &a : f.readAll().split('\0'))
            args << QString::fromUtf8(a);
        // Each argument is followed by a NUL, so "check", "--db" and the path split into four
        // parts, the fourth one empty.
        args.removeLast(); // after the last terminator
        return args;
    }

    // Builds a process result by hand, so decoding can be tested without starting a child. The
    // order is status, standard output, standard error.
    static ProcessOutput output(int code, const QByteArray &out, const QByteArray &err = {})
    {
        return {code, out, err};
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows share
    // neither files nor events.
    void init()
    {
        // Assigning a new directory destroys the previous one, which deletes the earlier test's
        // tree.
        m_root = std::make_unique<QTemporaryDir>();
        QVERIFY(m_root->isValid());
        QVERIFY(QDir().mkpath(bridgeDir()));
        QVERIFY(QDir().mkpath(appDir()));
        // The flush must precede the count. An event of the previous test that arrived after the
        // mark was taken would otherwise be seen as belonging to this one.
        DiagnosticsLog::shared().flush();
        m_eventMark = DiagnosticsLog::shared().recentEvents().size();
    }

    void commandLines_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<bool>("writeTags");
        // Absent means the option is left out of the command line altogether, not passed with an
        // empty value.
        QTest::addColumn<std::optional<QString>>("undoDir");
        QTest::addColumn<QStringList>("expected");
        const QString db = QStringLiteral("/music/rekordbox/master.db");
        // The space in the file name is deliberate: joining or re-splitting the arguments anywhere
        // on the way would break it in two.
        const QString journal = QStringLiteral("/data/Tavrin/journal applying.jsonl");
        const QString plan = QStringLiteral("/data/Tavrin/undo/2026-01-02T03-04-05Z/undo-plan.json");
        const QString undo = QStringLiteral("/data/Tavrin/undo/2026-01-02T03-04-05Z");
        // Typed, because the value streamed into a row must have the column's exact type, which a
        // bare std::nullopt does not.
        const std::optional<QString> none;
        QTest::newRow("locate") << Call::locate << false << false << none << QStringList{"locate"};
        QTest::newRow("check") << Call::check << false << false << none << QStringList{"check", "--db", db};
        // OUT is a placeholder. The real path lies in the temporary tree, which init() creates
        // anew for each row after this table is built.
        QTest::newRow("snapshot") << Call::snapshot << false << false << none
                                  << QStringList{"snapshot", "--db", db, "--out", "OUT"};
        QTest::newRow("apply dry run") << Call::apply << true << false << none
                                       << QStringList{"apply", "--db", db, "--journal", journal, "--dry-run"};
        QTest::newRow("apply real") << Call::apply << false << true << std::optional(undo)
                                    << QStringList{"apply",      "--db", db, "--journal", journal, "--write-file-tags",
                                                   "--undo-dir", undo};
        // With everything switched on, this row fixes the order of the optional arguments: dry
        // run, then file tags, then the undo folder.
        QTest::newRow("apply everything")
            << Call::apply << true << true << std::optional(undo)
            << QStringList{"apply",      "--db", db, "--journal", journal, "--dry-run", "--write-file-tags",
                           "--undo-dir", undo};
        QTest::newRow("undo") << Call::undo << false << false << none
                              << QStringList{"undo", "--db", db, "--plan", plan, "--journal", journal};
        QTest::newRow("undo dry run") << Call::undo << true << false << none
                                      << QStringList{"undo", "--db",      db,      "--plan",
                                                     plan,   "--journal", journal, "--dry-run"};
        QTest::newRow("resolve") << Call::resolve << false << false << none << QStringList{"resolve", "--db", db};
        QTest::newRow("resolve a run's folder") << Call::resolve << false << false << std::optional(undo)
                                                << QStringList{"resolve", "--db", db, "--undo-dir", undo};
    }

    // Each argument arrives verbatim and alone (spaces, no shell), and each report decodes.
    void commandLines()
    {
        QFETCH(Call, call);
        QFETCH(bool, dryRun);
        QFETCH(bool, writeTags);
        QFETCH(std::optional<QString>, undoDir);
        QFETCH(QStringList, expected);
        const QString argsFile = path(QStringLiteral("args"));
        // Saves the arguments NUL-terminated, then prints one report with enough keys for all five
        // calls to accept it. For a snapshot the arguments are snapshot, --db, the path, --out and
        // the target, so $5 is the target. The script must write it because the client treats a
        // snapshot without a new file as failed.
        writeBridge("printf '%s\\0' \"$@\" > '" + argsFile.toUtf8()
                    + "'\n"
                      "[ \"$1\" = snapshot ] && echo '{}' > \"$5\"\n"
                      "echo '{\"ok\":true,\"dbPath\":\"/m.db\",\"dbExists\":true,\"fromRekordboxConfig\":false,"
                      "\"analysisRoot\":\"/share\",\"analysisRootExists\":true}'");
        const BridgeClient c = client();
        const QString out = path(QStringLiteral("snapshot.json"));
        // This path and the next must stay identical to those in commandLines_data(), since the
        // expected lists are built from them.
        const QString journal = QStringLiteral("/data/Tavrin/journal applying.jsonl");
        const QString plan = QStringLiteral("/data/Tavrin/undo/2026-01-02T03-04-05Z/undo-plan.json");
        bool ok = false;
        // The calls return different result types, so each case reduces its own to a plain yes or
        // no.
        switch (call) {
        case Call::locate: {
            const auto r = c.locate();
            // Looks at one field as well, to show that the report was really decoded and not just
            // accepted.
            ok = r.has_value() && r->analysisRoot == QLatin1String("/share");
            break;
        }
        case Call::snapshot:
            ok = c.snapshot(out).has_value();
            break;
        case Call::check:
            ok = c.check().has_value();
            break;
        case Call::apply:
            ok = c.apply(journal, dryRun, writeTags, undoDir).has_value();
            break;
        case Call::undo:
            ok = c.undo(plan, journal, dryRun).has_value();
            break;
        case Call::resolve:
            ok = c.resolve(undoDir).has_value();
            break;
        }
        QVERIFY(ok);
        // Replaces the text wherever it occurs within an element. The match is case-sensitive, so
        // "--out" stays as it is.
        expected.replaceInStrings(QStringLiteral("OUT"), out);
        QCOMPARE(readArgs(argsFile), expected);
    }

    void workingDirectory_data()
    {
        // Stored as a bare name and turned into a path by the test, since the temporary tree does
        // not exist yet when the rows are made.
        QTest::addColumn<QString>("setting"); // relative to the test's root
        QTest::addColumn<bool>("isBridgeDir");
        QTest::newRow("bridge folder exists") << "bridge" << true;
        QTest::newRow("bridge folder missing") << "nowhere" << false;
        QTest::newRow("bridge folder is a file") << "plain-file" << false;
    }

    // The child runs in the bridge folder when it is one, else in the temporary folder.
    void workingDirectory()
    {
        QFETCH(QString, setting);
        QFETCH(bool, isBridgeDir);
        // Gives the third row a path that exists but is not a folder, which shows that existence
        // alone is not enough.
        QFile(path(QStringLiteral("plain-file"))).open(QIODevice::WriteOnly);
        const QString cwdFile = path(QStringLiteral("cwd"));
        // Beside the application, so it is found whatever the bridge folder is.
        writeBridge("pwd -P > '" + cwdFile.toUtf8() + "'", appDir());
        // The setting may point at nothing here, yet the run succeeds, because the executable is
        // found beside the application and the folder only decides where the child starts.
        BridgeClient c = client();
        c.bridgeDir = path(setting);
        QVERIFY(c.run({QStringLiteral("locate")}, 20).has_value());
        QFile f(cwdFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString expected = isBridgeDir ? bridgeDir() : QDir::tempPath();
        // pwd -P prints the path with symbolic links resolved, so the expected folder is resolved
        // too. Otherwise a linked temporary folder would fail the comparison.
        QCOMPARE(QString::fromUtf8(f.readAll()).trimmed(), QFileInfo(expected).canonicalFilePath());
    }

    // Standard input is empty, and no other descriptor of the application leaks in.
    void childSeesOnlyItsStreams()
    {
        // Without the close-on-exec flag this descriptor would pass into a child unless the client
        // closes it there.
        const int leaked = ::open("/dev/null", O_RDONLY); // no close-on-exec
        QVERIFY(leaked >= 0);
        // Moves a copy to a fixed number that the script can test for. A descriptor made by dup2
        // does not have close-on-exec set either.
        QVERIFY(::dup2(leaked, 57) == 57);
        ::close(leaked);
        // The first line looks for descriptor 57 in the shell's own /proc entry. cat then copies
        // standard input until it ends, so an input left open would hang the script and any
        // content would show up in the output.
        writeBridge("if [ -e /proc/$$/fd/57 ]; then echo leaked; fi\ncat\necho end");
        const auto r = client().run({QStringLiteral("check")}, 120);
        ::close(57);
        QVERIFY(r);
        // One exact comparison covers both claims: neither "leaked" nor any input text may come
        // before "end".
        QCOMPARE(r->stdoutData, QByteArray("end\n"));
    }

    // The copy beside the application wins over the bridge folder's.
    void lookupOrder()
    {
        // Both folders hold a runnable copy at first, so the result shows a preference and not
        // merely the one file there is.
        const QString beside = writeBridge("true", appDir());
        writeBridge("true");
        QCOMPARE(client().bridgeExecutableURL(), std::optional(beside));
        // With the preferred copy gone, the lookup has to fall back to the bridge folder.
        QFile::remove(beside);
        QCOMPARE(client().bridgeExecutableURL(), std::optional(QDir(bridgeDir()).filePath("quarnel")));
    }

    void missingExecutable_data()
    {
        QTest::addColumn<bool>("fileWithoutExecBit");
        // A file that exists but lacks the execute bit must be treated exactly like a file that is
        // not there.
        QTest::newRow("no file") << false;
        QTest::newRow("not executable") << true;
    }

    void missingExecutable()
    {
        QFETCH(bool, fileWithoutExecBit);
        if (fileWithoutExecBit) {
            const QString file = writeBridge("true");
            ::chmod(QFile::encodeName(file).constData(), 0644);
        }
        const auto r = client().check();
        QVERIFY(!r);
        // Neither folder has a runnable copy, and the error names the path in the bridge folder,
        // not the one beside the application.
        const QString expectedPath = bridgeDir() + QStringLiteral("/quarnel");
        QCOMPARE(r.error(), BridgeError::binaryMissing(expectedPath));
        QCOMPARE(r.error().errorDescription(), QStringLiteral("Can't find or run Tavrin's library helper: ")
                                                   + expectedPath + QStringLiteral(". Reinstall Tavrin."));
        const auto event = lastEvent(QStringLiteral("binaryMissing"));
        QVERIFY(event);
        QCOMPARE(event->category, DiagnosticsCategory::bridge);
        QCOMPARE(event->data.value(QStringLiteral("cmd")), QStringLiteral("check"));
        // Nothing was started, so there must be a binaryMissing event but no run event.
        QVERIFY(!lastEvent(QStringLiteral("run")));
    }

    // An executable the system will not start (no interpreter line, not a binary).
    void launchFailure()
    {
        // Creates the file with its execute bit set. The rewrite below changes the content and
        // keeps the mode, so the lookup still accepts the file and the failure comes at launch.
        const QString file = writeBridge({});
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a program\n");
        f.close();
        const auto r = client().run({QStringLiteral("locate")}, 20);
        QVERIFY(!r);
        // Shares its kind with a missing file; the text tells them apart, being the path, a colon
        // and the system's reason.
        QCOMPARE(r.error().kind, BridgeError::Kind::binaryMissing);
        QVERIFY2(r.error().text.startsWith(file + QStringLiteral(": ")), qPrintable(r.error().text));
        // The 2 accounts for the colon and the space, so this asks for at least one character of
        // reason without fixing its wording, which depends on the system.
        QVERIFY(r.error().text.size() > file.size() + 2); // the system's reason follows
        const auto event = lastEvent(QStringLiteral("bridge.launchFailed"));
        QVERIFY(event);
        QCOMPARE(event->category, DiagnosticsCategory::error);
        QCOMPARE(event->data.value(QStringLiteral("cmd")), QStringLiteral("locate"));
        QCOMPARE(event->data.value(QStringLiteral("domain")), QStringLiteral("posix"));
        // The error number is checked for presence alone, as its value is the system's choice.
        QVERIFY(!event->data.value(QStringLiteral("code")).isEmpty());
    }

    // A non-zero status is no error of the run; the run event carries it.
    void runEventAndExitStatus()
    {
        // Writes to both streams and ends with status 3, so that output, error text and status can
        // each be checked for landing in the right field.
        writeBridge("echo '{\"ok\":true}'; echo warn >&2; exit 3");
        const auto r = client().run({QStringLiteral("check"), QStringLiteral("--db"), QStringLiteral("/x.db")}, 120);
        QVERIFY(r);
        QCOMPARE(r->exitCode, 3);
        QCOMPARE(r->stdoutData, QByteArray("{\"ok\":true}\n"));
        QCOMPARE(r->stderrData, QByteArray("warn\n"));
        const auto event = lastEvent(QStringLiteral("run"));
        QVERIFY(event);
        QCOMPARE(event->category, DiagnosticsCategory::bridge);
        QCOMPARE(event->data.value(QStringLiteral("cmd")), QStringLiteral("check"));
        QCOMPARE(event->data.value(QStringLiteral("exit")), QStringLiteral("3"));
        // The duration differs from run to run, so the test asks only that it parses as a number.
        // A missing value is an empty string, which does not parse.
        bool isNumber = false;
        event->data.value(QStringLiteral("ms")).toLongLong(&isNumber);
        QVERIFY(isNumber);
        // The report still decodes although the status was 3: a readable report takes precedence
        // over the exit status.
        QVERIFY(client().decodeReport<CheckReport>(*r).has_value());
    }

    // More than a pipe holds on both streams, in both orders: nothing blocks, nothing is lost.
    void drainsBothStreams()
    {
        // The output goes 1 MiB to stdout, 1 MiB to stderr, then 1 MiB to stdout again. A client
        // that read one stream to its end before the other would deadlock, because the child
        // blocks once the pipe nobody reads is full.
        writeBridge("head -c 1048576 /dev/zero | tr '\\0' a\n"
                    "head -c 1048576 /dev/zero | tr '\\0' b >&2\n"
                    "head -c 1048576 /dev/zero | tr '\\0' c");
        // No value means no time limit, so a deadlock here would show as a hanging test and not as
        // a time-out error.
        const auto r = client().run({QStringLiteral("snapshot")}, std::nullopt);
        QVERIFY(r);
        QCOMPARE(r->stdoutData.size(), 2 * 1048576);
        QCOMPARE(r->stderrData.size(), 1048576);
        // A letter of its own for each part shows which one lost bytes, or whether any went to the
        // wrong stream.
        QCOMPARE(r->stdoutData.count('a'), 1048576);
        QCOMPARE(r->stdoutData.count('c'), 1048576);
        QCOMPARE(r->stderrData.count('b'), 1048576);
    }

    // Beyond the cap a stream is read and dropped, so the child still finishes.
    void streamCap()
    {
        // 300000 bytes are more than a default Linux pipe buffers. If the client stopped reading
        // at the cap, the script would block and run into its time limit.
        writeBridge("head -c 300000 /dev/zero | tr '\\0' a; head -c 300000 /dev/zero >&2");
        BridgeClient c = client();
        c.options.maxStreamBytes = 1000;
        const auto r = c.run({QStringLiteral("check")}, 120);
        QVERIFY(r);
        // The beginning of a stream is kept, and the cap counts for each stream on its own: 1000
        // bytes here and 1000 of stderr.
        QCOMPARE(r->stdoutData, QByteArray(1000, 'a'));
        QCOMPARE(r->stderrData.size(), 1000);
    }

    void timeout_data()
    {
        QTest::addColumn<bool>("ignoresTerm");
        QTest::newRow("ends on SIGTERM") << false;
        QTest::newRow("ignores SIGTERM") << true;
    }

    // The run stops at its time-out; the group gets SIGKILL after the grace period.
    void timeout()
    {
        QFETCH(bool, ignoresTerm);
        const QString pids = path(QStringLiteral("pids"));
        // The script leaves a sleep in the background, records both process ids and then loops for
        // good, so it cannot end by itself. The trap comes first because an ignored signal stays
        // ignored in programs started later, which makes the sleep ignore SIGTERM as well.
        writeBridge(QByteArray(ignoresTerm ? "trap '' TERM\n" : "") + "sleep 30 &\necho $$ $! > '" + pids.toUtf8()
                    + "'\n"
                      "echo '{\"ok\":true}'\nwhile :; do sleep 0.05; done");
        const BridgeClient c = client();
        QElapsedTimer timer;
        timer.start();
        // Uses a real call and not run(), so the limit of 20 is the client's own for locate.
        const auto r = c.locate();
        const qint64 elapsed = timer.elapsed();
        QVERIFY(!r);
        // The error carries the nominal limit of 20, not the shortened real time of 400 ms.
        QCOMPARE(r.error(), BridgeError::timeout(QStringLiteral("locate"), 20));
        // 20 "seconds" of 20 ms, plus the grace period when SIGTERM is ignored;
        // far less than the 30 s the left-behind child would hold the pipes,
        // with room for a loaded machine.
        QVERIFY2(elapsed >= 400, qPrintable(QString::number(elapsed)));
        QVERIFY2(elapsed < 400 + 300 + 10000, qPrintable(QString::number(elapsed)));
        // The script writes this file right after starting the sleep, long before the limit, and
        // it holds both ids separated by a space.
        QFile f(pids);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A killed process closes its pipes before the kernel marks it dead, so allow a moment.
        for (const QByteArray &pid : f.readAll().trimmed().split(' '))
            QTRY_VERIFY2_WITH_TIMEOUT(!alive(pid), "a process of the bridge's group survived", 2000);
        const auto event = lastEvent(QStringLiteral("failed"));
        QVERIFY(event);
        QCOMPARE(event->category, DiagnosticsCategory::bridge);
        QCOMPARE(event->data.value(QStringLiteral("cmd")), QStringLiteral("locate"));
        QCOMPARE(event->data.value(QStringLiteral("kind")), QStringLiteral("timeout20s"));
        // A stopped run is recorded as failed and not also as run.
        QVERIFY(!lastEvent(QStringLiteral("run")));
    }

    // A run that ends before its time-out is not stopped, whatever it left behind.
    void noTimeoutWhenDoneInTime()
    {
        writeBridge("echo '{\"ok\":true}'");
        BridgeClient c = client();
        // The limit becomes 5000 x 1 ms = 5 s, far more than a single echo needs.
        c.options.second = 1ms;
        const auto r = c.run({QStringLiteral("check")}, 5000);
        QVERIFY(r);
        QCOMPARE(r->exitCode, 0);
    }

    void cancellation_data()
    {
        QTest::addColumn<bool>("hasTimeout");
        // A row with a limit must be cut short by the cancellation; a row without one must reach
        // its last command.
        QTest::newRow("with a time-out: stopped") << true;
        QTest::newRow("without: runs to its end") << false;
    }

    // Cancelling the caller's future stops a run with a time-out as the time-out
    // would; a run without one (apply, undo) cannot be stopped from outside.
    void cancellation()
    {
        QFETCH(bool, hasTimeout);
        const QString started = path(QStringLiteral("started"));
        const QString finished = path(QStringLiteral("finished"));
        // The first marker tells that the script is running, the second that it reached its end.
        // The sleep lasts 30 s where the run should be stopped and 0.3 s where the test has to
        // wait it out.
        writeBridge("touch '" + started.toUtf8() + "'\nsleep " + (hasTimeout ? "30" : "0.3") + "\ntouch '"
                    + finished.toUtf8() + "'");
        BridgeClient c = client();
        // Back to full seconds, so the limit of 120 cannot expire during the test and the stop can
        // come only from the cancellation.
        c.options.second = 1000ms;
        auto future = c.runAsync({QStringLiteral("check")}, hasTimeout ? std::optional(120) : std::nullopt);
        // Cancelling earlier could hit the task while it is still queued, and then no child would
        // have been started that could be stopped.
        QTRY_VERIFY(QFile::exists(started));
        QElapsedTimer timer;
        timer.start();
        future.cancel();
        // A cancelled future gives no result to wait for, so the test waits for the pool's thread,
        // which is still busy ending the child.
        BridgeClient::threadPool()->waitForDone();
        QVERIFY(timer.elapsed() < 10000); // not the 30 s of the sleep
        QCOMPARE(QFile::exists(finished), !hasTimeout);
        const auto failed = lastEvent(QStringLiteral("failed"));
        // A cancelled run is recorded with the same failed event as an expired limit, here
        // timeout120s although far less time has passed.
        QCOMPARE(failed.has_value(), hasTimeout);
        if (hasTimeout)
            QCOMPARE(failed->data.value(QStringLiteral("kind")), QStringLiteral("timeout120s"));
        else
            QVERIFY(lastEvent(QStringLiteral("run")));
    }

    // A child that ends but leaves something holding its output: the run still ends,
    // with the output, and the leftover goes with the group.
    void leftoverHoldingOutput()
    {
        const QString pid = path(QStringLiteral("pid"));
        // The sleep inherits the script's standard output. The pipe therefore reports no end while
        // the sleep lives, even though the script itself is done at once.
        writeBridge("sleep 30 &\necho $! > '" + pid.toUtf8() + "'\necho '{\"ok\":true}'");
        // Without a time limit, the client has to get past the held pipe by itself and not through
        // a time-out.
        const auto r = client().run({QStringLiteral("check")}, std::nullopt);
        QVERIFY(r);
        QCOMPARE(r->exitCode, 0);
        QCOMPARE(r->stdoutData, QByteArray("{\"ok\":true}\n"));
        QFile f(pid);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTRY_VERIFY(!alive(f.readAll().trimmed()));
    }

    // Several runs at once, each with its own pipes.
    void concurrentRuns()
    {
        // The second argument is the letter to repeat, so the output of each run identifies the
        // run it came from.
        writeBridge("head -c 200000 /dev/zero | tr '\\0' \"$2\"");
        const BridgeClient c = client();
        QList<QFuture<BridgeClient::Result<ProcessOutput>>> futures;
        // All runs are started before the first result is awaited, so that they can overlap.
        for (const char letter : {'w', 'x', 'y', 'z'})
            futures << c.runAsync({QStringLiteral("check"), QString(letter)}, std::nullopt);
        for (qsizetype i = 0; i < futures.size(); ++i) {
            const auto r = futures[i].result();
            QVERIFY(r);
            // The futures are in the order of the letters, so index 2 must give 200000 times "y".
            // One foreign byte from another run's pipe would fail the comparison.
            QCOMPARE(r->stdoutData, QByteArray(200000, "wxyz"[i]));
        }
    }

    // A database path that is not absolute never reaches the bridge.
    void relativeDbPathRefused_data()
    {
        QTest::addColumn<QString>("dbPath");
        QTest::newRow("empty") << "";
        QTest::newRow("relative") << "master.db";
        // If passed on, this value could be taken for an option instead of a path.
        QTest::newRow("option-like") << "--dry-run";
        // The client itself does not expand a tilde; makeBridgeClient() does that when it reads
        // the settings.
        QTest::newRow("tilde left") << "~/Library/Pioneer/rekordbox/master.db";
    }

    void relativeDbPathRefused()
    {
        QFETCH(QString, dbPath);
        const QString ran = path(QStringLiteral("ran"));
        // The marker file would give away any start of the script, and the valid report would let
        // the call succeed if the path were let through.
        writeBridge("touch '" + ran.toUtf8() + "'\necho '{\"ok\":true}'");
        BridgeClient c = client();
        c.dbPath = dbPath;
        const auto r = c.check();
        QVERIFY(!r);
        QCOMPARE(r.error(), BridgeError::dbPathNotAbsolute(dbPath));
        // The rule belongs to the database path and not to one command, so a dry run and a
        // snapshot are refused as well.
        QVERIFY(!c.apply(QStringLiteral("/j.jsonl"), true, false, std::nullopt));
        QVERIFY(!c.snapshot(path(QStringLiteral("s.json"))));
        QVERIFY(!QFile::exists(ran));
    }

    void errorTexts_data()
    {
        QTest::addColumn<BridgeError>("error");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kind");
        QTest::newRow("binary missing") << BridgeError::binaryMissing("/b/quarnel")
                                        << "Can't find or run Tavrin's library helper: /b/quarnel. Reinstall Tavrin."
                                        << "binaryMissing";
        QTest::newRow("exit with stderr")
            << BridgeError::nonZeroExit(2, "db locked") << "Bridge process failed (exit code 2):\ndb locked"
            << "exit2";
        // With an empty error text the message ends in a full stop instead of a colon and a blank
        // line.
        QTest::newRow("exit without stderr")
            << BridgeError::nonZeroExit(1, "") << "Bridge process failed (exit code 1)."
            << "exit1";
        QTest::newRow("negative exit") << BridgeError::nonZeroExit(-1, "") << "Bridge process failed (exit code -1)."
                                       << "exit-1";
        QTest::newRow("no output") << BridgeError::badOutput("") << "The bridge returned no output. Try again."
                                   << "badOutput";
        QTest::newRow("bad output") << BridgeError::badOutput("hello") << "Unexpected bridge output:\nhello"
                                    << "badOutput";
        QTest::newRow("timeout")
            << BridgeError::timeout("snapshot", 600)
            << "Bridge command \"snapshot\" didn't respond within 600 s and was stopped. Large libraries on "
               "slow or external drives, or a cloud sync holding the database, can take longer. Try again."
            << "timeout600s";
        // Text from the bridge may contain %1 or %2. Filling the message with one arg() call after
        // another would replace those too, so this row guards against it.
        QTest::newRow("placeholders in payloads stay")
            << BridgeError::nonZeroExit(1, "%1 %2") << "Bridge process failed (exit code 1):\n%1 %2"
            << "exit1";
    }

    void errorTexts()
    {
        QFETCH(BridgeError, error);
        QFETCH(QString, text);
        QFETCH(QString, kind);
        QCOMPARE(error.errorDescription(), text);
        // The kind is the short form that goes into the log; it holds the exit status or the limit
        // but none of the bridge's text.
        QCOMPARE(error.diagnosticsKind(), kind);
    }

    void decodeReport_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("err");
        QTest::addColumn<std::optional<BridgeError>>("expected"); // absent: decodes
        // Holds a key the report does not know and says ok is false. Neither prevents decoding, as
        // only required keys and their types count.
        const QByteArray full = R"({"ok":false,"dbPath":"/m.db","dbExists":false,"fromRekordboxConfig":false,)"
                                R"("analysisRoot":"/s","analysisRootExists":false,"extra":1})";
        QTest::newRow("report, status 0") << 0 << full << QByteArray() << std::optional<BridgeError>();
        QTest::newRow("report, status 5") << 5 << full << QByteArray("noise") << std::optional<BridgeError>();
        // Lacks analysisRoot, which is required, while everything else is in order.
        const QByteArray noRoot =
            R"({"ok":true,"dbPath":"/m.db","dbExists":true,"fromRekordboxConfig":true,"analysisRootExists":true})";
        QTest::newRow("missing key, status 0")
            << 0 << noRoot << QByteArray() << std::optional(BridgeError::badOutput(QString::fromUtf8(noRoot)));
        // For unreadable output the status picks the error. Non-zero gives the exit error with
        // trimmed stderr, so "  boom" with its line break becomes "boom"; zero gives a bad-output
        // error holding the stdout text.
        QTest::newRow("garbage, status 2") << 2 << QByteArray("Traceback") << QByteArray("  boom\n")
                                           << std::optional(BridgeError::nonZeroExit(2, "boom"));
        // Output of nothing but white space counts as empty, and stderr is left out because the
        // status is 0.
        QTest::newRow("empty, status 0") << 0 << QByteArray(" \n") << QByteArray("x")
                                         << std::optional(BridgeError::badOutput(""));
        // A string is not converted to a boolean, so one value of the wrong type rejects the whole
        // report.
        QTest::newRow("wrong type") << 0 << QByteArray(R"({"ok":"yes"})") << QByteArray()
                                    << std::optional(BridgeError::badOutput(R"({"ok":"yes"})"));
        // Valid JSON, but a report has to be an object.
        QTest::newRow("array") << 1 << QByteArray("[]") << QByteArray()
                               << std::optional(BridgeError::nonZeroExit(1, ""));
    }

    // The locate report is read whatever the status; an unreadable one records its event.
    void decodeReport()
    {
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, err);
        QFETCH(std::optional<BridgeError>, expected);
        const auto r = BridgeClient::decodeReport<BridgeClient::LocateReport>(output(exitCode, out, err));
        const auto event = lastEvent(QStringLiteral("undecodableOutput"));
        if (!expected) {
            QVERIFY(r);
            QCOMPARE(r->analysisRoot, QStringLiteral("/s"));
            // A key that is not in the report stays absent and does not turn into false, so
            // "unknown" and "no" remain distinct.
            QCOMPARE(r->cloudSyncEnabled, std::nullopt);
            QVERIFY(!event);
            return;
        }
        QVERIFY(!r);
        QCOMPARE(r.error(), *expected);
        QVERIFY(event);
        QCOMPARE(event->category, DiagnosticsCategory::bridge);
        QCOMPARE(event->data.value(QStringLiteral("exit")), QString::number(exitCode));
        // Counts the raw bytes before any trimming: the row with a space and a line break must
        // give 2.
        QCOMPARE(event->data.value(QStringLiteral("stdoutBytes")), QString::number(out.size()));
    }

    void locateReportRoundTrip()
    {
        // The values are positional and follow the order of the struct's fields. The last one,
        // agentRunning, is left absent on purpose for the checks below.
        const BridgeClient::LocateReport report{true,
                                                QStringLiteral("/o.json"),
                                                QStringLiteral("/m.db"),
                                                true,
                                                true,
                                                QStringLiteral("/share"),
                                                false,
                                                false,
                                                std::nullopt};
        const auto back = BridgeClient::LocateReport::fromJson(report.toJson());
        QVERIFY(back);
        QCOMPARE(*back, report);
        // An absent value is left out of the JSON and not written as null.
        QVERIFY(!report.toJson().contains(QStringLiteral("agentRunning")));
        BridgeClient::LocateReport other = report;
        // Equality has to tell an absent value from a false one.
        other.agentRunning = false;
        QVERIFY(other != report);
    }

    void outputText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Counts characters as a reader sees them, not bytes: in the row "clusters" a limit of 2
        // keeps two accented letters, which are four code points and six bytes.
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        // Different letters show which end is kept. The last 2000 must be all y, since the end of
        // an error text usually says what went wrong.
        QByteArray long5000 = QByteArray(3000, 'x') + QByteArray(2000, 'y');
        QTest::newRow("last 2000 of 5000") << long5000 << 2000 << QString(2000, u'y');
        // Trimming must come before cutting. Cut first, the last two characters would be white
        // space and nothing would be left.
        QTest::newRow("trimmed first") << QByteArray("\n\t  abc \r\n") << 2 << "bc";
        QTest::newRow("short stays whole") << QByteArray("abc") << 2000 << "abc";
        // The invalid byte becomes one replacement character. The literal is split because a "b"
        // directly after \xff would be read as another hex digit.
        QTest::newRow("invalid UTF-8") << QByteArray("a\xff"
                                                     "b")
                                       << 2000
                                       << QString::fromUtf8("a\xef\xbf\xbd"
                                                            "b");
        // e + combining acute counts once.
        QTest::newRow("clusters") << QByteArray("xe\xcc\x81"
                                                "e\xcc\x81")
                                  << 2
                                  << QString::fromUtf8("e\xcc\x81"
                                                       "e\xcc\x81");
        QTest::newRow("empty") << QByteArray() << 2000 << "";
    }

    void outputText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(BridgeClient::outputText(bytes, limit), expected);
    }

    void snapshotRule_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("oldFileThere");
        QTest::addColumn<std::optional<BridgeError>>("expected"); // absent: success
        // The fifth argument of a snapshot call is the target file; rows without this line leave
        // the target alone.
        const QByteArray writes = "echo '{}' > \"$5\"\n";
        // A report that says ok, together with a newly written file, counts as success even with
        // exit status 1.
        QTest::newRow("ok, status 1") << writes + "echo '{\"ok\":true}'; exit 1" << true
                                      << std::optional<BridgeError>();
        QTest::newRow("ok, fresh file") << writes + "echo '{\"ok\":true,\"trackCount\":3}'" << false
                                        << std::optional<BridgeError>();
        // The report's own error comes first and stderr follows on the next line. The status is
        // passed on as it was, even when it is 0.
        QTest::newRow("failed with error and stderr") << QByteArray("echo W >&2; echo '{\"ok\":false,\"error\":\"E\"}'")
                                                      << true << std::optional(BridgeError::nonZeroExit(0, "E\nW"));
        QTest::newRow("failed bare") << QByteArray("echo '{\"ok\":false}'; exit 4") << true
                                     << std::optional(BridgeError::nonZeroExit(4, ""));
        const QString unwritten = QStringLiteral("The bridge finished, but no working copy was written.");
        // An ok report is not enough when the target still holds the earlier snapshot, which could
        // otherwise be taken for the new one.
        QTest::newRow("ok, old file untouched")
            << QByteArray("echo '{\"ok\":true}'") << true << std::optional(BridgeError::nonZeroExit(0, unwritten));
        QTest::newRow("ok, no file at all")
            << QByteArray("echo '{\"ok\":true}'") << false << std::optional(BridgeError::nonZeroExit(0, unwritten));
        // Unreadable output follows the same split as in decodeReport_data(): status 0 quotes the
        // output, any other status quotes stderr.
        QTest::newRow("unreadable, status 0")
            << QByteArray("echo nope") << true << std::optional(BridgeError::badOutput("nope"));
        QTest::newRow("unreadable, status 3") << QByteArray("echo nope; echo why >&2; exit 3") << true
                                              << std::optional(BridgeError::nonZeroExit(3, "why"));
    }

    void snapshotRule()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, oldFileThere);
        QFETCH(std::optional<BridgeError>, expected);
        const QString out = path(QStringLiteral("snapshot.json"));
        // Puts an earlier snapshot in place, so the client has to tell a new file from one that
        // was already there.
        if (oldFileThere) {
            QFile f(out);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"old\":true}");
        }
        writeBridge(script);
        const auto r = client().snapshot(out);
        if (!expected) {
            QVERIFY(r);
        } else {
            QVERIFY(!r);
            QCOMPARE(r.error(), *expected);
        }
        // Holds for the unreadable rows too: unlike decodeReport(), a snapshot does not record
        // this event.
        QVERIFY(!lastEvent(QStringLiteral("undecodableOutput")));
    }

    void makeBridgeClient_data()
    {
        QTest::addColumn<QString>("bridgeDir");
        QTest::addColumn<QString>("dbPath");
        QTest::addColumn<QString>("expectedBridgeDir");
        QTest::addColumn<QString>("expectedDbPath");
        const QString home = QDir::homePath();
        QTest::newRow("tildes") << "~/tools"
                                << "~/Library/Pioneer/rekordbox/master.db" << home + "/tools"
                                << home + "/Library/Pioneer/rekordbox/master.db";
        QTest::newRow("plain") << "/opt/bridge"
                               << "/v/master.db"
                               << "/opt/bridge"
                               << "/v/master.db";
        // A tilde alone is the home folder, but "~user" is left as it is, because only the user's
        // own home is filled in.
        QTest::newRow("tilde alone") << "~"
                                     << "~user/x.db" << home << "~user/x.db";
    }

    // Read from the settings at each call, so a changed setting counts at the next run.
    void makeBridgeClient()
    {
        QFETCH(QString, bridgeDir);
        QFETCH(QString, dbPath);
        QFETCH(QString, expectedBridgeDir);
        QFETCH(QString, expectedDbPath);
        // Keeps the settings in the temporary tree, away from those of the real user. The store is
        // declared before the settings that point to it, so it outlives them.
        AppDefaults store(path(QStringLiteral("defaults.conf")));
        AppSettings settings(&store);
        // The leading colons are needed because this test function has the same name and would
        // hide the free function.
        const BridgeClient before = ::makeBridgeClient(settings);
        // Nothing has been stored yet, so the built-in default path must come through.
        QCOMPARE(before.dbPath, AppSettings::defaultDbPath());
        settings.setBridgeDir(bridgeDir);
        settings.setDbPath(dbPath);
        const BridgeClient c = ::makeBridgeClient(settings);
        QCOMPARE(c.bridgeDir, expectedBridgeDir);
        QCOMPARE(c.dbPath, expectedDbPath);
    }
};

// Starts without a graphical application object, so no display is needed. The include below brings
// in the generated meta-object code, which has to be compiled here because the class is defined in
// this source file.
QTEST_GUILESS_MAIN(TestBridgeClient)
#include "tst_bridgeclient.moc"
