/*
 * Drives an apply requested from a companion device through the real coordinator and settings,
 * with a fake host and a bridge script that always fails. applyFromCompanion() answers at once,
 * with a refusal text or with nothing when the run has started; the run itself ends later and is
 * awaited through runSettled. The tests cover the limit on removals, the choice of trashing files
 * and the guards that refuse a run. What a run really used is read from its start event in the
 * shared diagnostics log.
 */
#include "ApplyCoordinator.h"
#include "ApplyRecordFile.h"
#include "CompanionApply.h"
#include "DiagnosticsLog.h"
#include "PendingChanges.h"
#include "UndoFixtures.h"

#include <QSignalSpy>

using OptionalBool = std::optional<bool>;

class TestCompanionApply : public QObject
{
    Q_OBJECT

    struct Fixture {
        // The order matters: each member is built from the ones above it and keeps working with
        // them, and they are destroyed in reverse.
        FakeApplyHost host;
        ApplyCoordinator coordinator{host};
        PendingChanges pending{host, coordinator, {}};
        CompanionApply companion{coordinator, host.settings(), pending};

        Fixture()
        {
            // Every run stops at the capability check.
            host.writeBridge(QStringLiteral(R"(echo '{"ok":false,"error":"Stopped by the test."}'; exit 1)"));
        }

        // Track ids start at 0 on each call, so a second call names the same tracks again instead
        // of adding new ones.
        void addRemovals(int count, const QString &reason = QStringLiteral("unwanted"))
        {
            // The check sits in a lambda because QVERIFY leaves the enclosing function when it
            // fails.
            for (int i = 0; i < count; ++i)
                [&] { QVERIFY(host.store->append(makeEntry(JournalOp::removeTrack, QString::number(i), reason))); }();
        }

        // The start event of the run, once it settled.
        DiagnosticsEvent settledStart(bool dryRun)
        {
            // The spy has to exist before the run settles, so call this right after the start,
            // before events are processed. A signal missed here means waiting the full 20 seconds.
            QSignalSpy settled(&coordinator, &ApplyCoordinator::runSettled);
            // The macro returns without a value, which this function can't do, hence the lambda.
            // After a timeout the code below still runs.
            [&] { QTRY_COMPARE_WITH_TIMEOUT(settled.count(), 1, 20000); }();
            ApplyRecordFile::waitForPendingWrites();
            DiagnosticsLog::shared().flush();
            const QString name = dryRun ? QStringLiteral("dryRunStart") : QStringLiteral("start");
            const QList<DiagnosticsEvent> events = DiagnosticsLog::shared().recentEvents();
            // The log is shared by all rows of this program, so the search goes backwards to find
            // the start of the latest run.
            for (auto it = events.rbegin(); it != events.rend(); ++it) {
                if (it->name == name)
                    return *it;
            }
            // An empty event makes the caller's comparison fail.
            return {};
        }
    };

private slots:
    void removalLimit_data()
    {
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<int>("removals");
        QTest::addColumn<int>("withdrawnMarks");
        QTest::addColumn<bool>("starts");
        QTest::newRow("25 removals") << false << 25 << 0 << true;
        // 25 is the last number allowed and 26 the first refused. The limit holds for real applies
        // only, as the dry run with 100 shows.
        QTest::newRow("26 removals") << false << 26 << 0 << false;
        QTest::newRow("dry run, 100 removals") << true << 100 << 0 << true;
        // The journal holds 25 + 5 = 30 entries, yet the run starts: the limit looks at tracks
        // marked for removal, not at entries.
        QTest::newRow("withdrawn marks do not count") << false << 25 << 5 << true;
    }

