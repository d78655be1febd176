// The action bar, the apply and the undo, and the reports they end with.
#include "ReviewController.h"
#include "apply/ApplyResult.h"

#include "AppCopy.h"
#include "BridgeErrorText.h"
#include "PrivateFiles.h"
#include "ReviewCopy.h"

#include <QFileInfo>
#include <QPointer>

// ---------------------------------------------------------------------------
// Action bar

void ReviewController::requestApply()
{
    if (!canApply())
        return;
    // One removal that has a file is enough for the file confirmation: removalsWithFile 0 opens
    // the plain one, 1 or more the one that also captures its inputs in setShowApplyFileConfirm.
    if (m_result.summary.removalsWithFile < 1)
        setShowApplyConfirm(true);
    else
        setShowApplyFileConfirm(true);
}

void ReviewController::requestUndoFromHistory()
{
    if (!canUndo())
        return;
    setShowHistoryPopover(false);
    setShowUndoConfirm(true);
}

void ReviewController::quitRekordbox()
{
    if (m_hooks.quitRekordbox)
        m_hooks.quitRekordbox();
}

void ReviewController::openBackupsFolder()
{
    const QString folder = (m_hooks.dataFolder ? m_hooks.dataFolder() : QString()) + QStringLiteral("/backups");
    (void)PrivateFiles::makeFolder(folder);
    m_hooks.openURL(QUrl::fromLocalFile(folder));
}

// ---------------------------------------------------------------------------
// Apply and undo

void ReviewController::confirmApplyNow()
{
    // rekordbox is asked about first here, so its alert wins even when the bridge is busy too.
    // beginApply asks again through mayStartBridgeRun, where the busy alert comes first.
    if (m_hooks.refreshRekordbox && m_hooks.refreshRekordbox()) {
        setShowRekordboxRunningAlert(true);
        return;
    }
    beginApply();
}

// Collects what skippedRows needs to put the skipped entries into words. beginApply calls it
// before the run starts, so the wording rests on the entries as they were then, whatever the run
// does to the list. Without the inputs hook the lookups stay empty and skipped rows fall back to
// their ids.
ReviewController::ApplyLookups ReviewController::takeApplyLookups() const
{
    ApplyLookups lookups;
    if (!m_hooks.inputs)
        return lookups;
    const ReviewBuildInputs inputs = m_hooks.inputs();
    for (const JournalEntry &entry : inputs.entries) {
        // Keys are lower case because the report's ids may differ in case; skippedRows lowers its
        // side as well. If two entries share a key, the first one is kept.
        const QString key = entry.idText().toLower();
        if (!lookups.entriesByID.contains(key))
            lookups.entriesByID.insert(key, entry);
    }
    lookups.snapshot = inputs.snapshot;
    lookups.resolvedCategories = inputs.resolvedCategories;
    lookups.tagNames = ReviewListBuilder::tagNames(inputs.snapshot ? inputs.snapshot->categories : QList<TagCategory>(),
                                                   inputs.resolvedCategories);
    lookups.colorNames = ReviewListBuilder::colorNames(inputs.snapshot.get());
    return lookups;
}

// An apply or undo starts only when nothing else holds the bridge and rekordbox
// is closed; otherwise the matching alert shows.
bool ReviewController::mayStartBridgeRun()
{
    // A run of this controller's own is refused without an alert, since its message is already
    // set. The alerts below are for work started elsewhere and for an open rekordbox.
    if (m_busyMessage)
        return false;
    const bool remoteRunning = m_hooks.remoteRunningStep && m_hooks.remoteRunningStep().has_value();
    if ((m_hooks.isApplying && m_hooks.isApplying()) || (m_hooks.isUndoingApply && m_hooks.isUndoingApply())
        || remoteRunning) {
        setShowBridgeBusyAlert(true);
        return false;
    }
    if (m_hooks.refreshRekordbox && m_hooks.refreshRekordbox()) {
        setShowRekordboxRunningAlert(true);
        return false;
    }
    return true;
}

// Real applies and dry runs share this path, its checks and its busy state. The two part in
// finishApply, which leaves the files out of a dry run's report.
void ReviewController::beginApply(bool dryRun)
{
    if (!mayStartBridgeRun())
        return;
    // This test has to come before the busy message is set: with no hook there would be no
    // callback, and nothing would clear the message again.
    if (!m_hooks.startApply)
        return;
    ApplyLookups lookups = takeApplyLookups();
    const bool trash = trashFilesOnRemove();
    // Set before the hook is called, so that a callback arriving at once finds the message and
    // finishApply clears it. Set afterwards, it would outlast such a run and block the next start.
    m_busyMessage = applyingMessage;
    emit viewStateChanged();
    emit appStateChanged();
    // The result can arrive after the controller is gone. The QPointer is null by then and the
    // result is dropped.
    QPointer<ReviewController> self(this);
    m_hooks.startApply(dryRun, trash, [self, lookups = std::move(lookups)](const ApplyResult &result) {
        if (self)
            self->finishApply(result, lookups);
    });
}

void ReviewController::finishApply(const ApplyResult &result, const ApplyLookups &lookups)
{
    // Shows the failure or stores the report first and clears the busy message last, on both
    // paths, so that a failed run also frees the controller for the next start.
    if (!result) {
        presentFailure(result.error().message, result.error().saved);
    } else {
        ApplyReportPresentation presentation;
        presentation.id = QUuid::createUuid();
        presentation.isDryRun = result->dryRun;
        presentation.report = result->report;
        if (!result->dryRun)
            presentation.files = result->files;
        presentation.skippedRows = skippedRows(result->report, lookups);
        m_presentedReport = std::move(presentation);
    }
    m_busyMessage.reset();
    emit viewStateChanged();
    emit appStateChanged();
}

