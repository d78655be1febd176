/*
 * Holds what the review tab shows and takes its commands, reaching the application only through a
 * set of replaceable functions. Its properties fall into three groups, each with its own signal:
 * values from the newest accepted build, application state read live, and the tab's own dialogs
 * and folds. Because live state is announced at once while the list waits for a worker, the two
 * can differ for a moment after an edit. Destructive commands have a request step that opens a
 * confirmation and a separate step that carries them out.
 */
#pragma once

#include "ApplyReportPresentation.h"
#include "ReviewItemsModel.h"
#include "ReviewListWork.h"
#include "UndoResultPresentation.h"
#include "apply/ApplyResult.h"
#include "apply/LastApplyUndoInfo.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

// Only named here, so files that include this header do not pull in the application's own.
class AppState;

// The review tab's state and handlers; ReviewView.qml binds to it. The list
// is built off the main thread from inputs the main thread only gathers; the
// newest build wins and at most one starts per event-loop turn.
class ReviewController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ReviewItemsModel *items READ items CONSTANT)
    // The list and the counts (newest build).
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY listChanged)
    Q_PROPERTY(bool isBuilt READ isBuilt NOTIFY listChanged)
    Q_PROPERTY(QString pendingCountText READ pendingCountText NOTIFY listChanged)
    Q_PROPERTY(QString applySummaryText READ applySummaryText NOTIFY listChanged)
    Q_PROPERTY(QString discardAllButtonTitle READ discardAllButtonTitle NOTIFY listChanged)
    Q_PROPERTY(bool dropboxAffected READ dropboxAffected NOTIFY listChanged)
    Q_PROPERTY(QStringList applyNotes READ applyNotes NOTIFY listChanged)
    Q_PROPERTY(QString applyConfirmationMessage READ applyConfirmationMessage NOTIFY listChanged)
    // The application's state as the bar shows it.
    Q_PROPERTY(QString unreadableLinesText READ unreadableLinesText NOTIFY appStateChanged)
    Q_PROPERTY(QString lockedChangesText READ lockedChangesText NOTIFY appStateChanged)
    Q_PROPERTY(bool isRekordboxRunning READ isRekordboxRunning NOTIFY appStateChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY appStateChanged)
    Q_PROPERTY(bool hasEntries READ hasEntries NOTIFY appStateChanged)
    Q_PROPERTY(bool canDiscardAll READ canDiscardAll NOTIFY appStateChanged)
    Q_PROPERTY(bool canApply READ canApply NOTIFY appStateChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY appStateChanged)
    Q_PROPERTY(QString applyHelpText READ applyHelpText NOTIFY appStateChanged)
    Q_PROPERTY(QString undoHelpText READ undoHelpText NOTIFY appStateChanged)
    Q_PROPERTY(QString historyHelpText READ historyHelpText NOTIFY appStateChanged)
    Q_PROPERTY(QString backupStatusText READ backupStatusText NOTIFY appStateChanged)
    Q_PROPERTY(bool hasLastApply READ hasLastApply NOTIFY appStateChanged)
    Q_PROPERTY(QString lastApplyLine READ lastApplyLine NOTIFY appStateChanged)
    Q_PROPERTY(QString undoAppliedLine READ undoAppliedLine NOTIFY appStateChanged)
    Q_PROPERTY(QVariantList undoCounts READ undoCounts NOTIFY appStateChanged)
    Q_PROPERTY(QString overlayMessage READ overlayMessage NOTIFY appStateChanged)
    Q_PROPERTY(bool trashFilesOnRemove READ trashFilesOnRemove WRITE setTrashFilesOnRemove NOTIFY appStateChanged)
    Q_PROPERTY(bool cloudSyncEnabled READ cloudSyncEnabled NOTIFY appStateChanged)
    // The tab's own view state.
    Q_PROPERTY(bool showApplyConfirm READ showApplyConfirm WRITE setShowApplyConfirm NOTIFY viewStateChanged)
    Q_PROPERTY(
        bool showApplyFileConfirm READ showApplyFileConfirm WRITE setShowApplyFileConfirm NOTIFY viewStateChanged)
    Q_PROPERTY(bool showUndoConfirm READ showUndoConfirm WRITE setShowUndoConfirm NOTIFY viewStateChanged)
    Q_PROPERTY(
        bool showDiscardAllConfirm READ showDiscardAllConfirm WRITE setShowDiscardAllConfirm NOTIFY viewStateChanged)
    Q_PROPERTY(bool showRekordboxRunningAlert READ showRekordboxRunningAlert WRITE setShowRekordboxRunningAlert NOTIFY
                   viewStateChanged)
    Q_PROPERTY(bool showBridgeBusyAlert READ showBridgeBusyAlert WRITE setShowBridgeBusyAlert NOTIFY viewStateChanged)
    Q_PROPERTY(bool showErrorAlert READ showErrorAlert WRITE setShowErrorAlert NOTIFY viewStateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY viewStateChanged)
    Q_PROPERTY(QString errorTitle READ errorTitle NOTIFY viewStateChanged)
    Q_PROPERTY(bool showHistoryPopover READ showHistoryPopover WRITE setShowHistoryPopover NOTIFY viewStateChanged)
    Q_PROPERTY(bool hasPresentedReport READ hasPresentedReport NOTIFY viewStateChanged)
    Q_PROPERTY(QVariantMap presentedReport READ presentedReportMap NOTIFY viewStateChanged)
    Q_PROPERTY(bool reportOffersUndo READ reportOffersUndo NOTIFY viewStateChanged)
    Q_PROPERTY(bool hasUndoResult READ hasUndoResult NOTIFY viewStateChanged)
    Q_PROPERTY(QString undoResultText READ undoResultText NOTIFY viewStateChanged)
    Q_PROPERTY(QString busyMessage READ busyMessageText NOTIFY viewStateChanged)
    Q_PROPERTY(bool hasDiscardGroupCandidate READ hasDiscardGroupCandidate NOTIFY viewStateChanged)
    Q_PROPERTY(QString discardGroupButtonTitle READ discardGroupButtonTitle NOTIFY viewStateChanged)
    Q_PROPERTY(QString discardGroupMessage READ discardGroupMessage NOTIFY viewStateChanged)
    Q_PROPERTY(bool removalsCollapsed READ removalsCollapsed WRITE setRemovalsCollapsed NOTIFY viewStateChanged)
    Q_PROPERTY(bool libraryChangesCollapsed READ libraryChangesCollapsed WRITE setLibraryChangesCollapsed NOTIFY
                   viewStateChanged)

