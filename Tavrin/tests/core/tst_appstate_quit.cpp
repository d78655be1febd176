// Leaving the application: the termination reply, the quit waiting for an
// apply, the single-instance socket, and the platform terms of texts.
#include "AppDefaults.h"
#include "AppDelegate.h"
#include "AppState.h"
#include "deck/DeckQueue.h"
#include "apply/ApplyCoordinator.h"
#include "DoneStore.h"
#include "CodeIntegrity.h"
#include "CompanionServer.h"
#include "PlatformTerms.h"
#include "SingleInstance.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// Quits run for real up to the two hooks that would end the process; the fixture counts those
// calls instead. A test sets appState itself, since a quit without it saves nothing.
class TestAppStateQuit : public QObject
{
    Q_OBJECT

    struct Fixture : testhome::Home {
        // Points at the state held by the base Home once a test sets appState. As a member of the
        // derived struct it is destroyed before the base, so it does not outlive that state.
        std::unique_ptr<AppDelegate> delegate;
        int deadlines = 0;
        int exits = 0;
    };

    // The updater dependencies have to be in place before make() is given them. appState stays
    // unset for the test to fill in.
    std::unique_ptr<Fixture> makeFixture(std::optional<AppUpdater::Dependencies> updater = std::nullopt)
    {
        auto f = std::make_unique<Fixture>();
        AppState::Dependencies deps = f->dependencies();
        deps.updater = std::move(updater);
        f->make(deps);
        f->delegate = std::make_unique<AppDelegate>();
        // The hooks capture the plain pointer because f is moved out on return: the fixture keeps
        // its heap address, while a reference to the local f would dangle.
        Fixture *raw = f.get();
        f->delegate->armExitDeadline = [raw] { ++raw->deadlines; };
        f->delegate->exitEventLoop = [raw] { ++raw->exits; };
        return f;
    }

private slots:
    void quitSavesFinishedTracks()
    {
        auto f = makeFixture();
        f->state->doneStore()->load();
        f->delegate->appState = f->state.get();
        // Leaves a save waiting in the done store. The check below shows that it is still waiting,
        // so its end after the quit is the quit's doing.
        f->state->deckQueue()->setSessionCompletedIDs({QStringLiteral("7"), QStringLiteral("9")});
        QVERIFY(f->state->doneStore()->hasPendingSave());

        QSignalSpy sheets(f->delegate.get(), &AppDelegate::endSheetsRequested);
        // Static and given no delegate, so it has to find the one this fixture made. The deadline
        // is armed within the call; the exit may come later through the event loop, hence the
        // waiting compare.
        AppDelegate::quitNow();
        QCOMPARE(f->deadlines, 1);
        QVERIFY(sheets.count() >= 1);
        QTRY_COMPARE(f->exits, 1);
        QVERIFY(!f->state->doneStore()->hasPendingSave());
        QFile done(f->state->doneStore()->filePath());
        QVERIFY(done.open(QIODevice::ReadOnly));
        const QJsonObject map =
            QJsonDocument::fromJson(done.readAll()).object().value(QStringLiteral("done")).toObject();
        // QJsonObject returns its keys sorted, so the order of the list is fixed.
        QCOMPARE(map.keys(), (QStringList{QStringLiteral("7"), QStringLiteral("9")}));
    }

    void quitBeforeTheStartTaskSavesNothing()
    {
        auto f = makeFixture();
        f->state->doneStore()->load();
        f->state->deckQueue()->setSessionCompletedIDs({QStringLiteral("7")});
        // appState was not set, so there is no state to save from: the exit hook runs within
        // terminate() and the save is still waiting afterwards.
        f->delegate->terminate();
        QCOMPARE(f->exits, 1);
        QVERIFY(f->state->doneStore()->hasPendingSave());
    }

    // The companion lease is saved on quit only once the server restored it in
    // this process; a server never started leaves the stored lease untouched.
    void quitSavesTheLeaseOnlyOnceRestored()
    {
        auto f = makeFixture();
        f->defaults->setValue(QStringLiteral("tavrin.lease.epoch"), 4);
        f->defaults->setValue(QStringLiteral("tavrin.lease.holderToken"), QStringLiteral("stale"));
        f->delegate->appState = f->state.get();
        // The premise of the test: the server holds no restored lease, so writing its own on quit
        // would replace "stale" and 4 with values that were never read from the store.
        QVERIFY(!f->state->companionServer()->leaseRestoreDone());
        QVERIFY(f->delegate->applicationShouldTerminate());
        QCOMPARE(f->defaults->stringValue(QStringLiteral("tavrin.lease.holderToken")), QStringLiteral("stale"));
        QCOMPARE(f->defaults->integerValue(QStringLiteral("tavrin.lease.epoch")), 4);
    }

