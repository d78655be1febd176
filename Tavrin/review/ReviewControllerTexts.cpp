// What the review shows in words: counts, help, the last apply and the discard prompts.
#include "ReviewController.h"

#include "PlatformTerms.h"
#include "RelativeDate.h"
#include "ReviewCopy.h"

#include <QLocale>

namespace {

const QString kDot = QStringLiteral(" \u00B7 ");

// The shortcut and wording pass through PlatformTerms on each call, while undoHelp below is plain
// text that needs no such step.
QString undoRunningHelp()
{
    return PlatformTerms::localized(QStringLiteral("rekordbox is running. Quit it (\u2318Q) to undo."));
}

const QString undoHelp = QStringLiteral(
    "Undo reverts the last apply as a whole: database, files and Trash. The entries then show up here again.");

} // namespace

QString ReviewController::pendingCountText() const
{
    const qint64 n = m_result.entryCount;
    QString text =
        n == 1 ? QStringLiteral("1 pending change") : ReviewCopy::groupedCount(n) + QStringLiteral(" pending changes");
    // The track part is left out when no track is involved: one entry and trackCount 0 give just
    // "1 pending change".
    if (m_result.trackCount != 0)
        text += kDot + ReviewCopy::pluralized(m_result.trackCount, QStringLiteral("track"), QStringLiteral("tracks"));
    return text;
}

QString ReviewController::applySummaryText() const
{
    // Having no summary becomes an empty string, so callers need not deal with an optional.
    return ReviewCopy::applySummary(m_result.summary, trashFilesOnRemove()).value_or(QString());
}

QString ReviewController::discardAllButtonTitle() const
{
    // The hook's count comes before the one in the last built result, the same choice hasEntries
    // makes, so the button and that test agree.
    const qint64 n = m_hooks.entryCount ? m_hooks.entryCount() : m_result.entryCount;
    if (n == 1)
        return QStringLiteral("Discard 1 Change");
    return QStringLiteral("Discard ") + ReviewCopy::groupedCount(n) + QStringLiteral(" Changes");
}

// The notes name this computer in this platform's words ("this Mac" in the copy).
QStringList ReviewController::applyNotes() const
{
    // While the file sheet is open its captured inputs are used, otherwise the live ones. The
    // trash setting is read live in both cases, so switching it in the open sheet changes the
    // notes.
    const ApplySheetInputs live{m_result.summary, dropboxAffected(), cloudSyncEnabled()};
    const ApplySheetInputs &inputs = m_applySheetInputs ? *m_applySheetInputs : live;
    QStringList notes = ReviewCopy::applyNotes(inputs.summary, trashFilesOnRemove(), inputs.dropboxAffected);
    // Added before the loop, so that the warning gets the platform's words as well.
    if (inputs.cloudSyncEnabled)
        notes.append(ReviewCopy::cloudSyncWarning);
    for (QString &note : notes)
        note = PlatformTerms::localized(note);
    return notes;
}

QString ReviewController::applyConfirmationMessage() const
{
    return PlatformTerms::localized(ReviewCopy::applyConfirmationMessage(m_result.summary, trashFilesOnRemove(),
                                                                         dropboxAffected(), cloudSyncEnabled()));
}

QString ReviewController::unreadableLinesText() const
{
    // A missing hook counts as 0, and anything below 1 gives an empty text, which means there is
    // nothing to report. lockedChangesText follows the same rule.
    const qint64 n = m_hooks.unreadableLineCount ? m_hooks.unreadableLineCount() : 0;
    if (n < 1)
        return {};
    if (n == 1)
        return QStringLiteral("1 unreadable Change List line is skipped");
    return QString::number(n) + QStringLiteral(" unreadable Change List lines are skipped");
}

QString ReviewController::lockedChangesText() const
{
    const qint64 n = m_hooks.heldEntryCount ? m_hooks.heldEntryCount() : 0;
    if (n < 1)
        return {};
    if (n == 1)
        return QStringLiteral("1 change of the last apply is locked until Tavrin can tell whether rekordbox has it");
    return ReviewCopy::groupedCount(n)
           + QStringLiteral(" changes of the last apply are locked until Tavrin can tell whether rekordbox has them");
}

bool ReviewController::isRekordboxRunning() const
{
    // The answer behind the help texts. The decision to start a run rests on refreshRekordbox
    // instead, which mayStartBridgeRun calls right before the start.
    return m_hooks.isRekordboxRunning && m_hooks.isRekordboxRunning();
}

bool ReviewController::isBusy() const
{
    // Calling an empty std::function throws, so a hook that is not set is taken as false.
    auto yes = [](const std::function<bool()> &f) { return f && f(); };
    // A remote step counts as soon as the optional holds a value, even an empty text. A library
    // refresh makes the review busy too.
    return m_busyMessage || yes(m_hooks.isApplying) || yes(m_hooks.isUndoingApply) || yes(m_hooks.isRefreshingLibrary)
           || (m_hooks.remoteRunningStep && m_hooks.remoteRunningStep());
}

bool ReviewController::hasEntries() const
{
    return (m_hooks.entryCount ? m_hooks.entryCount() : m_result.entryCount) > 0;
}

QString ReviewController::applyHelpText() const
{
    if (isRekordboxRunning())
        return PlatformTerms::localized(QStringLiteral("rekordbox is running. Quit it (\u2318Q) to apply."));
    return QStringLiteral("Applies all pending changes to the rekordbox database, with a backup.");
}

