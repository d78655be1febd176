#pragma once

#include "model/JournalEntry.h"

#include <QList>
#include <QUuid>
#include <optional>

// One change of the pending Change List, written by the Change List store in
// a single step: drop entries, replace entries in place, add entries at the end.
struct TagJournalMutation {
    QList<QUuid> removeIDs;
    QList<JournalEntry> rewrites; // each replaces the entry with the same id
    std::optional<JournalEntry> append;
    QList<JournalEntry> batch; // added after `append`

    [[nodiscard]] bool isEmpty() const;
    // `append` when present, then `batch` in order.
    [[nodiscard]] QList<JournalEntry> appendedEntries() const;
    // The same change made in memory: removals, then rewrites in place (the
    // later of two rewrites of one id counts), then the appended entries.
    [[nodiscard]] QList<JournalEntry> applied(const QList<JournalEntry> &entries) const;

    bool operator==(const TagJournalMutation &) const = default;
};
