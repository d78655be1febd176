/*
 * Checks how RekordboxMonitor recognises rekordbox among running applications, turns changes
 * between two looks into events and callbacks, asks it to quit, and finds installed copies. The
 * launch, quit and polling tests give the monitor a FakeSource whose list they edit between looks,
 * so they need no real process; systemProcesses() builds the monitor without a source and starts
 * two copies of sleep instead. Recorded events are read back from the shared DiagnosticsLog, which
 * outlives a single test, so init() marks where the current test's events begin and eventNames()
 * reads from that mark.
 */
#include "bridge/ProcApplicationSource.h"
#include "bridge/RekordboxMonitor.h"
#include "diagnostics/DiagnosticsLog.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Running applications as a test sets them; quit requests are written down.
class FakeSource : public RunningApplicationSource
{
public:
    // The tests keep their own shared pointer to the source, so an edit here is what the monitor
    // finds at its next look.
    QList<RunningApplication> apps;
    // Process ids in the order of the requests, so a comparison with this list also catches a
    // wrong order or a repeated request.
    QList<qint64> quitRequests;

    QList<RunningApplication> runningApplications() const override { return apps; }
    void requestQuit(const RunningApplication &application) override { quitRequests << application.pid; }
};

RunningApplication app(qint64 pid, const QString &bundle, const QString &name, const QString &exe = {})
{
    return {pid, bundle, name, exe};
}

// The bundle is empty, so this entry has to be recognised by its name or executable alone.
const RunningApplication rekordbox = app(10, {}, QStringLiteral("rekordbox"), QStringLiteral("rekordbox"));

} // namespace

class TestRekordboxMonitor : public QObject
{
    Q_OBJECT

    qsizetype m_eventMark = 0;

    // Names of the rekordbox events recorded since init(), oldest first. The mark is a position in
    // recentEvents(), so this relies on older entries staying in the list while a test runs. With
    // nothing new, mid() starts at the end and the result is empty.
    QStringList eventNames() const
    {
        DiagnosticsLog::shared().flush();
        QStringList names;
        for (const DiagnosticsEvent &e : DiagnosticsLog::shared().recentEvents().mid(m_eventMark))
            if (e.category == DiagnosticsCategory::rekordbox)
                names << e.name;
        return names;
    }

private slots:
    // Qt Test calls this before each test function and each data row. Flushing first puts events
    // left over from the previous test below the mark instead of into this test's results.
    void init()
    {
        DiagnosticsLog::shared().flush();
        m_eventMark = DiagnosticsLog::shared().recentEvents().size();
    }