public:
    // Everything the tab reads and asks of the application; the AppState
    // constructor fills it, tests give fakes.
    struct Hooks {
        // startBuild calls this on its own thread and moves the answer to a worker, so the
        // returned value must not need the main thread when read. Left empty, no list is ever
        // built.
        std::function<ReviewBuildInputs()> inputs;
        std::function<qint64()> entryCount; // pending entries
        // Entries of a run held until the bridge can tell whether it committed.
        std::function<qint64()> heldEntryCount;
        std::function<qint64()> unreadableLineCount;
        std::function<bool()> isApplying;
        std::function<bool()> isUndoingApply;
        std::function<bool()> isRefreshingLibrary;
        // nullopt when none runs, otherwise the text of its current step.
        std::function<std::optional<QString>()> remoteRunningStep; // a companion's apply runs
        std::function<bool()> isRekordboxRunning;                  // the monitor's last poll
        std::function<bool()> refreshRekordbox;                    // polls now
        std::function<void()> quitRekordbox;
        std::function<bool()> trashFilesOnRemove;
        std::function<void(bool)> setTrashFilesOnRemove;
        std::function<bool()> cloudSyncEnabled;
        // The callback receives the result when the run ends; startApply itself returns nothing.
        std::function<void(bool dryRun, bool trashFiles, std::function<void(const ApplyResult &)>)> startApply;
        std::function<void(std::function<void(const UndoResult &)>)> undoLastApply;
        std::function<std::optional<LastApplyUndoInfo>()> lastApplyUndoInfo;
        std::function<std::optional<QDateTime>()> latestBackupDate;
        std::function<bool(const JournalEntry &)> discardEntry;
        // All of a track's rows in one rewrite, or none.
        std::function<bool(const QList<JournalEntry> &)> discardGroup;
        // Returns how many entries went. The AppState version answers 0 for a failure as well, so
        // 0 alone does not prove that the Change List was empty.
        std::function<qint64()> discardAllPendingChanges;
        // Takes the removal mark off a track. The AppState version drops setRemoval's answer, so
        // nothing is reported back.
        std::function<void(const QString &trackID)> unmark;
        std::function<QString()> dataFolder;
        // nullopt when the working copy holds no track with that id.
        std::function<std::optional<QString>(const QString &trackID)> workingCopyTitle;
        // The one hook the constructor fills when it is empty, with the desktop's own opener.
        std::function<void(const QUrl &)> openURL;
    };

    // Fills the hooks, connects the signals and schedules the first build.
    explicit ReviewController(AppState *state, QObject *parent = nullptr);
    // Connects no signals and schedules nothing. Whoever uses it calls scheduleRebuild() and
    // notifyAppStateChanged() when the fakes' answers change.
    explicit ReviewController(Hooks hooks, QObject *parent = nullptr);

    // The model is a child of the controller and goes with it, so callers must not delete it.
    [[nodiscard]] ReviewItemsModel *items() const { return m_items; }
    // How folders are opened (the application's own opener).
    void setOpenURL(std::function<void(const QUrl &)> open)
    {
        // An empty function is ignored, which keeps openURL callable.
        if (open)
            m_hooks.openURL = std::move(open);
    }
    // A reference to the member that applyResult replaces; copy what must last beyond the next
    // build.
    [[nodiscard]] const ReviewBuildResult &result() const { return m_result; }

    // Asks for a new list; coalesced to one build per event-loop turn.
    Q_INVOKABLE void scheduleRebuild();
    // The application's state changed: bindings read it again.
    void notifyAppStateChanged() { emit appStateChanged(); }

    // List-derived values.
    [[nodiscard]] bool isEmpty() const { return m_result.list.isEmpty(); }
    // Tells a list that is really empty from one whose first build has not ended yet.
    [[nodiscard]] bool isBuilt() const { return m_built; }
    [[nodiscard]] QString pendingCountText() const;
    [[nodiscard]] QString applySummaryText() const;
    [[nodiscard]] QString discardAllButtonTitle() const;
    [[nodiscard]] bool dropboxAffected() const { return m_result.list.dropboxAffected; }
    // Counts of the last accepted build, not of the journal as it stands now.
    [[nodiscard]] PendingSummary summary() const { return m_result.summary; }
    [[nodiscard]] QStringList applyNotes() const;
    [[nodiscard]] QString applyConfirmationMessage() const;

    // Application state.
    [[nodiscard]] QString unreadableLinesText() const;
    [[nodiscard]] QString lockedChangesText() const;
    [[nodiscard]] bool isRekordboxRunning() const;
    [[nodiscard]] bool isBusy() const;
    // Announced by appStateChanged, which a journal change emits before the rebuilt list arrives.
    // Buttons can therefore change state ahead of the cards.
    [[nodiscard]] bool hasEntries() const;
    // Discarding does not depend on rekordbox. With 3 entries, no run and rekordbox open, this is
    // true while canApply() and canUndo() are false.
    [[nodiscard]] bool canDiscardAll() const { return hasEntries() && !isBusy(); }
    // Applying needs something pending, no run in progress and rekordbox closed, all three at
    // once.
    [[nodiscard]] bool canApply() const { return hasEntries() && !isBusy() && !isRekordboxRunning(); }
    // Pending entries play no part: an undo can be allowed with an empty Change List.
    [[nodiscard]] bool canUndo() const { return !isBusy() && !isRekordboxRunning(); }
    [[nodiscard]] QString applyHelpText() const;
    [[nodiscard]] QString undoHelpText() const;
    [[nodiscard]] QString historyHelpText() const;
    [[nodiscard]] QString backupStatusText() const;
    [[nodiscard]] bool hasLastApply() const;
    [[nodiscard]] QString lastApplyLine() const;
    [[nodiscard]] QString undoAppliedLine() const;
    [[nodiscard]] QVariantList undoCounts() const;
    [[nodiscard]] QString overlayMessage() const;
    [[nodiscard]] bool trashFilesOnRemove() const;
    void setTrashFilesOnRemove(bool value);
    [[nodiscard]] bool cloudSyncEnabled() const;

    // View state.
    [[nodiscard]] bool showApplyConfirm() const { return m_showApplyConfirm; }
    [[nodiscard]] bool showApplyFileConfirm() const { return m_showApplyFileConfirm; }
    [[nodiscard]] bool showUndoConfirm() const { return m_showUndoConfirm; }
    [[nodiscard]] bool showDiscardAllConfirm() const { return m_showDiscardAllConfirm; }
    [[nodiscard]] bool showRekordboxRunningAlert() const { return m_showRekordboxRunningAlert; }
    [[nodiscard]] bool showBridgeBusyAlert() const { return m_showBridgeBusyAlert; }
    [[nodiscard]] bool showErrorAlert() const { return m_showErrorAlert; }
    [[nodiscard]] QString errorMessage() const { return m_errorMessage; }
    [[nodiscard]] QString errorTitle() const;
    [[nodiscard]] bool showHistoryPopover() const { return m_showHistoryPopover; }
    [[nodiscard]] bool hasPresentedReport() const { return m_presentedReport.has_value(); }
    [[nodiscard]] const std::optional<ApplyReportPresentation> &presentedReport() const { return m_presentedReport; }
    // The presentedReport property reads this map, as QML takes a QVariantMap; the typed accessor
    // above serves C++ callers.
    [[nodiscard]] QVariantMap presentedReportMap() const;
    [[nodiscard]] bool reportOffersUndo() const;
    [[nodiscard]] bool hasUndoResult() const { return m_undoResult.has_value(); }
    // Empty both without a result and with an empty text; hasUndoResult() tells the two apart.
    [[nodiscard]] QString undoResultText() const { return m_undoResult ? m_undoResult->text : QString(); }
    [[nodiscard]] const std::optional<QString> &busyMessage() const { return m_busyMessage; }
    // The property needs a plain string, so no message becomes an empty one.
    [[nodiscard]] QString busyMessageText() const { return m_busyMessage.value_or(QString()); }
    [[nodiscard]] bool hasDiscardGroupCandidate() const { return m_discardGroupCandidate.has_value(); }
    [[nodiscard]] QString discardGroupButtonTitle() const;
    [[nodiscard]] QString discardGroupMessage() const;
    [[nodiscard]] bool removalsCollapsed() const { return m_removalsCollapsed; }
    [[nodiscard]] bool libraryChangesCollapsed() const { return m_libraryChangesCollapsed; }
    [[nodiscard]] const QSet<QString> &collapsedGroups() const { return m_collapsedGroups; }

    // These flags are bound with viewStateChanged as their signal, so they are changed through a
    // setter; writing the member directly would leave QML with the old value.
    void setShowApplyConfirm(bool value) { setFlag(m_showApplyConfirm, value); }
    // Opening the sheet fixes the counts and flags it shows; only the Trash toggle follows.
    void setShowApplyFileConfirm(bool value);
    // The undo confirmation and the history popover show how long ago something happened, hence
    // the refreshing setter for these two.
    void setShowUndoConfirm(bool value) { setFlagRefreshingTimes(m_showUndoConfirm, value); }
    void setShowDiscardAllConfirm(bool value) { setFlag(m_showDiscardAllConfirm, value); }
    void setShowRekordboxRunningAlert(bool value) { setFlag(m_showRekordboxRunningAlert, value); }
    void setShowBridgeBusyAlert(bool value) { setFlag(m_showBridgeBusyAlert, value); }
    void setShowErrorAlert(bool value) { setFlag(m_showErrorAlert, value); }
    void setShowHistoryPopover(bool value) { setFlagRefreshingTimes(m_showHistoryPopover, value); }
    void setRemovalsCollapsed(bool value);
    void setLibraryChangesCollapsed(bool value);

    // Cards.
    Q_INVOKABLE bool isCardExpanded(const QString &cardKey) const;
    Q_INVOKABLE void setCardExpanded(const QString &cardKey, bool expanded);
    // Goes through setCardExpanded, so a toggle follows the same path as an explicit open or
    // close.
    Q_INVOKABLE void toggleCard(const QString &cardKey) { setCardExpanded(cardKey, !isCardExpanded(cardKey)); }
    // A row's delete: the entry of that id goes at once.
    Q_INVOKABLE void deleteEntry(const QString &entryID);
    // A track card's discard: with two or more rows the confirmation comes first.
    Q_INVOKABLE void discardTrack(const QString &trackID);
    Q_INVOKABLE void confirmDiscardGroup();
    Q_INVOKABLE void cancelDiscardGroup();
    Q_INVOKABLE void unflag(const QString &trackID);

    // The action bar.
    Q_INVOKABLE void requestApply();
    // Only opens the confirmation; discardAll() is the command that removes the entries.
    Q_INVOKABLE void requestDiscardAll() { setShowDiscardAllConfirm(true); }
    Q_INVOKABLE void requestUndoFromHistory();
    Q_INVOKABLE void toggleHistoryPopover() { setShowHistoryPopover(!m_showHistoryPopover); }
    Q_INVOKABLE void quitRekordbox();
    Q_INVOKABLE void openBackupsFolder();

    // Confirmations and results.
    Q_INVOKABLE void confirmApplyNow();
    // QML's way in without an argument, fixed to a real apply.
    Q_INVOKABLE void beginApply() { beginApply(false); }
    // The tab itself only ever asks for a real apply; a dry run's report is
    // presented the same way (no undo offer, no file summary).
    void beginApply(bool dryRun);
    // The second half of an undo, after the confirmation that setShowUndoConfirm opens.
    Q_INVOKABLE void confirmUndo();
    Q_INVOKABLE void discardAll();
    Q_INVOKABLE void closeReport();
    Q_INVOKABLE void undoFromReport();
    Q_INVOKABLE void closeUndoResult();
    Q_INVOKABLE void openReportBackup();
    // `saved`: a run that reached rekordbox, only its report lost.
    void presentFailure(const QString &message, bool saved = false);

    // The report's skipped rows against the Change List as it was when the apply began.
    struct ApplyLookups {
        // Look up with the id in lower case; an upper-case id finds nothing.
        QHash<QString, JournalEntry> entriesByID; // lower-case id text
        QHash<QString, QString> tagNames;
        QHash<QString, QString> colorNames;
        // Shared ownership keeps this snapshot alive through the run, even when the store has
        // moved on to a newer one.
        std::shared_ptr<const Snapshot> snapshot;
        QList<TagCategory> resolvedCategories;
    };
    // Returned by value and to be called before the apply starts, since the run can change the
    // very entries the report's rows refer to.
    [[nodiscard]] ApplyLookups takeApplyLookups() const;
    [[nodiscard]] QList<ApplyReportSkippedRow> skippedRows(const ApplyReport &report,
                                                           const ApplyLookups &lookups) const;
    [[nodiscard]] QString skippedEntryTitle(const JournalEntry &entry) const;

    // These texts are built during static initialisation of the .cpp, so static initialisers in
    // other files must not use them.
    static const QString applyingMessage;
    static const QString undoingMessage;
    static const QString discardFailedText;

