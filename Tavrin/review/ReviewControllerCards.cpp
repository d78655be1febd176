// View state: the confirmations, the collapsed cards and the discards made from them.
#include "ReviewController.h"

namespace {

// These keys have to equal the cardKey of the list items, because the model finds a card's rows by
// comparing the two. A track card's key is the prefix and the group id: "track:42" stands for
// group "42".
const QString kLibraryCard = QStringLiteral("library");
const QString kRemovalsCard = QStringLiteral("removals");
const QString kTrackCardPrefix = QStringLiteral("track:");

} // namespace

// The field is one of the controller's own members, passed by reference. Setting the value it
// already has emits nothing, which keeps a binding that writes back from looping.
void ReviewController::setFlag(bool &field, bool value)
{
    if (field == value)
        return;
    field = value;
    emit viewStateChanged();
}

void ReviewController::setShowApplyFileConfirm(bool value)
{
    // Tested here as well as in setFlag, because a repeated true would otherwise replace the
    // captured inputs while the sheet is open.
    if (value == m_showApplyFileConfirm)
        return;
    // Freezes the inputs for as long as the sheet is open; applyNotes prefers them to live values.
    // They are in place before setFlag emits, so views that read the notes on that signal get the
    // frozen ones.
    if (value)
        m_applySheetInputs = ApplySheetInputs{m_result.summary, dropboxAffected(), cloudSyncEnabled()};
    else
        m_applySheetInputs.reset();
    setFlag(m_showApplyFileConfirm, value);
}

void ReviewController::setFlagRefreshingTimes(bool &field, bool value)
{
    // Goes out on the change from false to true alone, ahead of the flag, so that texts bound to
    // appStateChanged, such as relative dates, are read again as the view opens.
    if (value && !field)
        emit appStateChanged();
    setFlag(field, value);
}

void ReviewController::setRemovalsCollapsed(bool value)
{
    setCardExpanded(kRemovalsCard, !value);
}

void ReviewController::setLibraryChangesCollapsed(bool value)
{
    setCardExpanded(kLibraryCard, !value);
}

bool ReviewController::isCardExpanded(const QString &cardKey) const
{
    if (cardKey == kLibraryCard)
        return !m_libraryChangesCollapsed;
    if (cardKey == kRemovalsCard)
        return !m_removalsCollapsed;
    // The set holds the collapsed groups, so a track that is new to the list starts open. A key of
    // no known form counts as open too.
    if (cardKey.startsWith(kTrackCardPrefix))
        return !m_collapsedGroups.contains(cardKey.mid(kTrackCardPrefix.size()));
    return true;
}

void ReviewController::setCardExpanded(const QString &cardKey, bool expanded)
{
    if (isCardExpanded(cardKey) == expanded)
        return;
    if (cardKey == kLibraryCard)
        m_libraryChangesCollapsed = !expanded;
    else if (cardKey == kRemovalsCard)
        m_removalsCollapsed = !expanded;
    else if (cardKey.startsWith(kTrackCardPrefix)) {
        const QString id = cardKey.mid(kTrackCardPrefix.size());
        if (expanded)
            m_collapsedGroups.remove(id);
        else
            m_collapsedGroups.insert(id);
    } else
        return;
    // The new state is stored by now, which matters because the model's signal makes views ask for
    // it again. An unknown key has returned above without a signal.
    m_items->cardExpansionChanged(cardKey);
    emit viewStateChanged();
}

void ReviewController::deleteEntry(const QString &entryID)
{
    if (!m_hooks.discardEntry)
        return;
    // Ids compared as values: no text per row on a click.
    const std::optional<QUuid> id = JournalEntry::uuidFromText(entryID);
    // Text that is not a valid id discards nothing.
    if (!id)
        return;
    auto matches = [&](const ReviewEntryRowModel &row) { return row.entry.id == *id; };
    for (const ReviewEntryRowModel &row : std::as_const(m_result.list.libraryChanges))
        if (matches(row)) {
            m_hooks.discardEntry(row.entry);
            return;
        }
    for (const ReviewTrackGroup &group : std::as_const(m_result.list.groups))
        for (const ReviewEntryRowModel &row : group.rows)
            if (matches(row)) {
                m_hooks.discardEntry(row.entry);
                return;
            }
}

void ReviewController::discardTrack(const QString &trackID)
{
    for (const ReviewTrackGroup &group : std::as_const(m_result.list.groups)) {
        if (group.id != trackID)
            continue;
        // Two or more rows wait for a confirmation, a single row is discarded at once, and an
        // empty group does nothing.
        if (group.rows.size() >= 2) {
            m_discardGroupCandidate = group;
            emit viewStateChanged();
        } else if (group.rows.size() == 1 && m_hooks.discardEntry) {
            m_hooks.discardEntry(group.rows.constFirst().entry);
        }
        return;
    }
}

void ReviewController::confirmDiscardGroup()
{
    if (!m_discardGroupCandidate)
        return;
    // Copied because the reset below destroys the candidate. The hook thus gets the rows the
    // question was about, even if the list has been rebuilt since, and the question closes even
    // without a hook.
    const ReviewTrackGroup group = *m_discardGroupCandidate;
    m_discardGroupCandidate.reset();
    emit viewStateChanged();
    if (!m_hooks.discardGroup)
        return;
    QList<JournalEntry> entries;
    entries.reserve(group.rows.size());
    for (const ReviewEntryRowModel &row : group.rows)
        entries.append(row.entry);
    m_hooks.discardGroup(entries);
}

void ReviewController::cancelDiscardGroup()
{
    if (!m_discardGroupCandidate)
        return;
    m_discardGroupCandidate.reset();
    emit viewStateChanged();
}

void ReviewController::unflag(const QString &trackID)
{
    if (m_hooks.unmark)
        m_hooks.unmark(trackID);
}