    void quitWaitsForARunningApplyOrUndo_data()
    {
        QTest::addColumn<int>("which"); // 0 apply, 1 undo, 2 apply from a device
        QTest::addColumn<bool>("viaQuitNow");
        QTest::newRow("apply, quit command") << 0 << true;
        QTest::newRow("undo, quit command") << 1 << true;
        QTest::newRow("device apply, quit command") << 2 << true;
        QTest::newRow("apply, last window closed") << 0 << false;
    }

    void quitWaitsForARunningApplyOrUndo()
    {
        QFETCH(int, which);
        QFETCH(bool, viaQuitNow);
        auto f = makeFixture();
        f->delegate->appState = f->state.get();
        // Switches the busy state without a real apply. A begun run is ended by rejecting it with
        // the same device flag: for which = 2, beginRun(true) and later rejectApply("Stopped.",
        // true). An undo is one flag set both ways.
        const auto setRunning = [&](bool running) {
            ApplyCoordinator *apply = f->state->applyCoordinator();
            if (which == 1)
                apply->setIsUndoingApply(running);
            else if (running)
                apply->beginRun(which == 2);
            else
                (void)apply->rejectApply(QStringLiteral("Stopped."), which == 2);
        };
        setRunning(true);
        if (viaQuitNow)
            f->delegate->requestQuit();
        else
            f->delegate->terminate();
        // Gives anything the quit queued its turn; otherwise exits could be 0 just because the
        // event loop had not run.
        QCoreApplication::processEvents();
        QVERIFY(f->delegate->isQuitPostponed());
        QCOMPARE(f->exits, 0);
        // The deadline must not be armed during the wait either, or its clock would run against
        // the apply.
        QCOMPARE(f->deadlines, 0);

        setRunning(false);
        QTRY_COMPARE(f->exits, 1);
        QCOMPARE(f->deadlines, 1);
        QVERIFY(!f->delegate->isQuitPostponed());
    }

    // A staged update is handed to its install script before the clock that
    // ends the process starts, however the quit comes.
    void stagedUpdateIsHandedOverBeforeTheExitClock_data()
    {
        QTest::addColumn<bool>("viaQuitNow");
        QTest::newRow("quit command") << true;
        QTest::newRow("last window closed") << false;
    }

    void stagedUpdateIsHandedOverBeforeTheExitClock()
    {
        QFETCH(bool, viaQuitNow);
        QTemporaryDir tmp;
        const auto [privateKey, publicKey] = CodeIntegrity::generateKeyPair();
        const QString root = tmp.filePath(QStringLiteral("tavrin"));
        QVERIFY(QDir().mkpath(root + QStringLiteral("/versions/1.0/bin")));
        QVERIFY(QFile::link(QStringLiteral("versions/1.0"), root + QStringLiteral("/current")));
        const QString staged = tmp.filePath(QStringLiteral("Updates/2.0-ABCDEF12/unpacked/tavrin-2.0"));
        QVERIFY(QDir().mkpath(staged + QStringLiteral("/bin")));
        QFile launcher(staged + QStringLiteral("/bin/tavrin"));
        QVERIFY(launcher.open(QIODevice::WriteOnly));
        launcher.write("#!/bin/sh\n");
        launcher.close();
        // Signed after the launcher is written and closed, so its bytes are on disk by then. The
        // updater gets the public half of the same fresh key pair.
        QVERIFY(CodeIntegrity::signBundle(staged, QStringLiteral("2.0"), QStringLiteral("7"), privateKey));

        QStringList spawned;
        AppUpdater::Dependencies updater;
        updater.feedURLs = QList<QUrl>{};
        updater.publicKey = publicKey;
        updater.bundlePath = root + QStringLiteral("/versions/1.0");
        updater.currentVersion = QStringLiteral("1.0");
        updater.updatesDirectory = tmp.filePath(QStringLiteral("Updates"));
        // Stands in for starting the install script: it records the path, and the empty return
        // value of this std::expected means success.
        updater.spawnHelper = [&spawned](const QString &script) -> std::expected<void, QString> {
            spawned << script;
            return {};
        };
        auto f = makeFixture(updater);
        f->delegate->appState = f->state.get();
        AppUpdater *u = f->state->updateChecker();
        ReleaseInfo release;
        release.version = QStringLiteral("2.0");
        u->markReady(release, staged);
        // Tells three outcomes apart: empty if the deadline was never armed, false if it was armed
        // before the hand-over, true if after.
        std::optional<bool> handedOverAtDeadline;
        // Replaces the fixture's counting hook, so deadlines stays 0 in this test.
        f->delegate->armExitDeadline = [&] { handedOverAtDeadline = u->helperLaunched(); };

        if (viaQuitNow)
            AppDelegate::quitNow();
        else
            f->delegate->terminate();
        // Compared without waiting: hand-over and deadline both have to happen inside the quit
        // call. The second size check, after the exit, shows that the script is not started again
        // on the way out.
        QCOMPARE(handedOverAtDeadline, std::optional<bool>(true));
        QCOMPARE(spawned.size(), 1);
        QTRY_COMPARE(f->exits, 1);
        QCOMPARE(spawned.size(), 1);
    }