signals:
    // Emitted by applyResult once m_result and the model are both replaced, so slots read the new
    // build.
    void listChanged();
    // Carries no detail: every binding in its group is read again, whichever value changed.
    void appStateChanged();
    void viewStateChanged();

private:
    void connectTo(AppState *state);
    // The field is taken by reference, so pass one of the members behind a viewStateChanged
    // property.
    void setFlag(bool &field, bool value);
    // For what shows "… ago": read afresh whenever it opens.
    void setFlagRefreshingTimes(bool &field, bool value);
    void startBuild();
    void applyResult(ReviewBuildResult result);
    // Called by applyResult when the groups' ids changed, except on the first build.
    void pruneCollapsedGroups(const QList<ReviewTrackGroup> &groups);
    // Not const, unlike canApply() and canUndo(), so do not treat it as a mere question.
    [[nodiscard]] bool mayStartBridgeRun();
    // Takes the lookups captured when the apply began instead of reading the Change List at the
    // end.
    void finishApply(const ApplyResult &result, const ApplyLookups &lookups);
    void finishUndo(const UndoResult &result);

    Hooks m_hooks;
    ReviewItemsModel *m_items = nullptr;
    // Default-constructed until the first build is accepted, then replaced as a whole, never
    // merged.
    ReviewBuildResult m_result;
    bool m_built = false;
    // True from the first scheduleRebuild() call until its zero timer fires; calls in between add
    // nothing.
    bool m_rebuildScheduled = false;
    // Number of the build started last; 0 means none has started.
    quint64 m_buildGeneration = 0;
    // Number of the build shown now. It is lower than m_buildGeneration while a newer build runs,
    // and equal once that one is accepted.
    quint64 m_appliedGeneration = 0;

    bool m_showApplyConfirm = false;
    bool m_showApplyFileConfirm = false;
    // What the apply confirmation sheet shows, taken when it opened.
    struct ApplySheetInputs {
        PendingSummary summary;
        bool dropboxAffected = false;
        bool cloudSyncEnabled = false;
    };
    // A copy, so the sheet keeps the numbers it opened with while rebuilds replace m_result behind
    // it.
    std::optional<ApplySheetInputs> m_applySheetInputs;
    bool m_showUndoConfirm = false;
    bool m_showDiscardAllConfirm = false;
    bool m_showRekordboxRunningAlert = false;
    bool m_showBridgeBusyAlert = false;
    bool m_showErrorAlert = false;
    QString m_errorMessage;
    // Belongs to m_errorMessage: whether the failed run had still reached rekordbox. Set the two
    // together.
    bool m_errorOfSavedRun = false;
    std::optional<ApplyReportPresentation> m_presentedReport;
    std::optional<UndoResultPresentation> m_undoResult;
    std::optional<QString> m_busyMessage;
    // Group ids, pruned against each new list. A group that leaves and later returns is therefore
    // no longer in the set.
    QSet<QString> m_collapsedGroups;
    bool m_showHistoryPopover = false;
    // A copy of the group, not a pointer into m_result, so a rebuild while the question is open
    // cannot invalidate it.
    std::optional<ReviewTrackGroup> m_discardGroupCandidate;
    // The two section folds are plain flags, so pruning the group ids does not touch them.
    bool m_removalsCollapsed = false;
    bool m_libraryChangesCollapsed = false;
};
