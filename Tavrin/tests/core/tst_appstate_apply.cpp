// An apply through the main model with the real bridge on a generated
// library: a pending rating edit reaches the database, and the model's run
// state follows the coordinator's.
#include "AppDefaults.h"
#include "AppState.h"
#include "JournalStore.h"
#include "AppStateTestSupport.h"
#include "model/JournalEntry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString binDir = QStringLiteral(TAVRIN_BIN_DIR);

using appstatetest::databasePath;
using appstatetest::NoApplications;

// What the bridge reads from the database itself, by track id.
QHash<QString, int> ratingsInDatabase(const QString &out)
{
    QProcess bridge;
    bridge.start(binDir + QStringLiteral("/quarnel"),
                 {QStringLiteral("snapshot"), QStringLiteral("--db"), databasePath(), QStringLiteral("--out"), out});
    if (!bridge.waitForFinished(60000) || bridge.exitCode() != 0)
        return {};
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, int> ratings;
    for (const QJsonValue &track : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("tracks")).toArray())
        ratings.insert(track[QStringLiteral("id")].toString(), track[QStringLiteral("rating")].toInt());
    return ratings;
}

} // namespace

class TestAppStateApply : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<AppState> m_state;

private slots:
    void initTestCase()
    {
        QVERIFY(appstatetest::makeDemoLibrary());
    }

    void init()
    {
        const QString data = m_folder.filePath(QStringLiteral("data"));
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        m_defaults = std::make_unique<AppDefaults>(m_folder.filePath(QStringLiteral("defaults.conf")));
        AppState::Dependencies deps;
        deps.defaults = m_defaults.get();
        deps.dataFolder = data;
        BridgeClient::Options bridge;
        bridge.executableDir = binDir;
        deps.bridgeOptions = bridge;
        deps.runningApplications = std::make_shared<NoApplications>();
        deps.rekordboxApplicationFolders = QStringList{};
        m_state = std::make_unique<AppState>(deps);
        m_state->settings()->setDbPath(databasePath());
        m_state->settings()->setBridgeDir(binDir);
        m_state->settings()->setWriteFileTags(false);
        m_state->bootstrapLibrary();
        QTRY_VERIFY_WITH_TIMEOUT(m_state->isStarted(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!m_state->hasRefreshTask(), 60000);
        std::optional<AppState::RefreshResult> loaded;
        m_state->reloadLibrary([&loaded](const AppState::RefreshResult &result) { loaded = result; });
        QTRY_VERIFY_WITH_TIMEOUT(loaded.has_value(), 60000);
        QVERIFY(loaded->has_value());
    }

    void cleanup() { m_state.reset(); }

    void pendingRatingReachesTheDatabase()
    {
        const auto report = m_state->makeBridgeClient().check();
        QVERIFY(report.has_value());
        if (!report->supportedOps.value_or(QStringList()).contains(QStringLiteral("setRating")))
            QSKIP("This bridge cannot write ratings yet.");

        const auto snapshot = m_state->snapshotStore()->snapshot();
        QVERIFY(snapshot && !snapshot->tracks.isEmpty());
        const Track track = snapshot->tracks.first();
        const int rating = (track.rating + 2) % 6;

        JournalEntry entry;
        entry.id = QUuid::createUuid();
        entry.ts = JournalEntry::timestamp(QDateTime::currentDateTimeUtc());
        entry.op = JournalOp::setRating;
        entry.trackID = track.id;
        entry.value = QString::number(rating);
        entry.prev = QString::number(track.rating);
        QVERIFY(m_state->journal()->append(entry));

        QSignalSpy applying(m_state.get(), &AppState::isApplyingChanged);
        std::optional<ApplyResult> result;
        m_state->startApply(false, false, [&result](const ApplyResult &r) { result = r; });
        QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 120000);
        QVERIFY2(result->has_value(), result->has_value() ? "" : qPrintable(result->error().message));

        QCOMPARE(applying.count(), 2);
        QVERIFY(!m_state->isApplyOrUndoRunning());
        QCOMPARE(m_state->remoteApplyState().kind, AppState::RemoteApplyState::Kind::success);
        QVERIFY(m_state->journal()->entries().isEmpty());
        QCOMPARE(m_state->entryFate(entry.id), std::optional<EntryFate>(EntryFate::applied));
        QCOMPARE(ratingsInDatabase(m_folder.filePath(QStringLiteral("check.json"))).value(track.id, -1), rating);
        // The working copy was reloaded from the written database.
        const auto reloaded = m_state->snapshotStore()->tracksByID();
        QVERIFY(reloaded.contains(track.id));
        QCOMPARE(reloaded.value(track.id)->rating, rating);

        // The undo of that apply through the model puts the old rating back
        // and the edit back into the Change List.
        if (!m_state->lastApplyUndoInfo())
            QSKIP("This bridge left no undo plan.");
        std::optional<UndoResult> undone;
        m_state->undoLastApply([&undone](const UndoResult &r) { undone = r; });
        QTRY_VERIFY_WITH_TIMEOUT(undone.has_value(), 120000);
        QVERIFY2(undone->has_value(), undone->has_value() ? "" : qPrintable(undone->error().message));
        QVERIFY(!m_state->isApplyOrUndoRunning());
        QCOMPARE(ratingsInDatabase(m_folder.filePath(QStringLiteral("check.json"))).value(track.id, -1), track.rating);
        QCOMPARE(m_state->journal()->entries().size(), 1);
    }

    void refusalLeavesTheChangeListAndTheRunState()
    {
        std::optional<ApplyResult> result;
        m_state->startApply(false, false, [&result](const ApplyResult &r) { result = r; });
        QVERIFY(result.has_value());
        QCOMPARE(result->error(), ApplyFailure::rejected(QStringLiteral("No pending changes.")));
        QVERIFY(!m_state->isApplyOrUndoRunning());
        QCOMPARE(m_state->applyBlockReason(false), std::optional<QString>(QStringLiteral("No pending changes.")));
    }

    void discardAllThroughTheModel()
    {
        JournalEntry entry;
        entry.id = QUuid::createUuid();
        entry.ts = JournalEntry::timestamp(QDateTime::currentDateTimeUtc());
        entry.op = JournalOp::setGenre;
        entry.trackID = m_state->snapshotStore()->snapshot()->tracks.first().id;
        entry.value = QStringLiteral("Dub");
        QVERIFY(m_state->journal()->append(entry));
        m_state->setIsUndoingApply(true);
        QCOMPARE(m_state->discardAllPendingChanges().kind, PendingChanges::DiscardAllOutcome::Kind::refused);
        m_state->setIsUndoingApply(false);
        const PendingChanges::DiscardAllOutcome outcome = m_state->discardAllPendingChanges();
        QCOMPARE(outcome.kind, PendingChanges::DiscardAllOutcome::Kind::discarded);
        QCOMPARE(outcome.count, 1);
        QVERIFY(m_state->journal()->entries().isEmpty());
    }

    // The model's undo-folder removal takes a link inside the undo root as
    // itself, never as the folder it points to.
    void removeUndoFolderRemovesNoLinkTarget()
    {
        const QString undo = m_state->dataFolder() + QStringLiteral("/undo");
        QVERIFY(QDir().mkpath(undo + QStringLiteral("/real")));
        QVERIFY(QFile::link(undo + QStringLiteral("/real"), undo + QStringLiteral("/link")));
        m_state->removeUndoFolder(undo + QStringLiteral("/link/undo-plan.json"), undo + QStringLiteral("/keep/undo-plan.json"));
        QVERIFY(QFileInfo::exists(undo + QStringLiteral("/real")));
    }
};

QTEST_MAIN(TestAppStateApply)
#include "tst_appstate_apply.moc"