    void isRekordbox_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<bool>("counts");
        // The agent's bundle overrules a name and an executable that would both count without it.
        QTest::newRow("agent bundle") << "com.electron.rekordboxagent"
                                      << "rekordbox"
                                      << "rekordbox" << false;
        // The name alone would count, so this row fails unless the agent's bundle is matched
        // without regard to case.
        QTest::newRow("agent bundle, upper case") << "com.electron.RekordboxAgent"
                                                  << "rekordbox"
                                                  << "" << false;
        QTest::newRow("rekordbox bundle, any name") << "com.pioneerdj.rekordboxdj"
                                                    << "DJ"
                                                    << "" << true;
        QTest::newRow("plain") << ""
                               << "rekordbox"
                               << "" << true;
        // A version may follow the name. This row and the next two cover space, hyphen and
        // underscore as the separator, and a version with dots.
        QTest::newRow("with version") << ""
                                      << "rekordbox 7"
                                      << "" << true;
        QTest::newRow("dotted version") << ""
                                        << "rekordbox-7.1.2"
                                        << "" << true;
        QTest::newRow("underscore") << ""
                                    << "rekordbox_6"
                                    << "" << true;
        QTest::newRow("capitals") << ""
                                  << "Rekordbox 7"
                                  << "" << true;
        QTest::newRow("launcher") << ""
                                  << "rekordbox launcher"
                                  << "" << false;
        // The version has to end the name: "rekordbox 7" counts, but the same text followed by "
        // beta" does not.
        QTest::newRow("beta") << ""
                              << "rekordbox 7 beta"
                              << "" << false;
        QTest::newRow("agent executable") << ""
                                          << ""
                                          << "rekordboxAgent" << false;
        QTest::newRow("executable with extension") << ""
                                                   << "rekordbox.exe"
                                                   << "rekordbox.exe" << true;
        // One matching field is enough: the name fails here, yet the executable carries the
        // result.
        QTest::newRow("name agent, executable plain") << ""
                                                      << "rekordbox agent"
                                                      << "rekordbox" << true;
        QTest::newRow("other application") << "com.apple.music"
                                           << "Music"
                                           << "Music" << false;
        // Both fields contain "rekordbox" but neither begins with it, so a plain substring search
        // would fail this row.
        QTest::newRow("prefix inside") << ""
                                       << "my rekordbox"
                                       << "xrekordbox" << false;
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "" << false;
    }

    void isRekordbox()
    {
        QFETCH(QString, bundle);
        QFETCH(QString, name);
        QFETCH(QString, executable);
        QFETCH(bool, counts);
        QCOMPARE(RekordboxMonitor::isRekordbox(app(1, bundle, name, executable)), counts);
    }

    // Launch and quit each record one event; only the quit calls back, once.
    void launchAndQuit()
    {
        auto source = std::make_shared<FakeSource>();
        // rekordbox has to be the last entry, because removeLast() below must leave only the
        // agent.
        source->apps = {app(1, "com.electron.rekordboxagent", "rekordboxAgent"), rekordbox};
        RekordboxMonitor monitor(source);
        int quits = 0;
        monitor.onRekordboxQuit = [&] { ++quits; };
        // The spy is connected before start(), since start() itself already emits the first
        // change.
        QSignalSpy changed(&monitor, &RekordboxMonitor::isRekordboxRunningChanged);

        monitor.start(); // already running: "launched" at once, no callback
        QVERIFY(monitor.isRekordboxRunning());
        QCOMPARE(eventNames(), QStringList{"launched"});
        QCOMPARE(quits, 0);

        // refresh() returns whether rekordbox is running, not whether something changed: it gives
        // true here although the state stays the same.
        QVERIFY(monitor.refresh()); // unchanged: nothing
        QCOMPARE(changed.count(), 1);

        source->apps.removeLast(); // the agent alone does not count
        QVERIFY(!monitor.refresh());
        // The second look at the same list must add no second "quit", callback or signal; the
        // counts below would otherwise be 3 events, 2 quits and 3 changes.
        QVERIFY(!monitor.refresh());
        QCOMPARE(eventNames(), (QStringList{"launched", "quit"}));
        QCOMPARE(quits, 1);
        QCOMPARE(changed.count(), 2);
    }

    // Started and quit between two checks: nothing seen, nothing recorded.
    void unseenBetweenChecks()
    {
        auto source = std::make_shared<FakeSource>();
        RekordboxMonitor monitor(source);
        int quits = 0;
        monitor.onRekordboxQuit = [&] { ++quits; };
        monitor.start();
        // The list is filled and emptied with no refresh() in between, so both looks, the one in
        // start() and the one below, see an empty list.
        source->apps = {rekordbox};
        source->apps.clear();
        QVERIFY(!monitor.refresh());
        QVERIFY(eventNames().isEmpty());
        QCOMPARE(quits, 0);
    }

    // One poll timer of 3 s, however often start() is called; the poll refreshes.
    void singlePollTimer()
    {
        auto source = std::make_shared<FakeSource>();
        RekordboxMonitor monitor(source);
        // The timer is created by start(), not by the constructor, and is found here because it is
        // a child of the monitor.
        QVERIFY(monitor.findChildren<QTimer *>().isEmpty());
        monitor.start();
        monitor.start();
        const auto timers = monitor.findChildren<QTimer *>();
        QCOMPARE(timers.size(), 1);
        QCOMPARE(timers.first()->interval(), 3000);
        QVERIFY(timers.first()->isActive());
        source->apps = {rekordbox};
        // The state is the one from the last look: the list already holds rekordbox, but asking
        // for the state does not read the source again.
        QVERIFY(!monitor.isRekordboxRunning());
        // Fires the timer's signal by name instead of waiting 3 s. Timer and test share a thread,
        // so the connected refresh has finished when the call returns.
        QVERIFY(QMetaObject::invokeMethod(timers.first(), "timeout"));
        QVERIFY(monitor.isRekordboxRunning());
    }

    // Quit requests go to exactly the applications that count as rekordbox.
    void quitRequests()
    {
        auto source = std::make_shared<FakeSource>();
        // Process 2 counts by its name and process 4 by its bundle alone; the agent and bash must
        // be passed over. start() is not called, so quitRekordbox() has to look at the source
        // itself.
        source->apps = {app(1, {}, "rekordboxAgent"), app(2, {}, "rekordbox 7"), app(3, {}, "bash"),
                        app(4, "com.pioneerdj.rekordboxdj", "x")};
        RekordboxMonitor monitor(source);
        monitor.quitRekordbox();
        QCOMPARE(source->quitRequests, (QList<qint64>{2, 4}));
    }

    // The system's processes: a program named like rekordbox is found and asked to quit;
    // one named like its agent is left alone.
    void systemProcesses()
    {
        // Copies of sleep give harmless programs that live long enough and whose file names the
        // test can choose.
        const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
        QVERIFY(!sleep.isEmpty());
        QTemporaryDir dir;
        const QString fake = dir.filePath(QStringLiteral("rekordbox 7"));
        const QString agent = dir.filePath(QStringLiteral("rekordboxAgent"));
        QVERIFY(QFile::copy(sleep, fake));
        QVERIFY(QFile::copy(sleep, agent));
        QProcess rb;
        QProcess ag;
        rb.start(fake, {QStringLiteral("30")});
        ag.start(agent, {QStringLiteral("30")});
        QVERIFY(rb.waitForStarted() && ag.waitForStarted());

        // Without a source argument the monitor looks at the real processes of the system.
        RekordboxMonitor monitor;
        QList<qint64> found;
        for (const RunningApplication &a : monitor.runningRekordboxApplications())
            found << a.pid;
        // Tests for membership rather than an exact list, because other matching programs may be
        // running on the machine.
        QVERIFY(found.contains(rb.processId()));
        QVERIFY(!found.contains(ag.processId()));
        const auto read = ProcApplicationSource::read(rb.processId());
        QVERIFY(read);
        // The space belongs to the file name and must survive the reading of the process data.
        QCOMPARE(read->executableName, QStringLiteral("rekordbox 7"));

        monitor.quitRekordbox();
        QVERIFY(rb.waitForFinished(5000));
        // Qt reports a process ended by a signal as CrashExit; had sleep simply run out, this
        // would be NormalExit.
        QCOMPARE(rb.exitStatus(), QProcess::CrashExit); // ended by the signal
        QCOMPARE(ag.state(), QProcess::Running);
        ag.kill();
        ag.waitForFinished();
    }

    void installedVersions()
    {
        QTemporaryDir root1;
        QTemporaryDir root2;
        // Creates an application folder with an Info.plist around the given XML. The nested
        // dictionary comes first and repeats the version key with 1.0, so a reader that takes the
        // first match at any depth would report major version 1. A failed QVERIFY leaves only this
        // lambda, not the test.
        const auto bundle = [](const QString &path, const QByteArray &versionXml) {
            QVERIFY(QDir().mkpath(path + "/Contents"));
            // A null array, unlike an empty one, means a bundle without any Info.plist.
            if (versionXml.isNull())
                return;
            QFile plist(path + "/Contents/Info.plist");
            QVERIFY(plist.open(QIODevice::WriteOnly));
            plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                        "<plist version=\"1.0\"><dict>"
                        "<key>CFBundleName</key><string>rekordbox</string>"
                        "<key>Nested</key><dict><key>CFBundleShortVersionString</key><string>1.0</string></dict>"
                        + versionXml + "</dict></plist>");
        };
        const auto version = [](const char *v) {
            return QByteArray("<key>CFBundleShortVersionString</key><string>") + v + "</string>";
        };
        bundle(root1.filePath("rekordbox 7/rekordbox.app"), version("7.1.3"));
        bundle(root1.filePath("rekordbox 7/rekordboxAgent.app"), version("7.1.3"));
        // Lies beside a real rekordbox.app, so being in a folder named "rekordbox 7" is not enough
        // to be listed.
        bundle(root1.filePath("rekordbox 7/Help.app"), version("1"));
        bundle(root1.filePath("rekordboxAgent.app"), version("7.0.0"));
        bundle(root1.filePath("Other.app"), version("9"));
        // The leading dot stays in the version text, while the major version is still read as 6.
        bundle(root2.filePath("rekordbox 6.app"), version(".6.1"));
        bundle(root2.filePath("rekordbox beta.app"), version("beta"));
        // The version is an integer, not a string: the application is listed but contributes no
        // version.
        bundle(root2.filePath("rekordbox 5.app"), "<key>CFBundleShortVersionString</key><integer>5</integer>");
        bundle(root2.filePath("rekordbox 4.app"), QByteArray());

        // The last folder does not exist and must simply add nothing.
        const QStringList roots{root1.path(), root2.path(), root1.filePath("missing")};
        QStringList apps = RekordboxMonitor::installedApplications(roots);
        // Has to come before the sort, which would lose the order of the folders.
        QCOMPARE(apps.first(), root1.filePath("rekordbox 7/rekordbox.app")); // roots in order
        apps.sort();
        QStringList expected{root1.filePath("rekordbox 7/rekordbox.app"), root2.filePath("rekordbox 4.app"),
                             root2.filePath("rekordbox 5.app"), root2.filePath("rekordbox 6.app"),
                             root2.filePath("rekordbox beta.app")};
        // The temporary folders have random names, so which of the two sorts first changes from
        // run to run.
        expected.sort();
        QCOMPARE(apps, expected);

        QList<int> majors = RekordboxMonitor::installedMajorVersions(roots);
        std::sort(majors.begin(), majors.end());
        // Five applications give two majors: "7.1.3" gives 7 and ".6.1" gives 6, while "beta", the
        // integer and the missing plist give none.
        QCOMPARE(majors, (QList<int>{6, 7}));
        QStringList versions = RekordboxMonitor::installedVersions(roots);
        versions.sort();
        QCOMPARE(versions, (QStringList{".6.1", "7.1.3", "beta"}));

        // Nothing is searched until folders are configured.
        QVERIFY(RekordboxMonitor::applicationFolders().isEmpty());
        // Called without folders, the search falls back to the configured ones, of which there are
        // none yet.
        QVERIFY(RekordboxMonitor::installedMajorVersions().isEmpty());
        RekordboxMonitor::setApplicationFolders(roots);
        QCOMPARE(RekordboxMonitor::installedApplications().size(), 5);
        // The folders belong to the class, not to one monitor, so they are emptied again for
        // whatever runs later in this process.
        RekordboxMonitor::setApplicationFolders({});
    }
};

QTEST_GUILESS_MAIN(TestRekordboxMonitor)
#include "tst_rekordboxmonitor.moc"
