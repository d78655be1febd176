#include "TagJournalMutation.h"

bool TagJournalMutation::isEmpty() const
{
    return removeIDs.isEmpty() && rewrites.isEmpty() && !append && batch.isEmpty();
}

QList<JournalEntry> TagJournalMutation::appendedEntries() const
{
    QList<JournalEntry> entries;
    entries.reserve(batch.size() + (append ? 1 : 0));
    if (append)
        entries.append(*append);
    entries.append(batch);
    return entries;
}
