#pragma once

#include "JournalEntry.h"
#include "Snapshot.h"
#include "Track.h"

#include <QHash>
#include <QList>
#include <QString>

class JournalStore;
class SnapshotStore;

// What the deck reads of the library: the working copy and the pending
// Change List. Main thread.
class DeckSources
{
public:
    virtual ~DeckSources() = default;

    // None until a working copy is loaded.
    [[nodiscard]] virtual const Snapshot *snapshot() const = 0;
    [[nodiscard]] virtual const QHash<QString, const Track *> &tracksByID() const = 0;
    // Pending entries in file order.
    [[nodiscard]] virtual const QList<JournalEntry> &pendingEntries() const = 0;
    [[nodiscard]] virtual qint64 journalRevision() const = 0;
};

// The application's stores as deck sources; both must outlive it.
class StoreDeckSources final : public DeckSources
{
public:
    StoreDeckSources(const SnapshotStore &snapshots, const JournalStore &journal);

    [[nodiscard]] const Snapshot *snapshot() const override;
    [[nodiscard]] const QHash<QString, const Track *> &tracksByID() const override;
    [[nodiscard]] const QList<JournalEntry> &pendingEntries() const override;
    [[nodiscard]] qint64 journalRevision() const override;

private:
    const SnapshotStore &m_snapshots;
    const JournalStore &m_journal;
};