QString ReviewController::undoHelpText() const
{
    return isRekordboxRunning() ? undoRunningHelp() : undoHelp;
}

QString ReviewController::historyHelpText() const
{
    QString text = QStringLiteral("History: undo the last apply, open the backups folder.");
    // The undo help follows after a blank line, and only when there is an apply to undo; it then
    // depends on whether rekordbox is running.
    if (hasLastApply())
        text += QStringLiteral("\n\n") + undoHelpText();
    return text;
}

QString ReviewController::backupStatusText() const
{
    const std::optional<QDateTime> date = m_hooks.latestBackupDate ? m_hooks.latestBackupDate() : std::nullopt;
    if (!date)
        return QStringLiteral("Automatic before every apply \u00B7 none yet");
    return QStringLiteral("Automatic before every apply \u00B7 last one ") + relativeDateString(*date);
}

bool ReviewController::hasLastApply() const
{
    // A missing hook and a hook without a value both mean that there is no last apply. The getters
    // below treat them alike and return empty results.
    return m_hooks.lastApplyUndoInfo && m_hooks.lastApplyUndoInfo().has_value();
}

QString ReviewController::lastApplyLine() const
{
    const auto info = m_hooks.lastApplyUndoInfo ? m_hooks.lastApplyUndoInfo() : std::nullopt;
    if (!info)
        return {};
    return ReviewCopy::lastApplyLine(relativeDateString(info->date), info->removed, info->trashed, info->filesWritten);
}

QString ReviewController::undoAppliedLine() const
{
    const auto info = m_hooks.lastApplyUndoInfo ? m_hooks.lastApplyUndoInfo() : std::nullopt;
    if (!info)
        return {};
    // US English words and format; the user's own time zone.
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    // Converted before date and time are split, since the zone can change the day: 23:30 UTC is
    // 1:30 AM on the next day at UTC+2. The fixed locale keeps month names and AM/PM in English on
    // any system.
    const QDateTime local = info->date.toLocalTime();
    const QString formatted = en.toString(local.date(), QStringLiteral("MMM d, yyyy")) + QStringLiteral(" at ")
                              + en.toString(local.time(), QStringLiteral("h:mm AP"));
    return QStringLiteral("Applied ") + relativeDateString(info->date) + kDot + formatted;
}

QVariantList ReviewController::undoCounts() const
{
    const auto info = m_hooks.lastApplyUndoInfo ? m_hooks.lastApplyUndoInfo() : std::nullopt;
    if (!info)
        return {};
    // The values leave as strings, so the view shows them without number formatting of its own.
    // The order of the rows below is the order in the list.
    auto row = [](const char *label, qint64 value) {
        return QVariantMap{{"label", QString::fromUtf8(label)}, {"value", QString::number(value)}};
    };
    return {row("Removed from rekordbox", info->removed), row("In Trash", info->trashed),
            row("Changed audio files", info->filesWritten)};
}

QString ReviewController::overlayMessage() const
{
    // A remote step takes precedence over this controller's own message. With neither, the text is
    // empty.
    if (m_hooks.remoteRunningStep)
        if (const auto step = m_hooks.remoteRunningStep())
            return *step;
    return m_busyMessage.value_or(QString());
}

bool ReviewController::trashFilesOnRemove() const
{
    // Without a hook the answer is true, so files go to the Trash by default. The other yes/no
    // hooks here, such as cloudSyncEnabled, default to false.
    return !m_hooks.trashFilesOnRemove || m_hooks.trashFilesOnRemove();
}

void ReviewController::setTrashFilesOnRemove(bool value)
{
    // Compared with the effective value, default included, so setting the same value again emits
    // nothing. The hook stores the value before the signals go out, because listeners then read it
    // back through trashFilesOnRemove.
    if (m_hooks.setTrashFilesOnRemove && value != trashFilesOnRemove()) {
        m_hooks.setTrashFilesOnRemove(value);
        emit appStateChanged();
        emit listChanged();
    }
}

bool ReviewController::cloudSyncEnabled() const
{
    return m_hooks.cloudSyncEnabled && m_hooks.cloudSyncEnabled();
}

QVariantMap ReviewController::presentedReportMap() const
{
    return m_presentedReport ? m_presentedReport->toVariantMap() : QVariantMap();
}

bool ReviewController::reportOffersUndo() const
{
    // The report decides with the current hasLastApply, not the state at the time it was made.
    // Once the report is closed the answer is false.
    return m_presentedReport && m_presentedReport->offersUndo(hasLastApply());
}

QString ReviewController::discardGroupButtonTitle() const
{
    if (!m_discardGroupCandidate)
        return {};
    // The plural needs no case for one: discardTrack makes a group the candidate from two rows on
    // and discards a single row directly.
    return QStringLiteral("Discard ") + QString::number(m_discardGroupCandidate->rows.size())
           + QStringLiteral(" Changes");
}

QString ReviewController::discardGroupMessage() const
{
    if (!m_discardGroupCandidate)
        return {};
    // Title and count come from the stored candidate, the same one confirmDiscardGroup sends on,
    // so the number in the question is the number of entries handed over.
    return u'\u201C' + m_discardGroupCandidate->title + QStringLiteral("\u201D: all ")
           + QString::number(m_discardGroupCandidate->rows.size())
           + QStringLiteral(" pending changes are removed from the list. rekordbox stays untouched.");
}
