// Tools are started by absolute path only: a program named like one of them,
// planted in the working folder or the temporary folder, never runs.
#include "BridgeClient.h"
#include "RelayTexts.h"
#include "RelayTool.h"
#include "ToolPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

class TestToolPath : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Read when the object is constructed, before initTestCase() changes the working folder.
    QString m_originalCwd = QDir::currentPath();

    QString path(const QString &name) const { return m_root.filePath(name); }
    // An absolute path, so a planted script writes to the same file whatever folder it is started
    // from.
    QString marker() const { return path(QStringLiteral("planted-ran")); }

    // Writes an executable shell script, creating missing parent folders. The body goes into the
    // script unquoted, so callers do their own shell quoting. Failure to open the file ends the
    // whole run, since a QVERIFY here would leave only this helper.
    static void writeScript(const QString &file, const QByteArray &body)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(file));
        f.write("#!/bin/sh\n" + body + "\n");
        f.close();
        ::chmod(QFile::encodeName(file).constData(), 0755);
    }

    // Turns the callback of RelayTool::runTool into a return value by running the event loop until
    // the answer is there. The 60 s limit is a backstop above the tool limits used here, 20 s and
    // 300 ms; when it is reached, the caller gets a launch error whose text matches no expected
    // one.
    static ToolOutcome runTool(const QString &program, const QStringList &args, std::chrono::milliseconds timeout)
    {
        std::optional<ToolOutcome> out;
        RelayTool::runTool(program, args, timeout, [&out](const ToolOutcome &o) { out = o; });
        if (!QTest::qWaitFor([&out] { return out.has_value(); }, 60000))
            return std::unexpected(ToolLaunchError{QStringLiteral("no answer")});
        return *out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The planted programs: in the working folder and in TMPDIR.
        const QByteArray planted = "echo planted >> '" + marker().toUtf8() + "'";
        for (const char *folder : {"work", "tmp"})
            for (const char *tool : {"systemctl", "quarnel"})
                writeScript(path(QStringLiteral("%1/%2").arg(QLatin1String(folder), QLatin1String(tool))), planted);
        // The stand-in system tools, on a PATH whose relative entries come first.
        writeScript(path(QStringLiteral("bin/systemctl")), "echo stand-in \"$@\"");
        // exec replaces the shell with sleep, so ending the process leaves no child behind.
        writeScript(path(QStringLiteral("bin/sleeper")), "exec sleep 60");
        writeScript(path(QStringLiteral("app/quarnel")), "echo real");
        QDir().mkpath(path(QStringLiteral("empty")));
        qputenv("PATH", QByteArray(".::work:") + QFile::encodeName(path(QStringLiteral("bin"))) + ":/usr/bin:/bin");
        qputenv("TMPDIR", QFile::encodeName(path(QStringLiteral("tmp"))));
        QVERIFY(QDir::setCurrent(path(QStringLiteral("work"))));
        QCOMPARE(QDir::tempPath(), path(QStringLiteral("tmp")));
    }

    // Leaves the temporary tree before it is deleted along with the test object.
    void cleanupTestCase() { QDir::setCurrent(m_originalCwd); }

    // The marker is not removed, so once a planted program has run, the tests after it fail as
    // well.
    void cleanup() { QVERIFY2(!QFile::exists(marker()), "a planted program ran"); }

    void searchPathDropsRelativeEntries_data()
    {
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QStringList>("folders");
        QTest::newRow("plain") << "/usr/bin:/bin" << QStringList{"/usr/bin", "/bin"};
        QTest::newRow("empty entries") << ":/usr/bin::" << QStringList{"/usr/bin"};
        // "." and "bin" are dropped, and the absolute entry is normalised from "/opt/x/../y" to
        // "/opt/y".
        QTest::newRow("dot and relative") << ".:bin:/opt/x/../y" << QStringList{"/opt/y"};
        // Duplicates are detected after normalising: "/bin/" becomes "/bin", which is already
        // listed.
        QTest::newRow("twice") << "/bin:/bin/" << QStringList{"/bin"};
    }
    void searchPathDropsRelativeEntries()
    {
        QFETCH(QString, variable);
        QFETCH(QStringList, folders);
        QCOMPARE(ToolPath::absoluteEntries(variable), folders);
    }

    void findRefusesRelativeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::newRow("bare name from the search path") << "systemctl"
                                                        << "bin/systemctl";
        // This file does exist in the working folder, so the empty result comes from refusing the
        // relative name, not from a failed search.
        QTest::newRow("relative with a slash") << "./systemctl"
                                               << "";
        QTest::newRow("relative folder") << "work/systemctl"
                                         << "";
        QTest::newRow("absolute") << "@/bin/sleeper"
                                  << "bin/sleeper";
        QTest::newRow("missing") << "tavrin-no-such-tool"
                                 << "";
    }
    void findRefusesRelativeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // "@" stands for the temporary root: "@/bin/sleeper" becomes the root's path followed by
        // "/bin/sleeper".
        if (name.startsWith(u'@'))
            name = m_root.path() + name.mid(1);
        const auto found = ToolPath::find(name);
        QCOMPARE(found.value_or(QString()), expected.isEmpty() ? QString() : path(expected));
    }

    // The relay's systemctl is the one on the search path, by absolute path.
    void relayRunsTheRealTool()
    {
        const ToolOutcome out =
            runTool(QStringLiteral("systemctl"), {QStringLiteral("--user"), QStringLiteral("show")}, 20s);
        QVERIFY(out.has_value());
        QCOMPARE(out->status, 0);
        // The arguments arrive in order, and the newline written by echo is not part of the
        // output.
        QCOMPARE(out->output, QStringLiteral("stand-in --user show"));
    }

    void relayToolFailuresSayWhat_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<bool>("launched");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << "tavrin-no-such-tool" << false << RelayTexts::toolMissing("tavrin-no-such-tool");
        // The 300 ms limit appears as 1 in the text, not as 0.
        QTest::newRow("timed out") << "sleeper" << true << RelayTexts::toolTimedOut("sleeper", 1);
    }
    void relayToolFailuresSayWhat()
    {
        QFETCH(QString, program);
        QFETCH(bool, launched);
        QFETCH(QString, text);
        const ToolOutcome out = runTool(program, {}, 300ms);
        QCOMPARE(out.has_value(), launched);
        // A tool that timed out did start, so it yields a value with the terminated status and the
        // message as output; one that is missing yields an error instead.
        if (launched) {
            QCOMPARE(out->status, RelayTool::terminatedStatus);
            QCOMPARE(out->output, text);
        } else {
            QCOMPARE(out.error().text, text);
        }
    }

    // The bridge is never looked up relative to the working folder.
    void plantedBridgeNeverRuns_data()
    {
        QTest::addColumn<QString>("bridgeDir");
        QTest::newRow("no bridge folder") << "";
        QTest::newRow("bridge folder '.'") << ".";
        QTest::newRow("relative bridge folder") << "work";
    }
    void plantedBridgeNeverRuns()
    {
        QFETCH(QString, bridgeDir);
        BridgeClient c;
        c.bridgeDir = bridgeDir;
        c.dbPath = QStringLiteral("/music/master.db");
        // This folder holds no bridge, which leaves the planted copies as the only ones the test
        // has set up.
        c.options.executableDir = path(QStringLiteral("empty"));
        const auto r = c.run({QStringLiteral("locate")}, 20);
        QVERIFY(!r);
        QCOMPARE(r.error().kind, BridgeError::Kind::binaryMissing);
    }

    void realBridgeRunsBesidePlantedOnes()
    {
        BridgeClient c;
        c.dbPath = QStringLiteral("/music/master.db");
        c.options.executableDir = path(QStringLiteral("app"));
        const auto r = c.run({QStringLiteral("locate")}, 20);
        QVERIFY(r);
        // The bridge's output is kept byte for byte, including the newline that the relay's tool
        // output lacks.
        QCOMPARE(r->stdoutData, QByteArray("real\n"));
    }
};

QTEST_GUILESS_MAIN(TestToolPath)
#include "tst_toolpath.moc"
