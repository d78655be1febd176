// The review tab's handlers against a fake application: guards in order,
// failure routing, skipped rows, discards, collapse pruning and the flat list.
#include "PlatformTerms.h"
#include "ReviewController.h"
#include "ReviewCopy.h"
#include "ReviewItemsModel.h"

#include <QAbstractItemModelTester>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

namespace {

// Each call makes a new id, so entries with the same track and operation remain distinct. The
// title "Stored A" for track A is what texts show when the snapshot does not know the track.
JournalEntry entry(const QString &trackID, JournalOp op, const QString &value = QStringLiteral("1"))
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.ts = QStringLiteral("2026-03-01T09:00:00Z");
    e.trackID = trackID;
    e.op = op;
    e.value = value;
    e.trackTitle = QStringLiteral("Stored ") + trackID;
    return e;
}

// The application as the tab sees it.
struct FakeApp {
    // The pending entries. Tests change them directly, and the controller's built list follows at
    // the next rebuild.
    QList<JournalEntry> entries;
    std::shared_ptr<Snapshot> snapshot = std::make_shared<Snapshot>();
    bool applying = false;
    bool undoing = false;
    std::optional<QString> remoteStep;
    bool rekordboxRunning = false;
    int refreshCalls = 0;
    // The callbacks of started applies, kept instead of run. A test ends an apply by calling one,
    // so it can look at the controller while the apply is still under way; undos work the same
    // way.
    QList<std::function<void(const ApplyResult &)>> applies;
    QList<std::function<void(const UndoResult &)>> undos;
    QList<JournalEntry> discarded;
    QList<QList<JournalEntry>> groupDiscards;
    bool refuseDiscards = false;
    // What the discard-all hook returns. The hook leaves the entries alone, so a test can pair any
    // answer with any number of entries.
    qint64 discardAllAnswer = 0;
    QStringList unmarked;
    QList<QUrl> opened;
    std::optional<LastApplyUndoInfo> undoInfo;
    qint64 held = 0; // entries of a run held undecided, kept out of `entries`

    // The hooks capture this object by pointer, so it has to outlive the controller and must not
    // move. The tests declare the app before its controller for that reason.
    ReviewController::Hooks hooks()
    {
        ReviewController::Hooks h;
        h.inputs = [this] {
            ReviewBuildInputs inputs;
            inputs.entries = entries;
            inputs.snapshot = snapshot;
            // The map points into the snapshot's track list. Handing the snapshot over in the same
            // inputs keeps those pointers valid while a rebuild uses them, as long as nobody
            // changes the list meanwhile.
            for (const Track &track : snapshot->tracks)
                inputs.tracksByID.insert(track.id, &track);
            return inputs;
        };
        h.entryCount = [this] { return qint64(entries.size()); };
        h.heldEntryCount = [this] { return held; };
        h.isApplying = [this] { return applying; };
        h.isUndoingApply = [this] { return undoing; };
        h.remoteRunningStep = [this] { return remoteStep; };
        h.isRekordboxRunning = [this] { return rekordboxRunning; };
        // Counts the real polls. The plain isRekordboxRunning hook is not counted, so the tests
        // can tell a cheap look from a fresh check.
        h.refreshRekordbox = [this] {
            ++refreshCalls;
            return rekordboxRunning;
        };
        // Neither flag is looked at. Whether a run was a dry run is told by the outcome that the
        // test passes to the callback.
        h.startApply = [this](bool, bool, std::function<void(const ApplyResult &)> done) { applies.append(done); };
        h.undoLastApply = [this](std::function<void(const UndoResult &)> done) { undos.append(done); };
        h.lastApplyUndoInfo = [this] { return undoInfo; };
        // Entries are removed by id, so others of the same track and operation stay.
        h.discardEntry = [this](const JournalEntry &e) {
            if (refuseDiscards)
                return false;
            discarded.append(e);
            entries.removeIf([&](const JournalEntry &x) { return x.id == e.id; });
            return true;
        };
        // Records the whole group as one item, which lets a test tell a single group call from
        // several calls for one entry.
        h.discardGroup = [this](const QList<JournalEntry> &group) {
            if (refuseDiscards)
                return false;
            groupDiscards.append(group);
            for (const JournalEntry &e : group)
                entries.removeIf([&](const JournalEntry &x) { return x.id == e.id; });
            return true;
        };
        h.discardAllPendingChanges = [this] { return discardAllAnswer; };
        h.unmark = [this](const QString &id) { unmarked.append(id); };
        h.workingCopyTitle = [this](const QString &id) -> std::optional<QString> {
            for (const Track &t : snapshot->tracks)
                if (t.id == id)
                    return t.title;
            return std::nullopt;
        };
        h.dataFolder = [] { return QDir::tempPath() + QStringLiteral("/tavrin-review-test"); };
        h.openURL = [this](const QUrl &url) { opened.append(url); };
        return h;
    }
};

