/*
 * Plays one change through a list in memory, taking the new entries from `appendedEntries` so that
 * their order is settled in one place.
 */
#include "TagJournalMutation.h"

#include <QHash>
#include <QSet>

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

QList<JournalEntry> TagJournalMutation::applied(const QList<JournalEntry> &entries) const
{
    const QSet<QUuid> removed(removeIDs.cbegin(), removeIDs.cend());
    // The pointers aim into `rewrites`, which stays unchanged while the hash is in use.
    QHash<QUuid, const JournalEntry *> replacement;
    for (const JournalEntry &rewrite : rewrites)
        replacement.insert(rewrite.id, &rewrite);
    QList<JournalEntry> result;
    result.reserve(entries.size() + batch.size() + 1);
    for (const JournalEntry &entry : entries) {
        // Removal is checked first, so an id in both lists is dropped. A rewrite whose id isn't in
        // `entries` adds nothing.
        if (removed.contains(entry.id))
            continue;
        const JournalEntry *rewrite = replacement.value(entry.id, nullptr);
        result.append(rewrite ? *rewrite : entry);
    }
    result.append(appendedEntries());
    return result;
}
