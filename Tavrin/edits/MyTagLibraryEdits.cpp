/*
 * Records changes to the tag library as journal entries; the working copy itself is only read. A
 * single edit is checked against resolved(), the library with pending edits, then turned into an
 * entry from which TagLibraryJournal builds a mutation, using the working copy's categories and
 * the journal's entries. The journal applies that mutation, and libraryChanged runs only if this
 * succeeds. The editing methods return a refusal text, so an empty result means written or nothing
 * to do.
 */
#include "MyTagLibraryEdits.h"

#include "JournalStore.h"
#include "SnapshotStore.h"
#include "model/JournalOverlay.h"
#include "mytag/CreateTagValue.h"
#include "mytag/TagLibraryJournal.h"
#include "mytag/TagLibraryRules.h"

#include <algorithm>

MyTagLibraryEdits::MyTagLibraryEdits(JournalStore &journal, const SnapshotStore &workingCopy, EditHooks hooks,
                                     std::function<void()> libraryChanged)
    : m_journal(journal), m_workingCopy(workingCopy), m_hooks(std::move(hooks)),
      m_libraryChanged(std::move(libraryChanged))
{}

QList<TagCategory> MyTagLibraryEdits::workingCategories() const
{
    const auto snapshot = m_workingCopy.snapshot();
    // No snapshot yet reads as a library without categories, not as an error.
    return snapshot ? snapshot->categories : QList<TagCategory>();
}

TagCategoryOverlay::Resolved MyTagLibraryEdits::resolved() const
{
    if (m_hooks.resolvedTagOverlay)
        return m_hooks.resolvedTagOverlay();
    return TagCategoryOverlay::resolve(workingCategories(), m_journal.entries());
}

QString MyTagLibraryEdits::now() const
{
    return JournalEntry::timestamp(m_hooks.now ? m_hooks.now() : QDateTime::currentDateTimeUtc());
}

// The time is passed in so that all entries of a batch can share one timestamp.
JournalEntry MyTagLibraryEdits::newEntry(JournalOp op, const QString &tagID, const QString &value,
                                         const QString &ts) const
{
    JournalEntry entry;
    entry.id = QUuid::createUuid();
    entry.ts = ts;
    entry.op = op;
    entry.value = value;
    entry.tagID = tagID;
    // Library edits are always the computer's, whoever carries out the call.
    entry.origin = JournalOrigin::mac();
    return entry;
}

// appendTagLibraryEntry is public and takes raw values, so the target is checked here even though
// createTag, renameTag and moveTag have validated theirs before.
std::optional<QString> MyTagLibraryEdits::missingTargetText(JournalOp op, const QString &tagID,
                                                            const QString &value) const
{
    using Error = TagLibraryRules::ValidationError;
    const QList<TagCategory> categories = resolved().categories;
    const auto isCategory = [&categories](const QString &id) {
        return std::ranges::any_of(categories, [&id](const TagCategory &c) { return c.id == id; });
    };
    const auto isTag = [&categories](const QString &id) {
        return std::ranges::any_of(categories, [&id](const TagCategory &c) {
            return std::ranges::any_of(c.tags, [&id](const TagDef &t) { return t.id == id; });
        });
    };
    switch (op) {
    case JournalOp::createTag: {
        const std::optional<CreateTagValue> created = CreateTagValue::decode(value);
        // A value that can't be decoded names no category, so it gets the same text as an unknown
        // one.
        if (!created || !isCategory(created->categoryID))
            return Error::of(Error::Kind::unknownCategory).message();
        return std::nullopt;
    }
    case JournalOp::renameTag:
        // Renaming works on tags and categories alike, while moving and deleting below accept a
        // tag only.
        if (isTag(tagID) || isCategory(tagID))
            return std::nullopt;
        return Error::of(Error::Kind::unknownTarget).message();
    case JournalOp::moveTag:
    case JournalOp::deleteTag:
        if (isTag(tagID))
            return std::nullopt;
        return Error::of(Error::Kind::unknownTarget).message();
    // Other ops pass without a check of their target.
    default:
        return std::nullopt;
    }
}

void MyTagLibraryEdits::didChange()
{
    if (m_libraryChanged)
        m_libraryChanged();
}

std::optional<QString> MyTagLibraryEdits::appendTagLibraryEntry(JournalOp op, const QString &tagID,
                                                                const QString &value)
{
    if (m_hooks.isUndoingApply && m_hooks.isUndoingApply())
        return undoInProgressText;
    if (const std::optional<QString> missing = missingTargetText(op, tagID, value))
        return missing;
    const JournalEntry entry = newEntry(op, tagID, value, now());
    const TagJournalMutation mutation =
        TagLibraryJournal::mutation(entry, workingCategories(), m_journal.entries(), m_journal.frozenEntryIDs());
    // When the write fails, didChange is skipped, so listeners hear only of changes that were
    // stored.
    if (!m_journal.apply(mutation))
        return notWritableText;
    didChange();
    return std::nullopt;
}