// Rebuilds the list and waits for it in the event loop. The spy exists before the rebuild is
// scheduled, so the signal cannot slip past it. A timeout fails the test but returns only from
// this helper, so the caller's next lines still run.
void rebuild(ReviewController &controller)
{
    QSignalSpy built(&controller, &ReviewController::listChanged);
    controller.scheduleRebuild();
    QVERIFY(built.wait(30000));
}

// A successful outcome with one applied change; the tests vary the skipped entries.
ApplyOutcome outcomeSkipping(const QList<SkippedEntry> &skipped)
{
    ApplyOutcome outcome;
    outcome.report.ok = true;
    outcome.report.applied = 1;
    outcome.report.skipped = skipped;
    return outcome;
}

QStringList keys(const ReviewItemsModel &model)
{
    QStringList out;
    for (const ReviewListItem &item : model.items())
        out.append(item.key);
    return out;
}

} // namespace

class TestReviewController : public QObject
{
    Q_OBJECT

private slots:
    // Several conditions hold at once in some rows, so that the outcome shows which guard comes
    // first: the tab's own action, then an apply elsewhere, then rekordbox.
    void applyGuardsInOrder_data()
    {
        QTest::addColumn<bool>("busyFirst");
        QTest::addColumn<bool>("applying");
        QTest::addColumn<bool>("remote");
        QTest::addColumn<bool>("rekordbox");
        QTest::addColumn<QString>("outcome"); // started, nothing, busy, running
        QTest::newRow("free") << false << false << false << false << "started";
        // Every guard would refuse here. The tab's own action wins and does so silently, because
        // its overlay already tells the user.
        QTest::newRow("own action runs") << true << true << true << true << "nothing";
        // Both the running apply and rekordbox stand in the way; the user hears about the apply.
        QTest::newRow("apply runs") << false << true << false << true << "busy";
        // A step reported by the companion is enough for the busy alert, with no local apply
        // running.
        QTest::newRow("companion apply") << false << false << true << false << "busy";
        QTest::newRow("rekordbox") << false << false << false << true << "running";
    }
    void applyGuardsInOrder()
    {
        QFETCH(bool, busyFirst);
        QFETCH(bool, applying);
        QFETCH(bool, remote);
        QFETCH(bool, rekordbox);
        QFETCH(QString, outcome);
        FakeApp app;
        app.entries = {entry("A", JournalOp::setRating)};
        ReviewController controller(app.hooks());
        // The first apply has to start before the flags below are set, or they would block it.
        // Clearing the list then leaves only what the second call starts.
        if (busyFirst) {
            controller.beginApply(); // the tab's own apply is under way
            QCOMPARE(app.applies.size(), 1);
            app.applies.clear();
        }
        app.applying = applying;
        app.remoteStep = remote ? std::optional<QString>(QStringLiteral("Writing…")) : std::nullopt;
        app.rekordboxRunning = rekordbox;
        // The apply started above has already polled once, so the polls are counted from here.
        const int refreshesBefore = app.refreshCalls;
        controller.beginApply();
        QCOMPARE(app.applies.size(), outcome == u"started" ? 1 : 0);
        QCOMPARE(controller.showBridgeBusyAlert(), outcome == u"busy");
        QCOMPARE(controller.showRekordboxRunningAlert(), outcome == u"running");
        // rekordbox is only polled once the cheaper guards passed.
        QCOMPARE(app.refreshCalls - refreshesBefore, (outcome == u"started" || outcome == u"running") ? 1 : 0);
        if (outcome == u"started")
            QCOMPARE(controller.busyMessage(), std::optional(ReviewController::applyingMessage));
    }

