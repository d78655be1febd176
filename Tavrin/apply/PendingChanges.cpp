#include "PendingChanges.h"

#include "AppEvents.h"
#include "AppSettings.h"
#include "ApplyCoordinator.h"
#include "ApplyHost.h"
#include "DiagnosticsLog.h"
#include "JournalStore.h"

#include "model/Track.h"
#include "mytag/TagLibraryJournal.h"

#include <QHash>
#include <algorithm>
#include <QVariantMap>

const QString PendingChanges::discardAllFailedText =
    QStringLiteral("Couldn't discard the pending changes. The Change List is unchanged.");

PendingChanges::PendingChanges(ApplyHost &host, const ApplyCoordinator &coordinator, Hooks hooks)
    : PendingChanges(host, coordinator, std::move(hooks), DiagnosticsLog::shared())
{}

PendingChanges::PendingChanges(ApplyHost &host, const ApplyCoordinator &coordinator, Hooks hooks, DiagnosticsLog &log)
    : m_host(host), m_coordinator(coordinator), m_hooks(std::move(hooks)), m_log(log)
{}

bool PendingChanges::isBusy() const
{
    return m_coordinator.isApplying() || m_coordinator.isUndoingApply();
}

PendingSummary PendingChanges::pendingSummary() const
{
    const QList<JournalEntry> entries = m_coordinator.pendingEntries();
    // Only the tracks the entries name, not the whole working copy.
    QHash<QString, Track> tracks;
    if (m_hooks.track) {
        for (const JournalEntry &entry : entries) {
            if (entry.trackID.isEmpty() || tracks.contains(entry.trackID))
                continue;
            if (const Track *track = m_hooks.track(entry.trackID))
                tracks.insert(entry.trackID, *track);
        }
    }
    return PendingSummary::of(entries, tracks, m_host.settings().writeFileTags());
}

PendingChanges::DiscardAllOutcome PendingChanges::discardAllPendingChanges()
{
    if (isBusy())
        return {DiscardAllOutcome::Kind::refused, 0};
    JournalStore &journal = m_host.journal();
    const qint64 count = journal.discardAll();
    m_log.record(DiagnosticsCategory::deck, QStringLiteral("discardAll"),
                 QVariantMap{{QStringLiteral("entries"), QString::number(count)}});
    // The store answers 0 both for an empty list and for a failed archive; lines
    // still there tell the failure apart.
    if (count == 0 && !journal.lines().isEmpty()) {
        recordErrorEvent(QStringLiteral("deck.discardAllFailed"), std::nullopt,
                         QVariantMap{{QStringLiteral("entries"), journal.lines().size()}}, m_log);
        return {DiscardAllOutcome::Kind::failed, 0};
    }
    return {DiscardAllOutcome::Kind::discarded, count};
}

bool PendingChanges::discardEntry(const JournalEntry &given)
{
    // The caller may hand us the store's own entry, which the withdrawal rewrites away.
    const JournalEntry entry = given;
    if (isBusy())
        return false;
    if (entry.op == JournalOp::removeTrack && !entry.value.isEmpty() && m_hooks.track && m_hooks.track(entry.trackID)
        && m_hooks.withdrawRemoval) {
        // Withdrawing the mark coalesces it away and brings the track back to the deck.
        const AppendOutcome outcome = m_hooks.withdrawRemoval(entry.trackID);
        if (!outcome.isFailed())
            return true;
        return m_host.journal().remove({entry.id});
    }
    return discardEntry(entry.id);
}

bool PendingChanges::discardEntry(const QUuid &id)
{
    JournalStore &journal = m_host.journal();
    const QList<JournalEntry> &entries = journal.entries();
    const auto found =
        std::find_if(entries.begin(), entries.end(), [&id](const JournalEntry &entry) { return entry.id == id; });
    if (found == entries.end())
        return false;
    if (!isTagLibraryOp(found->op))
        return journal.remove({id});

    const QList<TagCategory> categories = m_hooks.categories ? m_hooks.categories() : QList<TagCategory>();
    const std::optional<TagJournalMutation> mutation =
        TagLibraryJournal::discardMutation(id, categories, entries, journal.frozenEntryIDs());
    if (!mutation || !journal.apply(*mutation))
        return false;
    if (m_hooks.tagLibraryDidChange)
        m_hooks.tagLibraryDidChange();
    return true;
}

bool PendingChanges::discardGroup(const QList<JournalEntry> &given)
{
    const QList<JournalEntry> entries = given;
    if (isBusy() || entries.isEmpty())
        return false;
    // A tag-library line may take others with it: those go one by one.
    if (std::any_of(entries.begin(), entries.end(), [](const JournalEntry &e) { return isTagLibraryOp(e.op); })) {
        bool any = false;
        for (const JournalEntry &entry : entries)
            any = discardEntry(entry) || any;
        return any;
    }
    QList<QUuid> ids;
    QStringList withdrawn;
    for (const JournalEntry &entry : entries) {
        ids.append(entry.id);
        if (entry.op == JournalOp::removeTrack && !entry.value.isEmpty() && m_hooks.track
            && m_hooks.track(entry.trackID))
            withdrawn.append(entry.trackID);
    }
    if (!m_host.journal().remove(ids))
        return false;
    if (m_hooks.returnToSession)
        for (const QString &trackID : std::as_const(withdrawn))
            m_hooks.returnToSession(trackID);
    return true;
}

qint64 PendingChanges::discardEntries(const QString &trackID)
{
    if (isBusy())
        return 0;
    const QList<JournalEntry> entries = m_host.journal().entries(trackID);
    qint64 discarded = 0;
    for (const JournalEntry &entry : entries) {
        if (discardEntry(entry))
            ++discarded;
    }
    return discarded;
}
