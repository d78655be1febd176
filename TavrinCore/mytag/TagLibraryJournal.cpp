/*
 * Turns tag-library edits into small rewrites of the pending list by replaying shorter lists and
 * comparing the outcome. `mutation` replays the plain append as the reference, tries lists with
 * fewer entries and hands the first that agrees to `buildMutation`, which works out removals,
 * refreshed `prev` values and the append. `batchMutation` repeats this per entry and reports the
 * net difference; `discardMutation` drops an entry and replays until no other entry loses its
 * effect. The remap functions swap ids without a replay. No state is shared, but list order
 * matters, as each replay depends on it.
 */
#include "TagLibraryJournal.h"

namespace TagLibraryJournal {

namespace {

// These ops carry the tag id in `value`, while tag-library ops carry it in `tagID`; searches for a
// tag's entries have to look at both.
bool isTrackTagOp(JournalOp op)
{
    return op == JournalOp::addTag || op == JournalOp::removeTag;
}

// Tells whether a shorter list may stand in for the reference. `deletedTagIDs` is left out of the
// comparison, because a list that withdraws a creation together with its deletion has no deletion
// left to record. The new entry itself may be skipped: `buildMutation` then leaves it out.
bool agrees(const TagCategoryOverlay::Replay &candidate, const TagCategoryOverlay::Replay &reference,
            const QUuid &newID)
{
    if (candidate.resolved.categories != reference.resolved.categories
        || candidate.resolved.aliases != reference.resolved.aliases)
        return false;
    // The shorter list may not make any other entry ineffective.
    for (const QUuid &id : candidate.skippedIDs) {
        if (id != newID && !reference.skippedIDs.contains(id))
            return false;
    }
    return true;
}

QSet<QString> tagIDsOf(const QList<TagCategory> &categories)
{
    QSet<QString> ids;
    for (const TagCategory &category : categories) {
        for (const TagDef &tag : category.tags)
            ids.insert(tag.id);
    }
    return ids;
}

} // namespace

QString newTagID(const QList<TagCategory> &categories, const QList<JournalEntry> &pending)
{
    return newTagID(categories, pending, *QRandomGenerator::system());
}

// Draws until an id is free. Ids named by pending entries count as taken even if the tag is
// deleted again, so two entries can't come to mean different tags by one id. `QString::number`
// writes no leading zeros, which gives the canonical form.
QString newTagID(const QList<TagCategory> &categories, const QList<JournalEntry> &pending, QRandomGenerator &generator)
{
    QSet<QString> inUse = tagIDsOf(categories);
    for (const TagCategory &category : categories)
        inUse.insert(category.id);
    for (const JournalEntry &entry : pending) {
        if (entry.tagID)
            inUse.insert(*entry.tagID);
    }
    for (;;) {
        const quint32 value = generator.generate();
        if (value == 0)
            continue;
        const QString id = QString::number(value);
        if (!inUse.contains(id))
            return id;
    }
}

QList<JournalEntry> candidate(const QSet<QUuid> &removing, bool appendingEntry, const QList<JournalEntry> &pending,
                              const JournalEntry &entry)
{
    QList<JournalEntry> result;
    result.reserve(pending.size() + 1);
    for (const JournalEntry &x : pending) {
        if (!removing.contains(x.id))
            result.append(x);
    }
    if (appendingEntry)
        result.append(entry);
    return result;
}

// Relies on `replay` belonging to `candidate`: an entry without a previous value there did not
// apply and gets neither an append nor a rewrite. Example: with renames A to B and B to C pending,
// dropping the first makes the second replay on A, so its `prev` is rewritten from B to A.
TagJournalMutation buildMutation(const QList<JournalEntry> &pending, const QList<JournalEntry> &candidate,
                                 const std::optional<JournalEntry> &newEntry, const TagCategoryOverlay::Replay &replay,
                                 const QSet<QUuid> &frozenIDs)
{
    TagJournalMutation mutation;
    QSet<QUuid> kept;
    for (const JournalEntry &x : candidate)
        kept.insert(x.id);
    for (const JournalEntry &x : pending) {
        if (!kept.contains(x.id))
            mutation.removeIDs.append(x.id);
    }
    for (qsizetype i = 0; i < candidate.size(); ++i) {
        const JournalEntry &x = candidate.at(i);
        // Entries that aren't tag-library ops can be removed here, but their `prev` is left alone.
        if (!isTagLibraryOp(x.op))
            continue;
        const auto previous = replay.previousValues.constFind(x.id);
        if (previous == replay.previousValues.cend())
            continue;
        // The new entry stands last in its candidate.
        if (newEntry && i == candidate.size() - 1 && x.id == newEntry->id) {
            JournalEntry appended = x;
            appended.prev = *previous;
            mutation.append = appended;
        } else if (*previous != x.prev && !frozenIDs.contains(x.id)) {
            // Frozen entries keep their stored `prev` even when the replay yields another one.
            JournalEntry rewrite = x;
            rewrite.prev = *previous;
            mutation.rewrites.append(rewrite);
        }
    }
    return mutation;
}

TagJournalMutation mutation(const JournalEntry &entry, const QList<TagCategory> &categories,
                            const QList<JournalEntry> &pending, const QSet<QUuid> &frozenIDs)
{
    // Nothing to supersede without a tag-library op and a tag id, so the entry is added without a
    // replay.
    if (!isTagLibraryOp(entry.op) || !entry.tagID) {
        TagJournalMutation plain;
        plain.append = entry;
        return plain;
    }
    const QString &tagID = *entry.tagID;

    QList<JournalEntry> withEntry = pending;
    withEntry.append(entry);
    const TagCategoryOverlay::Replay reference = TagCategoryOverlay::replay(categories, withEntry);

    QSet<QUuid> sameOp;    // S: e's op and tag
    QSet<QUuid> sameTag;   // T: any tag-library op on e's tag
    QSet<QUuid> trackUses; // K: addTag / removeTag of e's tag
    bool createPending = false;
    bool createFrozen = false;
    // Frozen entries go into none of the three sets, which keeps them out of every removal below.
    // A frozen creation is only noted.
    for (const JournalEntry &x : pending) {
        const bool frozen = frozenIDs.contains(x.id);
        if (frozen) {
            if (x.op == JournalOp::createTag && x.tagID == tagID)
                createFrozen = true;
            continue;
        }
        if (isTagLibraryOp(x.op) && x.tagID == tagID) {
            sameTag.insert(x.id);
            if (x.op == entry.op)
                sameOp.insert(x.id);
            if (x.op == JournalOp::createTag)
                createPending = true;
        } else if (isTrackTagOp(x.op) && x.value == tagID) {
            trackUses.insert(x.id);
        }
    }

    struct Candidate {
        QSet<QUuid> removing;
        bool appending;
    };
    QList<Candidate> candidates;
    // The candidates stand from the largest saving to the smallest, since the first that agrees
    // wins. Example: create 7, rename 7 and add 7 to a track are pending, and 7 is now deleted.
    // The first candidate removes all three and appends no deletion. If the creation is frozen,
    // the deletion has to stay, so the second candidate removes only the rename and the track
    // entry and appends it.
    switch (entry.op) {
    case JournalOp::renameTag:
    case JournalOp::moveTag:
        if (!sameOp.isEmpty())
            candidates.append({sameOp, true});
        break;
    case JournalOp::deleteTag:
        if (createPending && !createFrozen)
            candidates.append({sameTag | trackUses, false});
        if (!sameTag.isEmpty() && !createPending)
            candidates.append({sameTag | trackUses, true});
        if (!trackUses.isEmpty())
            candidates.append({trackUses, true});
        break;
    default:
        break;
    }

    // The replay decides, not the op alone: dropping an earlier move can shift the place of other
    // tags, and dropping a creation that was merged into an existing tag loses its alias. Such a
    // list fails `agrees` and the next one is tried.
    for (const Candidate &c : std::as_const(candidates)) {
        const QList<JournalEntry> list = TagLibraryJournal::candidate(c.removing, c.appending, pending, entry);
        const TagCategoryOverlay::Replay replayed = TagCategoryOverlay::replay(categories, list);
        if (agrees(replayed, reference, entry.id))
            return buildMutation(pending, list, entry, replayed, frozenIDs);
    }
    // The plain append always agrees with itself.
    return buildMutation(pending, withEntry, entry, reference, frozenIDs);
}

// Each entry is worked out against the list its predecessors left, so a later one can supersede an
// earlier one of the same batch. A tag created and deleted within the batch can thus vanish from
// the result altogether.
TagJournalMutation batchMutation(const QList<JournalEntry> &entries, const QList<TagCategory> &categories,
                                 const QList<JournalEntry> &pending, const QSet<QUuid> &frozenIDs)
{
    QList<JournalEntry> working = pending;
    for (const JournalEntry &entry : entries)
        working = mutation(entry, categories, working, frozenIDs).applied(working);

    // The comparison goes by id, so a new entry needs an id that isn't pending yet; otherwise it
    // would count as a rewrite. The pointers aim into `pending`, which isn't changed here.
    QHash<QUuid, const JournalEntry *> original;
    for (const JournalEntry &x : pending) {
        if (!original.contains(x.id))
            original.insert(x.id, &x);
    }
    QSet<QUuid> remaining;
    for (const JournalEntry &x : std::as_const(working))
        remaining.insert(x.id);

    TagJournalMutation result;
    for (const JournalEntry &x : pending) {
        if (!remaining.contains(x.id))
            result.removeIDs.append(x.id);
    }
    for (const JournalEntry &x : std::as_const(working)) {
        const JournalEntry *before = original.value(x.id, nullptr);
        if (!before)
            result.batch.append(x);
        else if (*before != x)
            result.rewrites.append(x);
    }
    return result;
}

std::optional<TagJournalMutation> discardMutation(const QUuid &entryID, const QList<TagCategory> &categories,
                                                  const QList<JournalEntry> &pending, const QSet<QUuid> &frozenIDs)
{
    const auto found =
        std::find_if(pending.cbegin(), pending.cend(), [&](const JournalEntry &x) { return x.id == entryID; });
    if (found == pending.cend() || frozenIDs.contains(entryID))
        return std::nullopt;
    const JournalEntry &discarded = *found;
    if (!isTagLibraryOp(discarded.op)) {
        TagJournalMutation plain;
        plain.removeIDs = {discarded.id};
        return plain;
    }

    // A discarded creation takes along the tag's other library entries and its track entries, as
    // they would name a tag that was never made.
    QSet<QUuid> dropped{discarded.id};
    if (discarded.op == JournalOp::createTag && discarded.tagID) {
        const QString &tagID = *discarded.tagID;
        for (const JournalEntry &x : pending) {
            if (x.id == discarded.id)
                continue;
            if ((isTagLibraryOp(x.op) && x.tagID == tagID) || (isTrackTagOp(x.op) && x.value == tagID))
                dropped.insert(x.id);
        }
    }

    // The baseline: entries that had no effect before the discard are not held against it and stay
    // in the list.
    const TagCategoryOverlay::Replay before = TagCategoryOverlay::replay(categories, pending);
    QList<JournalEntry> kept;
    for (const JournalEntry &x : pending) {
        if (!dropped.contains(x.id))
            kept.append(x);
    }

    // Entries that only took effect because of a dropped one go as well,
    // until nothing more changes.
    TagCategoryOverlay::Replay after;
    // One round isn't enough, because removing a skipped entry can take away what a later one
    // relied on. Example: a creation that fits a full category only thanks to a pending deletion
    // is skipped once that deletion is discarded, and then goes too. Each new round follows a
    // removal, so the loop ends.
    for (;;) {
        after = TagCategoryOverlay::replay(categories, kept);
        QSet<QUuid> newlySkipped;
        for (const QUuid &id : std::as_const(after.skippedIDs)) {
            if (!before.skippedIDs.contains(id))
                newlySkipped.insert(id);
        }
        if (newlySkipped.isEmpty())
            break;
        dropped.unite(newlySkipped);
        kept.removeIf([&](const JournalEntry &x) { return newlySkipped.contains(x.id); });
    }

    // Track entries left naming a tag that exists nowhere.
    const QSet<QString> known = tagIDsOf(after.resolved.categories) | tagIDsOf(categories);
    // A tag counts as known if it is in the working copy or in the replayed result, so track
    // entries on a tag with a pending deletion stay. An alias also keeps its entries.
    kept.removeIf([&](const JournalEntry &x) {
        if (!isTrackTagOp(x.op) || known.contains(x.value) || after.resolved.aliases.contains(x.value))
            return false;
        dropped.insert(x.id);
        return true;
    });

    // Checked last, when `dropped` is complete: a single frozen entry among the dependents refuses
    // the whole discard, so no half of it is carried out.
    for (const QUuid &id : std::as_const(dropped)) {
        if (frozenIDs.contains(id))
            return std::nullopt;
    }

    // No new entry is passed, so surviving entries can only yield `prev` rewrites. The removals
    // are then listed anew from `dropped`, in pending order.
    TagJournalMutation result = buildMutation(pending, kept, std::nullopt, after, frozenIDs);
    result.removeIDs.clear();
    for (const JournalEntry &x : pending) {
        if (dropped.contains(x.id))
            result.removeIDs.append(x.id);
    }
    return result;
}

// Each id is looked up once and the result is not looked up again: with 5 to 9 and 9 to 12 in the
// map, an entry on 5 ends at 9. Ids absent from the map stay as they are.
QList<JournalEntry> remapTagIDs(const QList<JournalEntry> &entries, const QHash<QString, QString> &idRemap)
{
    QList<JournalEntry> changed;
    if (idRemap.isEmpty())
        return changed;
    for (const JournalEntry &entry : entries) {
        JournalEntry copy = entry;
        if (isTagLibraryOp(entry.op) && entry.tagID) {
            const auto mapped = idRemap.constFind(*entry.tagID);
            if (mapped != idRemap.cend())
                copy.tagID = *mapped;
        } else if (isTrackTagOp(entry.op)) {
            const auto mapped = idRemap.constFind(entry.value);
            if (mapped != idRemap.cend())
                copy.value = *mapped;
        }
        if (copy != entry)
            changed.append(copy);
    }
    return changed;
}

FilterCriterion remapTagCriterion(const FilterCriterion &criterion, const QHash<QString, QString> &idRemap)
{
    // `std::get_if` gives null when the payload holds another kind of criterion, which is then
    // returned untouched.
    const auto *tag = std::get_if<FilterCriterion::MyTag>(&criterion.payload);
    if (!tag)
        return criterion;
    const auto mapped = idRemap.constFind(tag->id);
    if (mapped == idRemap.cend())
        return criterion;
    return FilterCriterion::myTag(*mapped, tag->name);
}

QList<FilterCriterion> remapTagCriteria(const QList<FilterCriterion> &criteria, const QHash<QString, QString> &idRemap)
{
    QList<FilterCriterion> remapped;
    remapped.reserve(criteria.size());
    for (const FilterCriterion &criterion : criteria)
        remapped.append(remapTagCriterion(criterion, idRemap));
    return remapped;
}

} // namespace TagLibraryJournal
