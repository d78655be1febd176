#pragma once

#include "TagCategoryOverlay.h"
#include "TagJournalMutation.h"
#include "model/FilterCriterion.h"

#include <QHash>
#include <QList>
#include <QRandomGenerator>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

// Turns My Tag library edits into rewrites of the pending Change List. The
// categories handed in are the working copy's (not resolved); `pending` is the
// whole Change List in order, frozen entries included. Frozen entries belong
// to an apply in progress: they are never removed or rewritten, but take part
// in every replay. Pure functions, any thread.
namespace TagLibraryJournal {

// A fresh tag id: decimal text of a random integer in 1...4294967295 that is
// not the id of a category or tag, nor the tagID of a pending entry.
[[nodiscard]] QString newTagID(const QList<TagCategory> &categories, const QList<JournalEntry> &pending);
[[nodiscard]] QString newTagID(const QList<TagCategory> &categories, const QList<JournalEntry> &pending,
                               QRandomGenerator &generator);

// The rewrite that adds one new entry: supersedes earlier renames and moves of
// the same tag, withdraws a creation that is deleted again with its uses, and
// refreshes the prev of the remaining tag-library entries.
[[nodiscard]] TagJournalMutation mutation(const JournalEntry &entry, const QList<TagCategory> &categories,
                                          const QList<JournalEntry> &pending, const QSet<QUuid> &frozenIDs);

// Several new entries as one rewrite; the surviving new entries are in `batch`.
[[nodiscard]] TagJournalMutation batchMutation(const QList<JournalEntry> &entries, const QList<TagCategory> &categories,
                                               const QList<JournalEntry> &pending, const QSet<QUuid> &frozenIDs);

// `pending` without the entries whose ids are named, then `entry` when asked for.
[[nodiscard]] QList<JournalEntry> candidate(const QSet<QUuid> &removing, bool appendingEntry,
                                            const QList<JournalEntry> &pending, const JournalEntry &entry);

// The mutation that turns `pending` into `candidate`, whose replay is given.
// A new entry is appended only when its step applied.
[[nodiscard]] TagJournalMutation buildMutation(const QList<JournalEntry> &pending, const QList<JournalEntry> &candidate,
                                               const std::optional<JournalEntry> &newEntry,
                                               const TagCategoryOverlay::Replay &replay, const QSet<QUuid> &frozenIDs);

// Discarding one pending entry with everything that depends on it. None when
// the entry is not pending, or it or anything it takes along is frozen.
[[nodiscard]] std::optional<TagJournalMutation> discardMutation(const QUuid &entryID,
                                                                const QList<TagCategory> &categories,
                                                                const QList<JournalEntry> &pending,
                                                                const QSet<QUuid> &frozenIDs);

// The entries that name a temporary tag id of the map, rewritten to the id the
// database gave the tag; only changed copies, in input order.
[[nodiscard]] QList<JournalEntry> remapTagIDs(const QList<JournalEntry> &entries,
                                              const QHash<QString, QString> &idRemap);

// The deck's filters after an apply: a My Tag criterion on a remapped id names
// the new id (same name); every other criterion stays as it is.
[[nodiscard]] FilterCriterion remapTagCriterion(const FilterCriterion &criterion,
                                                const QHash<QString, QString> &idRemap);
[[nodiscard]] QList<FilterCriterion> remapTagCriteria(const QList<FilterCriterion> &criteria,
                                                      const QHash<QString, QString> &idRemap);

} // namespace TagLibraryJournal