    void secondLaunchActivatesTheFirst()
    {
        QTemporaryDir dir;
        const QString socket = dir.filePath(QStringLiteral("tavrin.sock"));
        const QString lock = dir.filePath(QStringLiteral("tavrin.lock"));
        SingleInstance first(lock, socket);
        QVERIFY(first.tryBecomePrimary());
        QCOMPARE(QFile::permissions(socket)
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        // The lock names the process and the host: the user's alone.
        QCOMPARE(QFile::permissions(lock) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        SingleInstance second(lock, socket);
        QVERIFY(!second.tryBecomePrimary());

        QSignalSpy activated(&first, &SingleInstance::activateRequested);
        QLocalSocket client;
        client.connectToServer(socket);
        QVERIFY(client.waitForConnected(10000));
        client.write("activate\n");
        QVERIFY(client.waitForBytesWritten(10000));
        QTRY_COMPARE(activated.count(), 1);

        QLocalSocket other;
        other.connectToServer(socket);
        QVERIFY(other.waitForConnected(10000));
        other.write("quit\n");
        QVERIFY(other.waitForBytesWritten(10000));
        // Waits until the connection is closed after the unknown word. Counting earlier could pass
        // merely because the line had not been read yet.
        QTRY_VERIFY(other.state() == QLocalSocket::UnconnectedState || !other.isOpen());
        QCOMPARE(activated.count(), 1);
    }

    // The cache folder is closed to other users whether it is new or was
    // left open by an earlier version.
    void cacheFolderIsPrivate()
    {
        QTemporaryDir dir;
        // The parent folder "cache" does not exist yet either, so both levels have to be made.
        const QString fresh = dir.filePath(QStringLiteral("cache/Tavrin"));
        QVERIFY(SingleInstance::makePrivateCacheFolder(fresh));
        const QString open = dir.filePath(QStringLiteral("open"));
        QVERIFY(QDir().mkdir(open));
        // One hex digit each for owner, user, group and others: 7 and 7 are full access, 5 and 5
        // let the rest read and enter.
        QVERIFY(QFile::setPermissions(open, QFile::Permissions(0x7755)));
        QVERIFY(SingleInstance::makePrivateCacheFolder(open));
        for (const QString &path : {fresh, open})
            QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void platformTerms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("command key") << QString::fromUtf8("⌘Q") << "Ctrl+Q";
        // The modifiers change order as well as name: Shift comes first in the symbols but after
        // Ctrl in the text.
        QTest::newRow("shift command") << QString::fromUtf8("⇧⌘L") << "Ctrl+Shift+L";
        QTest::newRow("in a sentence") << QString::fromUtf8("Press ⌘Z to undo.") << "Press Ctrl+Z to undo.";
        QTest::newRow("finder") << "Show in Finder"
                                << "Show in the file manager";
        QTest::newRow("system settings") << "Open System Settings"
                                         << "Open system settings";
        QTest::newRow("plain") << "Nothing to change"
                               << "Nothing to change";
    }

    void platformTerms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PlatformTerms::localized(text), expected);
    }
};

QTEST_MAIN(TestAppStateQuit)
#include "tst_appstate_quit.moc"