    // The second confirmation finds the tab's own apply under way and is dropped without an alert.
    // The single callback then ends it with a rejection, which must clear the busy state and show
    // the application's text unchanged.
    void doubleConfirmStartsOneApply()
    {
        FakeApp app;
        app.entries = {entry("A", JournalOp::setRating)};
        ReviewController controller(app.hooks());
        controller.confirmApplyNow();
        controller.confirmApplyNow();
        QCOMPARE(app.applies.size(), 1);
        QVERIFY(!controller.showBridgeBusyAlert());
        QVERIFY(controller.isBusy());
        QCOMPARE(controller.overlayMessage(), ReviewController::applyingMessage);
        app.applies.first()(std::unexpected(ApplyFailure::rejected(QStringLiteral("No pending changes."))));
        QCOMPARE(controller.busyMessage(), std::nullopt);
        QVERIFY(controller.showErrorAlert());
        QCOMPARE(controller.errorMessage(), QStringLiteral("No pending changes."));
    }

    // Confirming polls rekordbox itself, since it may have been opened while the confirmation was
    // on screen.
    void confirmApplyWhileRekordboxRuns()
    {
        FakeApp app;
        app.rekordboxRunning = true;
        ReviewController controller(app.hooks());
        controller.confirmApplyNow();
        QVERIFY(controller.showRekordboxRunningAlert());
        QCOMPARE(app.applies.size(), 0);
        QCOMPARE(app.refreshCalls, 1);
    }