std::optional<QString> MyTagLibraryEdits::createTag(const QString &categoryID, const QString &name)
{
    const auto cleaned = TagLibraryRules::validateCreate(name, categoryID, resolved().categories);
    if (!cleaned)
        return cleaned.error().message();
    // Pending entries are considered as well as the working copy, since a tag created but not yet
    // applied exists only in the journal.
    const QString tagID = TagLibraryJournal::newTagID(workingCategories(), m_journal.entries());
    // Stores the cleaned name that validation returned, not the one passed in.
    const auto refusal =
        appendTagLibraryEntry(JournalOp::createTag, tagID, CreateTagValue::encodedJSON(categoryID, *cleaned));
    if (!refusal && m_hooks.recordUsage)
        m_hooks.recordUsage(TelemetryEvent::tagCreate, 1);
    return refusal;
}

std::optional<QString> MyTagLibraryEdits::renameTag(const QString &id, const QString &name)
{
    const auto cleaned = TagLibraryRules::validateRename(id, name, resolved().categories);
    if (!cleaned) {
        // Renaming to the present name is a success without an entry or a usage count.
        if (cleaned.error().kind == TagLibraryRules::ValidationError::Kind::unchanged)
            return std::nullopt;
        return cleaned.error().message();
    }
    const auto refusal = appendTagLibraryEntry(JournalOp::renameTag, id, *cleaned);
    if (!refusal && m_hooks.recordUsage)
        m_hooks.recordUsage(TelemetryEvent::tagRename, 1);
    return refusal;
}

std::optional<QString> MyTagLibraryEdits::moveTag(const QString &id, int position)
{
    const auto valid = TagLibraryRules::validateMove(id, position, resolved().categories);
    if (!valid) {
        if (valid.error().kind == TagLibraryRules::ValidationError::Kind::unchanged)
            return std::nullopt;
        return valid.error().message();
    }
    // The position travels as decimal text, 3 as "3".
    return appendTagLibraryEntry(JournalOp::moveTag, id, QString::number(position));
}

// Writes all steps through one apply call, so libraryChanged runs once however many steps there
// are. The targets aren't checked here as in appendTagLibraryEntry, so the steps have to fit the
// current library.
std::optional<QString> MyTagLibraryEdits::applyOnboardingSteps(const QList<OnboardingPlanner::Step> &steps)
{
    if (m_hooks.isUndoingApply && m_hooks.isUndoingApply())
        return undoInProgressText;
    // Returns before any write, so an empty plan doesn't trigger libraryChanged.
    if (steps.isEmpty())
        return std::nullopt;
    // Time, categories and pending entries are read once, so that each step and the final mutation
    // work from the same state.
    const QString ts = now();
    const QList<TagCategory> categories = workingCategories();
    const QList<JournalEntry> pending = m_journal.entries();
    QList<JournalEntry> batch;
    for (const OnboardingPlanner::Step &step : steps) {
        if (const auto *category = std::get_if<OnboardingPlanner::RenameCategory>(&step)) {
            batch.append(newEntry(JournalOp::renameTag, category->categoryID, category->newName, ts));
        } else if (const auto *tag = std::get_if<OnboardingPlanner::RenameTag>(&step)) {
            batch.append(newEntry(JournalOp::renameTag, tag->tagID, tag->newName, ts));
        } else {
            // Expects the one remaining kind of step; std::get throws if another kind is added
            // without its own branch above.
            const auto &create = std::get<OnboardingPlanner::CreateTag>(step);
            // Drawn against this batch too, so two new tags never share an id.
            const QString tagID = TagLibraryJournal::newTagID(categories, pending + batch);
            batch.append(
                newEntry(JournalOp::createTag, tagID, CreateTagValue::encodedJSON(create.categoryID, create.name), ts));
        }
    }
    const TagJournalMutation mutation =
        TagLibraryJournal::batchMutation(batch, categories, pending, m_journal.frozenEntryIDs());
    if (!m_journal.apply(mutation))
        return notWritableText;
    didChange();
    return std::nullopt;
}

QHash<QString, int> MyTagLibraryEdits::tagUsageCounts() const
{
    const auto snapshot = m_workingCopy.snapshot();
    if (!snapshot)
        return {};
    return countTagUsage(snapshot->tracks, m_journal.entries(), resolved());
}

// Uses its arguments and no member, which lets it run on copies away from the main thread. Two
// tracks whose effective tags are {a, b} and {a} give a = 2 and b = 1.
QHash<QString, int> MyTagLibraryEdits::countTagUsage(const QList<Track> &tracks, const QList<JournalEntry> &pending,
                                                     const TagCategoryOverlay::Resolved &library)
{
    QHash<QString, int> counts;
    // Grouped once up front, so the loop looks up each track's entries instead of scanning the
    // whole list per track. A track without any gets an empty list.
    const QHash<QString, QList<JournalEntry>> byTrack = JournalOverlay::entriesByTrack(pending);
    for (const Track &track : tracks) {
        const Track effective = JournalOverlay::apply(byTrack.value(track.id), track, library);
        // A new key starts at 0. A tag on no track gets no key at all, so readers must treat a
        // missing id as 0.
        for (const QString &id : effective.tagIDs)
            ++counts[id];
    }
    return counts;
}