// Follows the same steps as beginApply, but takes no lookups, because the undo result is shown
// without rows that name entries.
void ReviewController::confirmUndo()
{
    if (!mayStartBridgeRun())
        return;
    if (!m_hooks.undoLastApply)
        return;
    m_busyMessage = undoingMessage;
    emit viewStateChanged();
    emit appStateChanged();
    QPointer<ReviewController> self(this);
    m_hooks.undoLastApply([self](const UndoResult &result) {
        if (self)
            self->finishUndo(result);
    });
}

void ReviewController::finishUndo(const UndoResult &result)
{
    if (!result)
        presentFailure(result.error().message);
    else
        m_undoResult = UndoResultPresentation(*result);
    m_busyMessage.reset();
    emit viewStateChanged();
    emit appStateChanged();
}

// Picks one way to show a failed run: a saved run's message as it stands, one of the two state
// alerts when the message holds its marker, or the error alert with the text from bridgeErrorText.
void ReviewController::presentFailure(const QString &message, bool saved)
{
    // Stored before the branches because errorTitle reads it when the alert shows. A value left
    // from an earlier failure would give the wrong title.
    m_errorOfSavedRun = saved;
    // Plain case-insensitive containment, whatever the user's locale.
    if (saved) {
        // Saved runs are handled ahead of the markers: their message is shown even if it contains
        // "rekordbox_running", since that alert alone would hide that the changes were saved.
        m_errorMessage = message;
        m_showErrorAlert = true;
        emit viewStateChanged();
    } else if (message.contains(QStringLiteral("rekordbox_running"), Qt::CaseInsensitive)) {
        setShowRekordboxRunningAlert(true);
    } else if (message.contains(QStringLiteral("bridge_busy"), Qt::CaseInsensitive)) {
        setShowBridgeBusyAlert(true);
    } else {
        m_errorMessage = bridgeErrorText(message);
        m_showErrorAlert = true;
        emit viewStateChanged();
    }
}

void ReviewController::discardAll()
{
    // A missing hook counts as 0 discarded. Zero is an error just when entries remain: 0 discarded
    // with 3 left shows the alert, 0 with an empty list stays silent.
    const qint64 discarded = m_hooks.discardAllPendingChanges ? m_hooks.discardAllPendingChanges() : 0;
    if (discarded >= 1)
        return;
    if (hasEntries()) {
        m_errorOfSavedRun = false;
        m_errorMessage = discardFailedText;
        m_showErrorAlert = true;
        emit viewStateChanged();
    }
}

QString ReviewController::errorTitle() const
{
    return m_errorOfSavedRun ? ChangeListCopy::appliedWithoutReportTitle() : ChangeListCopy::errorTitle();
}

void ReviewController::closeReport()
{
    if (!m_presentedReport)
        return;
    m_presentedReport.reset();
    emit viewStateChanged();
}

void ReviewController::undoFromReport()
{
    // The report closes before the question opens. The undo itself still waits for confirmUndo and
    // its checks.
    closeReport();
    setShowUndoConfirm(true);
}

void ReviewController::closeUndoResult()
{
    if (!m_undoResult)
        return;
    m_undoResult.reset();
    emit viewStateChanged();
}

void ReviewController::openReportBackup()
{
    if (!m_presentedReport || !m_presentedReport->report.backupPath)
        return;
    // Only a folder that exists; the bridge's text never becomes anything else.
    const QString path = *m_presentedReport->report.backupPath;
    if (QFileInfo(path).isDir())
        m_hooks.openURL(QUrl::fromLocalFile(path));
}

// Tries the names in order: a fixed title for tag library operations, the working copy's current
// title, the title stored in the entry, and last the track id, so that the row has some name even
// for a track that is no longer known.
QString ReviewController::skippedEntryTitle(const JournalEntry &entry) const
{
    if (isTagLibraryOp(entry.op))
        return QStringLiteral("My Tags");
    if (m_hooks.workingCopyTitle)
        if (const auto title = m_hooks.workingCopyTitle(entry.trackID))
            return *title;
    if (!entry.trackTitle.isEmpty())
        return entry.trackTitle;
    return QStringLiteral("Track ") + entry.trackID;
}

QList<ApplyReportSkippedRow> ReviewController::skippedRows(const ApplyReport &report, const ApplyLookups &lookups) const
{
    QList<ApplyReportSkippedRow> rows;
    // A report without a skipped list gives the same empty result as one whose list is empty.
    if (!report.skipped)
        return rows;
    // Category names as the tag library reads now; everything else as it was at the start.
    const QList<TagCategory> categories =
        m_hooks.inputs ? m_hooks.inputs().resolvedCategories : lookups.resolvedCategories;
    const QHash<QString, QString> categoryNames = ReviewListBuilder::categoryNames(categories);
    const auto playlistNames = ReviewListWork::playlistNames(lookups.snapshot.get());
    for (const SkippedEntry &skipped : *report.skipped) {
        ApplyReportSkippedRow row;
        row.id = skipped.id;
        row.reason = ReviewCopy::skipReasonText(skipped.reason);
        // A hit reads as title, full stop and description, for example "My Tags. " followed by the
        // entry's description. An id that was not in the list at the start still gets a row,
        // "Entry " and the id, so no skipped entry is dropped from the report.
        const auto found = lookups.entriesByID.constFind(skipped.id.toLower());
        if (found != lookups.entriesByID.constEnd())
            row.text = skippedEntryTitle(*found) + QStringLiteral(". ")
                       + ReviewCopy::entryDescription(*found, lookups.tagNames, lookups.colorNames, playlistNames,
                                                      categoryNames);
        else
            row.text = QStringLiteral("Entry ") + skipped.id;
        rows.append(row);
    }
    return rows;
}
