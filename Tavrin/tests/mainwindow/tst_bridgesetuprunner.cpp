/*
 * Runs real shell scripts through BridgeSetupRunner and checks its log, exit status, running flag
 * and run counter. Each test gets a fresh temporary folder from init(), writes a setup.sh into it
 * and hands the folder, not the script, to run(). The end of a run is awaited through the counter
 * while the event loop turns. Tests that need a script to stop halfway let it read from a named
 * pipe, which the test releases once it has seen the output it waits for.
 */
#include "BridgeSetupRunner.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestBridgeSetupRunner : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;

    // Returns the folder to pass to run(), or an empty string if the file can't be opened. The
    // file object closes on return, so the script is completely on disk before the caller starts
    // it.
    QString writeScript(const QByteArray &body, const QString &folder = {})
    {
        const QString dir = folder.isEmpty() ? m_dir->path() : folder;
        QDir().mkpath(dir);
        QFile f(dir + QStringLiteral("/setup.sh"));
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(body);
        return dir;
    }

    // Polls the counter instead of waiting for a signal, so a run that has already ended passes at
    // once. `runs` is the runner's total since its creation, not the number of further runs.
    static bool waitForEnd(BridgeSetupRunner &runner, int runs)
    {
        return QTest::qWaitFor([&] { return runner.completedRuns() == runs; }, 10000);
    }

    // Returns an empty string if the pipe can't be made.
    QString makeFifo()
    {
        const QString path = m_dir->filePath(QStringLiteral("gate"));
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }

    // Opening a pipe for writing blocks until a reader has it open, so this waits for the script
    // to reach its `read`. The newline is what lets `read` return. The check inside leaves this
    // helper alone, not the calling test.
    static void openGate(const QString &fifo)
    {
        QFile gate(fifo);
        QVERIFY(gate.open(QIODevice::WriteOnly));
        gate.write("\n");
    }

