// Two keeps and a sort-out, their apply and its undo through the main model
// with the real bridge on a generated library: after the undo the session
// counter reads as before the apply, in this run and after a restart.
#include "AppDefaults.h"
#include "AppSettings.h"
#include "AppState.h"
#include "AppStateTestSupport.h"
#include "DoneStore.h"
#include "LibraryRefresh.h"
#include "apply/ApplyCoordinator.h"
#include "apply/ApplyResult.h"
#include "apply/UndoLastApply.h"
#include "deck/DeckQueue.h"
#include "edits/SwipeController.h"
#include "mainwindow/SessionProgressModel.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Counter {
    int done = 0;
    int left = 0;
    bool operator==(const Counter &) const = default;
};

} // namespace

namespace QTest {
template <>
inline char *toString(const Counter &counter)
{
    return qstrdup(qPrintable(QStringLiteral("%1 done, %2 left").arg(counter.done).arg(counter.left)));
}
} // namespace QTest

class TestAppStateUndoCounter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<AppState> m_state;

    [[nodiscard]] QString dataFolder() const { return m_folder.filePath(QStringLiteral("data")); }

    [[nodiscard]] Counter counter() const
    {
        SessionProgressModel *progress = m_state->sessionProgress();
        return {progress->done(), progress->left()};
    }

    // A quit writes the finished tracks (a kill does not); the next start
    // reads every store again.
    bool restart(bool quit = true)
    {
        if (quit)
            m_state->doneStore()->save();
        m_state.reset();
        m_state = appstatetest::makeDemoState(m_defaults.get(), dataFolder());
        // As the app starts: the working copy on disk, reloaded only when the
        // library is newer.
        m_state->bootstrapLibrary();
        const QDeadlineTimer deadline(60000);
        const auto settled = [this] {
            return m_state->isStarted() && !m_state->libraryRefresh()->hasRefreshTask()
                   && !m_state->applyCoordinator()->isBusy();
        };
        while (!settled() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return settled();
    }

private slots:
    void initTestCase() { QVERIFY(appstatetest::makeDemoLibrary()); }

    void init()
    {
        QDir(dataFolder()).removeRecursively();
        QDir().mkpath(dataFolder());
        QFile::remove(m_folder.filePath(QStringLiteral("defaults.conf")));
        m_defaults = std::make_unique<AppDefaults>(m_folder.filePath(QStringLiteral("defaults.conf")));
        m_state = appstatetest::makeDemoState(m_defaults.get(), dataFolder());
        // The demo library has no audio files; the deck shows its tracks anyway.
        m_state->settings()->setShowMissingFileTracks(true);
        QVERIFY2(testhome::startAndLoad(*m_state), qPrintable(testhome::describe(*m_state)));
    }

    void cleanup() { m_state.reset(); }

    void undoGivesBackTheCounter_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("same run") << "";
        QTest::newRow("restart between apply and undo") << "quit";
        QTest::newRow("killed before the finished tracks were saved") << "killed after";
        QTest::newRow("killed while its bridge applied") << "killed during";
    }

    void undoGivesBackTheCounter()
    {
        QFETCH(QString, end);
        const QStringList deck = m_state->deckQueue()->deckIDs();
        QVERIFY(deck.size() >= 3);
        const QString removed = deck.at(2);
        QVERIFY(m_state->swipes()->keep(deck.at(0)));
        QVERIFY(m_state->swipes()->keep(deck.at(1)));
        QVERIFY(m_state->swipes()->sortOut(removed, RemovalReason::unwanted));
        const Counter before = counter();
        QCOMPARE(before.done, 3);

        if (end == QLatin1String("killed during")) {
            // The app is gone; the bridge it started runs to its end alone.
            m_state->doneStore()->save();
            const std::optional<QString> frozen = m_state->journal()->freeze();
            QVERIFY(frozen);
            const QString failed = appstatetest::applyWithoutTheApp(*frozen, dataFolder());
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
            QVERIFY(restart(false));
        } else {
            const QByteArray doneBefore = [this] {
                m_state->doneStore()->save();
                QFile file(m_state->doneStore()->filePath());
                return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            }();
            std::optional<ApplyResult> applied;
            m_state->applyCoordinator()->startApply(false, false, [&applied](const ApplyResult &r) { applied = r; });
            QTRY_VERIFY_WITH_TIMEOUT(applied.has_value(), 120000);
            QVERIFY2(applied->has_value(), applied->has_value() ? "" : qPrintable(applied->error().message));
            QVERIFY(!m_state->snapshotStore()->tracksByID().contains(removed));
            // The removed track is finished nowhere while it is gone.
            QCOMPARE(counter(), (Counter{2, before.left}));
            if (end == QLatin1String("killed after")) {
                // done.json as the app left it when killed before its delayed save.
                QFile file(m_state->doneStore()->filePath());
                QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(doneBefore);
            }
            if (!end.isEmpty())
                QVERIFY(restart(end == QLatin1String("quit")));
        }
        QCOMPARE(counter(), (Counter{2, before.left}));
        QVERIFY(m_state->journal()->entries().isEmpty());
        // Set aside for the apply's undo, in the file too.
        const std::optional<QString> manifest = m_state->settings()->lastApplyUndoManifest();
        QVERIFY(manifest);
        m_state->doneStore()->save();
        QFile doneFile(m_state->doneStore()->filePath());
        QVERIFY(doneFile.open(QIODevice::ReadOnly));
        const auto saved = DoneState::fromJsonText(doneFile.readAll());
        QVERIFY(saved);
        QVERIFY(!saved->done.contains(removed));
        QVERIFY(saved->setAside.contains(removed));
        QCOMPARE(saved->setAsideUndo, *manifest);

        QVERIFY(m_state->undoLastApplyRunner()->lastApplyUndoInfo());
        std::optional<UndoResult> undone;
        m_state->undoLastApplyRunner()->undoLastApply([&undone](const UndoResult &r) { undone = r; });
        QTRY_VERIFY_WITH_TIMEOUT(undone.has_value(), 120000);
        QVERIFY2(undone->has_value(), undone->has_value() ? "" : qPrintable(undone->error().message));
        QVERIFY(m_state->snapshotStore()->tracksByID().contains(removed));
        QCOMPARE(counter(), before);
        QVERIFY(m_state->deckQueue()->sessionCompletedIDs().contains(removed));

        QVERIFY(restart());
        QCOMPARE(counter(), before);
        QVERIFY(!m_state->deckQueue()->queueIDs().contains(removed));
    }
};

QTEST_MAIN(TestAppStateUndoCounter)
#include "tst_appstate_undocounter.moc"
