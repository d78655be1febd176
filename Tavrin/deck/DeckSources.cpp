/*
 * Forwards each deck read straight to one of the two stores and keeps no copy, so answers follow
 * the stores' current state.
 */
#include "DeckSources.h"

#include "JournalStore.h"
#include "SnapshotStore.h"

StoreDeckSources::StoreDeckSources(const SnapshotStore &snapshots, const JournalStore &journal)
    : m_snapshots(snapshots), m_journal(journal)
{}

const Snapshot *StoreDeckSources::snapshot() const
{
    // get() hands out a plain pointer without ownership; callers must not delete it.
    return m_snapshots.snapshot().get();
}

const QHash<QString, const Track *> &StoreDeckSources::tracksByID() const
{
    return m_snapshots.tracksByID();
}

const QList<JournalEntry> &StoreDeckSources::pendingEntries() const
{
    return m_journal.entries();
}

qint64 StoreDeckSources::journalRevision() const
{
    return m_journal.revision();
}