private slots:
    // The previous test's folder is deleted together with the object replaced here.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    void endsWithTheScriptsStatus_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("log");
        // The expected log starts after the command line, which the test puts in front. The
        // closing line is preceded by a newline of its own, so a silent script still leaves a
        // blank line.
        QTest::newRow("silent success") << QByteArray("exit 0\n") << 0
                                        << QStringLiteral("\n[setup.sh finished successfully]");
        // The output ends in a newline and the closing line brings another, hence the empty line
        // between them.
        QTest::newRow("exit 2") << QByteArray("echo building\nexit 2\n") << 2
                                << QStringLiteral("building\n\n[setup.sh exited with code 2]");
        QTest::newRow("stderr interleaved") << QByteArray("echo out1\necho err1 >&2\necho out2\n") << 0
                                            << QStringLiteral("out1\nerr1\nout2\n\n[setup.sh finished successfully]");
        // Octal 377 is byte 0xFF, which can't occur in UTF-8. One replacement character takes its
        // place and the y after it survives.
        QTest::newRow("invalid byte kept in place")
            << QByteArray("printf 'x\\377y'\n") << 0 << QStringLiteral("x\uFFFDy\n[setup.sh finished successfully]");
        // Octal 303 is 0xC3, the first half of a two-byte character. The output ends before the
        // second half, so the leftover byte must still show up as a replacement character.
        QTest::newRow("cut-off character")
            << QByteArray("printf 'a\\303'\n") << 0 << QStringLiteral("a\uFFFD\n[setup.sh finished successfully]");
    }
    void endsWithTheScriptsStatus()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, status);
        QFETCH(QString, log);
        const QString dir = writeScript(script);
        BridgeSetupRunner runner;
        QSignalSpy running(&runner, &BridgeSetupRunner::isRunningChanged);
        runner.run(dir);
        // Checked before the event loop turns: run() itself has to set the flag, and the old
        // status must already be empty.
        QVERIFY(runner.isRunning());
        QCOMPARE(runner.lastExitStatus(), std::nullopt);
        QVERIFY(waitForEnd(runner, 1));
        QCOMPARE(runner.log(), QStringLiteral("$ /bin/bash ") + dir + QStringLiteral("/setup.sh\n") + log);
        QCOMPARE(runner.lastExitStatus(), std::optional<int>(status));
        QVERIFY(!runner.isRunning());
        // One change to running and one back.
        QCOMPARE(running.count(), 2);
    }

    void completedRunsChangesLast()
    {
        const QString dir = writeScript("exit 3\n");
        BridgeSetupRunner runner;
        // Stays false if the signal never comes, so the test can't pass by default.
        bool finalWhenCounted = false;
        // The lambda reads the runner at the moment of the signal. Code that reacts to the counter
        // may then rely on the flag, status and log being final.
        connect(&runner, &BridgeSetupRunner::completedRunsChanged, this, [&] {
            finalWhenCounted = !runner.isRunning() && runner.lastExitStatus() == 3
                               && runner.log().endsWith(QStringLiteral("[setup.sh exited with code 3]"));
        });
        runner.run(dir);
        QVERIFY(waitForEnd(runner, 1));
        QVERIFY(finalWhenCounted);
    }

    void missingScriptIsStatus127WithoutRunning()
    {
        BridgeSetupRunner runner;
        QSignalSpy running(&runner, &BridgeSetupRunner::isRunningChanged);
        // This folder is never created, so there is no script in it.
        const QString dir = m_dir->filePath(QStringLiteral("empty"));
        runner.run(dir);
        QCOMPARE(running.count(), 0);
        // Read right after run() returns, without waiting: this ending happens inside the call,
        // and it counts as a completed run although the running flag never changed.
        QCOMPARE(runner.completedRuns(), 1);
        QCOMPARE(runner.lastExitStatus(), std::optional<int>(127));
        QCOMPARE(runner.log(), QStringLiteral("setup.sh not found: ") + dir
                                   + QStringLiteral("/setup.sh\nCheck the bridge folder (Settings \u2192 Library)."));
    }

    void shellThatCannotStartIsMinusOne()
    {
        const QString dir = writeScript("exit 0\n");
        // The second argument replaces the shell, here with a path where no file exists.
        BridgeSetupRunner runner(nullptr, m_dir->filePath(QStringLiteral("no-such-shell")));
        runner.run(dir);
        QVERIFY(waitForEnd(runner, 1));
        QCOMPARE(runner.lastExitStatus(), std::optional<int>(-1));
        QVERIFY(!runner.isRunning());
        // The reason after the prefix depends on the system, so just the prefix and the closing
        // bracket are compared.
        QVERIFY2(runner.log().contains(QStringLiteral("\n[Start failed: ")), qPrintable(runner.log()));
        QVERIFY(runner.log().endsWith(QLatin1Char(']')));
    }

    void tildeFolderIsTheHomeFolder()
    {
        const QString home = QDir::homePath() + QStringLiteral("/bridge-tilde");
        // Written under the resolved path while run() gets the tilde form, so the script is found
        // only if the runner expands it.
        writeScript("exit 0\n", home);
        BridgeSetupRunner runner;
        runner.run(QStringLiteral("~/bridge-tilde"));
        QVERIFY(waitForEnd(runner, 1));
        QVERIFY2(runner.log().startsWith(QStringLiteral("$ /bin/bash ") + home + QStringLiteral("/setup.sh\n")),
                 qPrintable(runner.log()));
        // This folder lies outside the temporary one, which cleans up after itself, and has to be
        // removed by hand.
        QDir(home).removeRecursively();
    }

    void characterSplitAcrossReadsStaysWhole()
    {
        const QString fifo = makeFifo();
        QVERIFY(!fifo.isEmpty());
        // Bytes 0xC3 and 0xA9 together are é in UTF-8. The script writes the first, waits at the
        // pipe, then writes the second, which forces them into separate reads.
        const QString dir =
            writeScript(QByteArray("printf 'a\\303'\nread line < ") + fifo.toUtf8() + "\nprintf '\\251b'\n");
        BridgeSetupRunner runner;
        runner.run(dir);
        // The log must end in the plain a here: the first half of the character is held back. Were
        // it decoded at once, a replacement character would follow the a and this wait would time
        // out.
        QVERIFY(QTest::qWaitFor([&] { return runner.log().endsWith(QLatin1Char('a')); }, 10000));
        openGate(fifo);
        QVERIFY(waitForEnd(runner, 1));
        QVERIFY2(runner.log().endsWith(QStringLiteral("a\u00e9b\n[setup.sh finished successfully]")),
                 qPrintable(runner.log()));
    }

    void secondRunWhileRunningChangesNothing()
    {
        const QString fifo = makeFifo();
        // The pipe keeps the script alive, so the second run() surely arrives during the first
        // run.
        const QString dir = writeScript(QByteArray("echo started\nread line < ") + fifo.toUtf8() + "\n");
        BridgeSetupRunner runner;
        runner.run(dir);
        QVERIFY(QTest::qWaitFor([&] { return runner.log().endsWith(QStringLiteral("started\n")); }, 10000));
        const QString before = runner.log();
        // The spies start after the first output has arrived, so they count just what the refused
        // call causes.
        QSignalSpy log(&runner, &BridgeSetupRunner::logChanged);
        QSignalSpy status(&runner, &BridgeSetupRunner::lastExitStatusChanged);
        // A folder without a script: if the call were accepted, it would show as a "not found" log
        // and a status.
        runner.run(m_dir->filePath(QStringLiteral("elsewhere")));
        QCOMPARE(log.count(), 0);
        QCOMPARE(status.count(), 0);
        QCOMPARE(runner.log(), before);
        QVERIFY(runner.isRunning());
        QCOMPARE(runner.completedRuns(), 0);
        openGate(fifo);
        QVERIFY(waitForEnd(runner, 1));

        // The next run starts a fresh log and keeps counting.
        runner.run(m_dir->filePath(QStringLiteral("elsewhere")));
        // No wait is needed, since a missing script ends the run within the call.
        QCOMPARE(runner.completedRuns(), 2);
        QVERIFY(runner.log().startsWith(QStringLiteral("setup.sh not found: ")));
    }
};

// Processes and timers need an event loop but no window, so the core application is enough.
QTEST_GUILESS_MAIN(TestBridgeSetupRunner)
#include "tst_bridgesetuprunner.moc"