    void removalLimit()
    {
        QFETCH(bool, dryRun);
        QFETCH(int, removals);
        QFETCH(int, withdrawnMarks);
        QFETCH(bool, starts);
        Fixture f;
        f.addRemovals(removals);
        f.addRemovals(withdrawnMarks, QString());
        f.host.settings().setTrashFilesOnRemove(true);

        // Asks to keep the files while the setting says trash, so a refused call that still wrote
        // the setting would be noticed below.
        const std::optional<QString> refusal = f.companion.applyFromCompanion(dryRun, false);
        if (!starts) {
            QCOMPARE(refusal, std::optional<QString>(QStringLiteral(
                                  "More than 25 tracks are marked for removal. Apply them on the computer.")));
            QVERIFY(!f.coordinator.isApplying());
            QCOMPARE(f.coordinator.remoteApplyState(), RemoteApplyState());
            QVERIFY(f.host.settings().trashFilesOnRemove());
            return;
        }
        QCOMPARE(refusal, std::optional<QString>());
        // A dry run shows up in the remote state but not in isApplying(), so that flag alone does
        // not tell whether something is running.
        QCOMPARE(f.coordinator.isApplying(), !dryRun);
        QCOMPARE(f.coordinator.remoteApplyState(),
                 RemoteApplyState::running(dryRun ? QStringLiteral("Running dry run\u2026")
                                                  : QStringLiteral("Checking library\u2026")));
        // A second request while it runs.
        QCOMPARE(f.companion.applyFromCompanion(false, std::nullopt),
                 std::optional<QString>(dryRun ? QStringLiteral("A run is in progress. Wait a moment.")
                                               : QStringLiteral("An apply is already running.")));

        const DiagnosticsEvent start = f.settledStart(dryRun);
        QCOMPARE(start.data.value(QStringLiteral("source")), QStringLiteral("device"));
        // The bridge script refuses the check, so failure is the expected end for dry and real
        // runs alike.
        QCOMPARE(f.coordinator.remoteApplyState().kind, RemoteApplyState::Kind::failure);
        QVERIFY(!f.coordinator.isApplying());
    }

    // A choice sent along always decides for its own run, but only a real apply stores it as the
    // new setting.
    void trashChoice_data()
    {
        QTest::addColumn<bool>("dryRun");
        QTest::addColumn<bool>("setting");
        QTest::addColumn<OptionalBool>("trashFiles");
        QTest::addColumn<bool>("used");
        QTest::addColumn<bool>("settingAfter");
        QTest::newRow("real apply keeps the files") << false << true << OptionalBool(false) << false << false;
        QTest::newRow("real apply trashes the files") << false << false << OptionalBool(true) << true << true;
        // Setting true, choice false: the dry run uses false and the setting is true afterwards.
        QTest::newRow("dry run leaves the setting") << true << true << OptionalBool(false) << false << true;
        QTest::newRow("no choice: the setting") << false << false << OptionalBool() << false << false;
        QTest::newRow("no choice, dry run") << true << true << OptionalBool() << true << true;
    }

    void trashChoice()
    {
        QFETCH(bool, dryRun);
        QFETCH(bool, setting);
        QFETCH(OptionalBool, trashFiles);
        QFETCH(bool, used);
        QFETCH(bool, settingAfter);
        Fixture f;
        f.addRemovals(1);
        f.host.settings().setTrashFilesOnRemove(setting);

        QCOMPARE(f.companion.applyFromCompanion(dryRun, trashFiles), std::optional<QString>());
        QCOMPARE(f.host.settings().trashFilesOnRemove(), settingAfter);
        // Written through to the defaults at once.
        AppDefaults stored(f.host.root.filePath(QStringLiteral("defaults.ini")));
        // Read through a second settings object on the same file, so a value held only in memory
        // would not pass.
        QCOMPARE(AppSettings(&stored).trashFilesOnRemove(), settingAfter);
        const DiagnosticsEvent start = f.settledStart(dryRun);
        QCOMPARE(start.data.value(QStringLiteral("trash")), used ? QStringLiteral("true") : QStringLiteral("false"));
    }

    void refusedByTheGuards()
    {
        Fixture f;
        QCOMPARE(f.companion.applyFromCompanion(true, true),
                 std::optional<QString>(QStringLiteral("No pending changes.")));
        f.addRemovals(1);
        f.host.settings().setTrashFilesOnRemove(false);
        // Sets the undo flag by hand, so the guard can be tested without running an undo.
        f.coordinator.setIsUndoingApply(true);
        QCOMPARE(f.companion.applyFromCompanion(false, true),
                 std::optional<QString>(QStringLiteral("Undo in progress. Wait a moment.")));
        // The request asked for trashing, but a refused call must leave the setting, the running
        // flag and the remote state as they were.
        QVERIFY(!f.host.settings().trashFilesOnRemove());
        QVERIFY(!f.coordinator.isApplying());
        QCOMPARE(f.coordinator.remoteApplyState(), RemoteApplyState());
    }
};

QTEST_GUILESS_MAIN(TestCompanionApply)
#include "tst_companionapply.moc"