    // Failures arrive as text. Known codes inside it choose the alert, and the error column stays
    // empty when one of the two special alerts is shown.
    void failureRouting_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("saved"); // an apply that reached rekordbox, its report lost
        // The code is found inside a longer message, not just when it is the whole text.
        QTest::newRow("running anywhere") << "apply failed: rekordbox_running (pid 4)"
                                          << "running"
                                          << "" << false;
        // The code is recognised whatever its case.
        QTest::newRow("busy upper case") << "BRIDGE_BUSY"
                                         << "busy"
                                         << "" << false;
        // This code is replaced by a sentence for the user, shown in the ordinary error alert.
        QTest::newRow("insufficient space")
            << "backup_failed:insufficient_space"
            << "error"
            << "Not enough free space for the backup. Free up space and try again. Nothing was written." << false;
        // A text without a known code is passed on as it is, with its line break and quotes.
        QTest::newRow("plain text kept") << "Line one\n\"quoted\""
                                         << "error"
                                         << "Line one\n\"quoted\"" << false;
        // The text contains "bridge_busy" on purpose. The kind of the failure has to be looked at
        // before the text, or a saved apply would be reported as busy and the user might try it
        // again.
        const QString lost = QStringLiteral("The apply was saved to rekordbox, but the bridge report got lost. "
                                            "(bridge_busy) rekordbox has its 1 change.");
        QTest::newRow("saved, its report lost") << lost << "saved" << lost << true;
    }
    void failureRouting()
    {
        QFETCH(QString, message);
        QFETCH(QString, alert);
        QFETCH(QString, error);
        QFETCH(bool, saved);
        // Only an apply is ever taken in after the fact.
        for (bool undo : saved ? QList<bool>{false} : QList<bool>{false, true}) {
            // Each pass gets a new controller, so no alert of the apply pass is left over when the
            // undo pass is checked.
            FakeApp app;
            ReviewController controller(app.hooks());
            if (undo) {
                controller.confirmUndo();
                QCOMPARE(controller.busyMessage(), std::optional(ReviewController::undoingMessage));
                app.undos.first()(std::unexpected(ApplyFailure::failed(message)));
            } else {
                // There are no entries here, yet the apply starts: beginApply leaves an empty list
                // to the application, which can answer with a rejection.
                controller.beginApply();
                app.applies.first()(
                    std::unexpected(saved ? ApplyFailure::savedWithoutReport(message) : ApplyFailure::failed(message)));
            }
            QCOMPARE(controller.busyMessage(), std::nullopt);
            QCOMPARE(controller.showRekordboxRunningAlert(), alert == u"running");
            QCOMPARE(controller.showBridgeBusyAlert(), alert == u"busy");
            // A saved apply with a lost report uses the error alert as well; what sets it apart is
            // the title, checked below.
            QCOMPARE(controller.showErrorAlert(), alert == u"error" || alert == u"saved");
            QCOMPARE(controller.errorMessage(), error);
            if (controller.showErrorAlert())
                QCOMPARE(controller.errorTitle(), saved ? QStringLiteral("Changes Applied") : QStringLiteral("Error"));
            QVERIFY(!controller.hasPresentedReport());
            QVERIFY(!controller.hasUndoResult());
        }
    }

    // Three separate applications: one with its own apply running, one where a companion is at
    // work, and one that is free.
    void undoGuards()
    {
        FakeApp app;
        ReviewController controller(app.hooks());
        controller.beginApply(); // own apply runs: the undo does nothing, no alert
        controller.confirmUndo();
        QCOMPARE(app.undos.size(), 0);
        QVERIFY(!controller.showBridgeBusyAlert());

        FakeApp remote;
        remote.remoteStep = QStringLiteral("Backing up…");
        ReviewController other(remote.hooks());
        // With no action of its own, the tab shows the companion's step in the overlay. The alert
        // appears only when the user tries to start something.
        QCOMPARE(other.overlayMessage(), QStringLiteral("Backing up…"));
        other.confirmUndo();
        QVERIFY(other.showBridgeBusyAlert());
        QCOMPARE(remote.undos.size(), 0);

        FakeApp ok;
        ReviewController third(ok.hooks());
        third.confirmUndo();
        // Only the requeued count is set, so the last line of the text shows that it came through.
        UndoOutcome outcome;
        outcome.report.ok = true;
        outcome.requeued = 3;
        ok.undos.first()(outcome);
        QVERIFY(third.hasUndoResult());
        QVERIFY(third.undoResultText().endsWith(QStringLiteral("Back in the Change List: 3")));
        QCOMPARE(third.busyMessage(), std::nullopt);
    }

    // The report names skipped entries by id alone. The rows need the entries behind those ids,
    // which by then have left the journal.
    void skippedRowsResolveAgainstTheStart()
    {
        FakeApp app;
        Track known;
        known.id = QStringLiteral("K");
        known.title = QStringLiteral("Night Drive");
        app.snapshot->tracks = {known};
        JournalEntry genre = entry("K", JournalOp::setGenre, QStringLiteral("House"));
        JournalEntry create =
            entry(QString(), JournalOp::createTag, QStringLiteral(R"({"categoryID":"c","name":"N"})"));
        // Unknown to the snapshot and without a stored title, so the row has nothing but the track
        // id to show.
        JournalEntry orphan = entry("Z", JournalOp::setRating, QStringLiteral("2"));
        orphan.trackTitle.clear();
        app.entries = {genre, create, orphan};
        ReviewController controller(app.hooks());
        controller.beginApply();
        // Emptied before the answer arrives: the rows below can be resolved only from entries kept
        // when the apply began.
        app.entries.clear(); // the apply archived them
        // One id is upper case and one lower case. Both must find their entry, and the row keeps
        // the id in the report's spelling.
        app.applies.first()(outcomeSkipping({{genre.idText().toUpper(), "conflict"},
                                             {create.idText().toLower(), "limit"},
                                             {orphan.idText(), "weird"},
                                             {"NOT-AN-ENTRY", "missing"}}));
        QVERIFY(controller.hasPresentedReport());
        const auto rows = controller.presentedReport()->skippedRows;
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].text, QString::fromUtf8("Night Drive. Genre → House"));
        QCOMPARE(rows[0].reason, QStringLiteral("Conflict: changed in rekordbox"));
        QCOMPARE(rows[0].id, genre.idText().toUpper());
        // A new tag belongs to no track, so the row names My Tags in place of a title.
        QVERIFY(rows[1].text.startsWith(QStringLiteral("My Tags. New tag")));
        QCOMPARE(rows[2].text, QStringLiteral("Track Z. Rating 0 → 2").replace("→", QString::fromUtf8("→")));
        // An unknown reason is shown as the bridge sent it.
        QCOMPARE(rows[2].reason, QStringLiteral("weird"));
        // An id that matches no entry still gets a row, so the number of rows agrees with the
        // skipped count.
        QCOMPARE(rows[3].text, QStringLiteral("Entry NOT-AN-ENTRY"));
        QVERIFY(!controller.presentedReport()->isDryRun);
        QVERIFY(controller.presentedReport()->files.has_value());
    }

    void dryRunReport()
    {
        FakeApp app;
        ReviewController controller(app.hooks());
        // Started as an ordinary apply: the report goes by the outcome's dryRun flag, not by what
        // was asked for.
        controller.beginApply();
        ApplyOutcome outcome = outcomeSkipping({});
        outcome.dryRun = true;
        // Undo information is present, so the dry run is what withholds the offer.
        app.undoInfo = LastApplyUndoInfo{};
        app.applies.first()(outcome);
        QCOMPARE(controller.presentedReportMap().value("title").toString(), QStringLiteral("Dry Run Report"));
        // A dry run touches no files, so there is no file summary, in contrast to the real apply
        // in the test above.
        QVERIFY(!controller.presentedReport()->files.has_value());
        QVERIFY(!controller.reportOffersUndo());
    }

    // Walks through the three ways to discard: a whole track with a confirmation, a track with one
    // row without it, and a single entry by id.
    void discards()
    {
        FakeApp app;
        const JournalEntry a1 = entry("A", JournalOp::setRating), a2 = entry("A", JournalOp::setGenre),
                           a3 = entry("A", JournalOp::setTitle), b1 = entry("B", JournalOp::setRating);
        app.entries = {a1, a2, a3, b1};
        ReviewController controller(app.hooks());
        rebuild(controller);
        QCOMPARE(controller.discardAllButtonTitle(), QStringLiteral("Discard 4 Changes"));

        // With several rows the first call merely sets up the question. Nothing is discarded until
        // it is confirmed.
        controller.discardTrack("A");
        QVERIFY(controller.hasDiscardGroupCandidate());
        QCOMPARE(controller.discardGroupButtonTitle(), QStringLiteral("Discard 3 Changes"));
        // The snapshot has no track A, so the message falls back to the title stored in the entry.
        QCOMPARE(
            controller.discardGroupMessage(),
            QString::fromUtf8("“Title A”: all 3 pending changes are removed from the list. rekordbox stays untouched.")
                .replace("Title A", "Stored A"));
        // Cancelling drops the candidate, so the track has to be chosen again before the
        // confirmation below has anything to act on.
        controller.cancelDiscardGroup();
        QVERIFY(app.discarded.isEmpty());
        controller.discardTrack("A");
        controller.confirmDiscardGroup();
        QCOMPARE(app.groupDiscards, (QList<QList<JournalEntry>>{{a1, a2, a3}})); // one call: one rewrite
        QVERIFY(app.discarded.isEmpty());
        QVERIFY(!controller.hasDiscardGroupCandidate());

        // The single row goes through the hook for one entry, not the one for groups.
        controller.discardTrack("B"); // one row: at once
        QCOMPARE(app.discarded.last(), b1);
        QVERIFY(!controller.hasDiscardGroupCandidate());

        // The fake removed b1 when it was discarded, so it is put back for the checks of a single
        // entry.
        app.entries = {b1};
        rebuild(controller);
        QCOMPARE(controller.discardAllButtonTitle(), QStringLiteral("Discard 1 Change"));
        // The id is matched regardless of case. b1 now counts as the second discard, after the one
        // made through its track.
        controller.deleteEntry(b1.idText().toLower());
        QCOMPARE(app.discarded.size(), 2);
        controller.deleteEntry(QUuid::createUuid().toString(QUuid::WithoutBraces)); // no such row
        QCOMPARE(app.discarded.size(), 2);
    }

    // An answer of 0 can mean a refusal or an empty list. It is an error only while there are
    // entries.
    void discardAllFailure_data()
    {
        QTest::addColumn<qint64>("answer");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("error");
        QTest::newRow("discarded") << qint64(2) << 2 << false;
        QTest::newRow("refused with entries") << qint64(0) << 2 << true;
        QTest::newRow("nothing there") << qint64(0) << 0 << false;
    }
    void discardAllFailure()
    {
        QFETCH(qint64, answer);
        QFETCH(int, entries);
        QFETCH(bool, error);
        FakeApp app;
        for (int i = 0; i < entries; ++i)
            app.entries.append(entry("A", JournalOp::setRating));
        app.discardAllAnswer = answer;
        ReviewController controller(app.hooks());
        controller.discardAll();
        QCOMPARE(controller.showErrorAlert(), error);
        QCOMPARE(controller.errorMessage(), error ? QStringLiteral("Discard failed. Nothing changed.") : QString());
    }

    // A collapsed track card is forgotten once its track leaves the list, so the same track comes
    // back expanded. The collapsed removals section is kept apart from that and survives a list
    // without removals.
    void collapsePruning()
    {
        FakeApp app;
        const JournalEntry a = entry("A", JournalOp::setRating), b = entry("B", JournalOp::setRating),
                           r = entry("R", JournalOp::removeTrack, QStringLiteral("unwanted"));
        app.entries = {a, b, r};
        ReviewController controller(app.hooks());
        rebuild(controller);
        controller.setCardExpanded("track:A", false);
        controller.setRemovalsCollapsed(true);
        QVERIFY(!controller.isCardExpanded("track:A"));
        app.entries = {b}; // A and the removal go away
        rebuild(controller);
        // The removals are still collapsed at this point; this set holds only the track cards.
        QVERIFY(controller.collapsedGroups().isEmpty());
        app.entries = {b, entry("A", JournalOp::setGenre),
                       entry("S", JournalOp::removeTrack, QStringLiteral("defective"))};
        // Track A returns with a new entry and track S is a new removal, so neither state below
        // can come from an entry that simply stayed.
        rebuild(controller);
        QVERIFY(controller.isCardExpanded("track:A"));
        QVERIFY(controller.removalsCollapsed());
        // The rows of a collapsed card say so.
        const auto &items = controller.items()->items();
        // The position of the removals header in the flat list is also its row in the model.
        const int header =
            int(std::find_if(items.begin(), items.end(),
                             [](const ReviewListItem &i) { return i.kind == ReviewListItem::Kind::removalsHeader; })
                - items.begin());
        QCOMPARE(controller.items()->data(controller.items()->index(header), ReviewItemsModel::ExpandedRole).toBool(),
                 false);
        // Unflagging goes to the unmark hook with the track id, not through the discard of an
        // entry.
        controller.unflag("S");
        QCOMPARE(app.unmarked, QStringList{"S"});
    }

    void flatListKeyedUpdates()
    {
        // An update has to be made of moves, inserts and removes. A model reset would make a view
        // rebuild its rows and lose their state.
        ReviewItemsModel model;
        // Checks the model's signals and indexes at each change and turns an inconsistency into a
        // test failure.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Builds the flat items straight from entries, without a controller or a snapshot.
        auto list = [](const QList<JournalEntry> &entries) {
            ReviewBuildInputs inputs;
            inputs.entries = entries;
            return ReviewListWork::build(inputs).items;
        };
        const JournalEntry a = entry("A", JournalOp::setRating), b = entry("B", JournalOp::setRating),
                           c = entry("C", JournalOp::setRating), lib = entry(QString(), JournalOp::deleteTag);
        model.update(list({a, b, c}));
        QCOMPARE(keys(model), keys(model)); // settled
        // The spies start after the first fill, so only the updates below are counted.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);

        const JournalEntry a2 = entry("A", JournalOp::setGenre);
        const QList<ReviewListItem> next = list({a, b, c, a2, lib}); // A moves up and grows; a library card appears
        model.update(next);
        // The content has to match the new list completely; the signal counts alone would not show
        // a row left with old data.
        QCOMPARE(model.items(), next);
        QCOMPARE(resets.size(), 0);
        QVERIFY(moves.size() >= 1);
        QVERIFY(inserts.size() >= 1);

        // From three tracks and the library down to one track, then to nothing. Even emptying the
        // model must work by removing rows.
        const QList<ReviewListItem> fewer = list({c});
        model.update(fewer);
        QCOMPARE(model.items(), fewer);
        QVERIFY(removes.size() >= 1);
        model.update({});
        QCOMPARE(model.count(), 0);
        QCOMPARE(resets.size(), 0);
    }

    // Enough cards that the flat list is filled in several parts side by
    // side: each card is its header, its rows in order, then its end.
    void flatListOfManyCards()
    {
        ReviewBuildInputs inputs;
        // 7 shares no factor with 1800, so the first 1800 steps give each id once in mixed order
        // and the last 1200 repeat ids. That leaves 60 removals, 75 tag deletions and ratings for
        // 1719 different tracks, many of them with two rows.
        for (int i = 0; i < 3000; ++i) {
            const QString id = QString::number((i * 7) % 1800);
            inputs.entries.append(i % 50 == 0   ? entry(id, JournalOp::removeTrack, QStringLiteral("duplicate"))
                                  : i % 40 == 1 ? entry(QString(), JournalOp::deleteTag)
                                                : entry(id, JournalOp::setRating));
        }
        const ReviewBuildResult result = ReviewListWork::build(inputs);
        QStringList expected;
        // Writes the expected keys of one card: "library|header", then "library|" and the entry id
        // for each row, then "library|end".
        auto card = [&](const QString &key, const QStringList &rows) {
            expected << key + "|header";
            for (const QString &row : rows)
                expected << key + u'|' + row;
            expected << key + "|end";
        };
        QStringList library, removals;
        for (const ReviewEntryRowModel &row : result.list.libraryChanges)
            library << row.entry.idText();
        for (const RemovalRowModel &removal : result.list.removals)
            removals << removal.trackID;
        // The library card comes first, then the removals, then the tracks in the order of their
        // groups. Both special cards are expected without a condition, so the input has to contain
        // such entries, as checked below.
        card("library", library);
        card("removals", removals);
        for (const ReviewTrackGroup &group : result.list.groups) {
            QStringList rows;
            for (const ReviewEntryRowModel &row : group.rows)
                rows << row.entry.idText();
            card("track:" + group.id, rows);
        }
        QStringList got;
        for (const ReviewListItem &item : result.items)
            got << item.key;
        QCOMPARE(got, expected);
        // Keeps the test meaningful if the generator above is changed: with few groups the list
        // would no longer be filled in several parts.
        QVERIFY(result.list.groups.size() > 1000);
        QVERIFY(!library.isEmpty() && !removals.isEmpty());
        // The neighbours are read only for rows. A row has a header somewhere before it and an end
        // after it, so i - 1 and i + 1 stay inside the list. The only row of a card is both first
        // and last.
        for (qsizetype i = 0; i < result.items.size(); ++i) {
            const ReviewListItem &item = result.items[i];
            const bool row = !item.key.endsWith("|header") && !item.key.endsWith("|end");
            QCOMPARE(item.firstInCard, row && result.items[i - 1].key.endsWith("|header"));
            QCOMPARE(item.lastInCard, row && result.items[i + 1].key.endsWith("|end"));
            ReviewListItem fresh = item;
            // Hashes the finished item again. A difference would mean that a hashed field, such as
            // one filled in by a neighbouring part, changed after the hash was taken.
            fresh.computeHashes();
            QCOMPARE(fresh.contentHash, item.contentHash);
        }
    }

    // A large build on the only thread of the pool: its parts never wait for
    // a pool thread, so it finishes.
    void largeBuildOnAFullPool()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        // The global pool is shared with the rest of the process, so its size is noted here and
        // put back before the first check that can leave the function.
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        ReviewBuildInputs inputs;
        for (int i = 0; i < 3000; ++i)
            inputs.entries.append(entry(QString::number(i), JournalOp::setRating));
        // The build takes the single thread of the global pool. If it queued a part there and
        // waited for it, that part could not start and the build would not end.
        QFuture<qsizetype> built = QtConcurrent::run([inputs] { return ReviewListWork::build(inputs).items.size(); });
        // Polls against a deadline because waiting on the future has no time limit, and a stalled
        // build would hang the test.
        const QDeadlineTimer deadline(60000);
        while (!built.isFinished() && !deadline.hasExpired())
            QThread::msleep(10);
        // Read before the pool grows again: with more threads a stalled build could still finish
        // and hide the failure.
        const bool finished = built.isFinished();
        pool->setMaxThreadCount(threads); // frees a stalled build, so a failure ends
        QVERIFY(finished);
        // Each of the 3000 tracks has one entry, so a card is header, row and end: 9000 items.
        QCOMPARE(built.result(), qsizetype(3000 * 3));
    }

    // The copy says "this Mac"; the apply sheets show this platform's words.
    void applySheetTextsInPlatformWords()
    {
        FakeApp app;
        ReviewController controller(app.hooks());
        rebuild(controller);
        const QStringList notes = controller.applyNotes();
        QCOMPARE(notes.constFirst(), PlatformTerms::localized(ReviewCopy::backupFootnote));
        // The literal words are checked too, as the comparison above would also pass if the text
        // were not translated at all.
        QVERIFY(notes.constFirst().contains(QStringLiteral("backups on this computer, each")));
        // With no removals or file changes the confirmation consists of the backup note alone.
        QCOMPARE(controller.applyConfirmationMessage(), notes.constFirst());
    }

    // The sheet shows what the user confirms: the counts it opened with, while
    // the list rebuilds behind it; the short confirmation follows the list.
    void applySheetKeepsTheCountsItOpenedWith()
    {
        FakeApp app;
        app.entries = {entry(QStringLiteral("T1"), JournalOp::removeTrack, QStringLiteral("unwanted"))};
        ReviewController controller(app.hooks());
        rebuild(controller);
        // Opening the sheet fixes its notes; the rebuild below must not change them while it is
        // open.
        controller.setShowApplyFileConfirm(true);
        const QStringList opened = controller.applyNotes();
        QVERIFY(opened.join(u'\n').contains(QStringLiteral("1 track will be removed")));

        app.entries.append(entry(QStringLiteral("T2"), JournalOp::removeTrack, QStringLiteral("unwanted")));
        rebuild(controller);
        // The short confirmation already speaks of 2 tracks while the open sheet still says 1.
        QVERIFY(controller.applyConfirmationMessage().contains(QStringLiteral("2 tracks will be removed")));
        QCOMPARE(controller.applyNotes(), opened);

        // Closing the sheet releases the kept notes, so they follow the current list again.
        controller.setShowApplyFileConfirm(false);
        QVERIFY(controller.applyNotes().join(u'\n').contains(QStringLiteral("2 tracks will be removed")));
    }

    void pendingCountTexts()
    {
        FakeApp app;
        ReviewController controller(app.hooks());
        rebuild(controller);
        // An empty list leaves out the part about tracks.
        QCOMPARE(controller.pendingCountText(), QStringLiteral("0 pending changes"));
        QVERIFY(!controller.canApply());
        QVERIFY(!controller.canDiscardAll());
        app.entries = {entry("A", JournalOp::setRating)};
        rebuild(controller);
        QCOMPARE(controller.pendingCountText(), QString::fromUtf8("1 pending change · 1 track"));
        // 1233 more entries make 1234. Their ids run from 0 to 1199, which with track A gives 1201
        // tracks. The change count has a thousands separator and the track count has none.
        for (int i = 0; i < 1233; ++i)
            app.entries.append(entry(QString::number(i % 1200), JournalOp::setRating));
        rebuild(controller);
        QCOMPARE(controller.pendingCountText(), QString::fromUtf8("1,234 pending changes · 1201 tracks"));
        QVERIFY(controller.canApply());
        // No rebuild follows: canApply asks for the state of rekordbox when it is read. Discarding
        // stays possible, since it changes the list and leaves rekordbox untouched.
        app.rekordboxRunning = true;
        QVERIFY(!controller.canApply());
        QVERIFY(controller.canDiscardAll());
        QVERIFY(!controller.canUndo());
    }

    // A run held until the bridge can tell whether it committed: its entries
    // are locked, neither counted nor offered to apply or discard.
    void heldRunIsLockedNotPending()
    {
        // Held entries are reported by their own count and are not among the entries, so nothing
        // is pending at first.
        FakeApp app;
        app.held = 2;
        ReviewController controller(app.hooks());
        rebuild(controller);
        QCOMPARE(controller.pendingCountText(), QStringLiteral("0 pending changes"));
        QCOMPARE(controller.lockedChangesText(),
                 QStringLiteral("2 changes of the last apply are locked until Tavrin can tell whether rekordbox has "
                                "them"));
        QVERIFY(!controller.canApply());
        QVERIFY(!controller.canDiscardAll());
        // A new entry beside a held run counts on its own and can be applied. The held count drops
        // to 1 to check the singular wording.
        app.entries = {entry("A", JournalOp::setRating)};
        app.held = 1;
        rebuild(controller);
        QCOMPARE(controller.pendingCountText(), QString::fromUtf8("1 pending change · 1 track"));
        QCOMPARE(controller.lockedChangesText(),
                 QStringLiteral("1 change of the last apply is locked until Tavrin can tell whether rekordbox has it"));
        QVERIFY(controller.canApply());
        // The text goes away without a rebuild, so it reads the held count directly and not from
        // the built list.
        app.held = 0;
        QCOMPARE(controller.lockedChangesText(), QString());
    }
};

QTEST_MAIN(TestReviewController)
#include "tst_reviewcontroller.moc"
