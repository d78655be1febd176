/*
 * Replays the journal's tag edits over the library's categories, without touching the caller's
 * lists. normalized makes the starting state, then apply sends each entry to its step, which
 * changes the shared Resolved: categories, aliases of merged ids and ids of deleted tags. Order
 * matters, because each step is judged against what the earlier ones left, and a skipped step
 * changes nothing. resolve keeps only the final state; replay also records which entries were
 * skipped and the old values of those applied.
 */
#include "TagCategoryOverlay.h"

#include "CreateTagValue.h"
#include "TagLibraryRules.h"

#include <algorithm>
#include <limits>

namespace TagCategoryOverlay {

namespace {

const QString kInvalid = QStringLiteral("invalid");
const QString kAlready = QStringLiteral("already");
const QString kConflict = QStringLiteral("conflict");
const QString kMissing = QStringLiteral("missing");
const QString kLimit = QStringLiteral("limit");

template <typename T>
bool bySeqThenID(const T &a, const T &b)
{
    // Ids break ties as text, so "10" comes before "9".
    if (a.seq != b.seq)
        return a.seq < b.seq;
    return a.id < b.id;
}

qsizetype categoryIndex(const QString &id, const QList<TagCategory> &categories)
{
    for (qsizetype i = 0; i < categories.size(); ++i) {
        if (categories.at(i).id == id)
            return i;
    }
    return -1;
}

bool isTrimmedBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// A decimal integer with an optional sign and nothing else; overflow is no integer.
std::optional<qint64> decimalInteger(QStringView text)
{
    while (!text.isEmpty() && isTrimmedBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isTrimmedBlank(text.back()))
        text.chop(1);
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c.unicode() - u'0';
        // Tests before multiplying, so value never overflows. At 922337203685477580 a next digit 7
        // still fits the qint64 maximum, while 8 is refused.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The order of the checks counts: a name already in the category merges even when the category is
// full or the id was used before.
StepOutcome create(const JournalEntry &entry, const QString &workingID, Resolved &r)
{
    if (!isCanonicalTagID(workingID))
        return StepOutcome::skipped(kInvalid);
    const std::optional<CreateTagValue> value = CreateTagValue::decode(entry.value);
    if (!value)
        return StepOutcome::skipped(kInvalid);
    const QString name = TagLibraryRules::normalizedName(value->name);
    if (name.isEmpty())
        return StepOutcome::skipped(kInvalid);
    const qsizetype c = categoryIndex(value->categoryID, r.categories);
    if (c < 0)
        return StepOutcome::skipped(kInvalid);
    TagCategory &category = r.categories[c];
    for (const TagDef &tag : std::as_const(category.tags)) {
        if (!TagLibraryRules::sameNameIgnoringCase(tag.name, name))
            continue;
        // Stored under the id the entry carries, since apply looks up that one. If 20 is created
        // as a name that tag 7 has, later entries for 20 act on 7.
        if (tag.id != workingID)
            r.aliases.insert(*entry.tagID, tag.id);
        return StepOutcome::merged(tag.id);
    }
    if (category.tags.size() >= TagLibraryRules::maxTagsPerCategory)
        return StepOutcome::skipped(kLimit);
    // An id is never reused, not even one of a deleted tag.
    if (isIDInUse(workingID, r.categories, r.deletedTagIDs))
        return StepOutcome::skipped(kInvalid);
    // Tags are numbered 1 to n by position, so size + 1 is the next free place.
    category.tags.append(TagDef{workingID, name, int(category.tags.size()) + 1});
    return StepOutcome::applied(QString());
}

// Serves categories and tags alike; the id is sought among the categories first. The old name
// travels back in the outcome.
StepOutcome rename(const JournalEntry &entry, const QString &workingID, Resolved &r)
{
    const QString name = TagLibraryRules::normalizedName(entry.value);
    const qsizetype c = categoryIndex(workingID, r.categories);
    if (c >= 0) {
        TagCategory &category = r.categories[c];
        if (name.isEmpty())
            return StepOutcome::skipped(kInvalid);
        if (TagLibraryRules::sameName(category.name, name))
            return StepOutcome::skipped(kAlready);
        for (const TagCategory &other : std::as_const(r.categories)) {
            // The category itself is left out, so changing only the case of its own name is no
            // conflict.
            if (other.id != workingID && TagLibraryRules::sameNameIgnoringCase(other.name, name))
                return StepOutcome::skipped(kConflict);
        }
        const QString old = category.name;
        category.name = name;
        return StepOutcome::applied(old);
    }
    const auto found = findTag(workingID, r.categories);
    if (!found)
        return StepOutcome::skipped(kMissing);
    if (name.isEmpty())
        return StepOutcome::skipped(kInvalid);
    QList<TagDef> &tags = r.categories[found->first].tags;
    TagDef &tag = tags[found->second];
    if (TagLibraryRules::sameName(tag.name, name))
        return StepOutcome::skipped(kAlready);
    for (const TagDef &sibling : std::as_const(tags)) {
        // Only tags of the same category compete for a name; another category may hold an equal
        // one.
        if (sibling.id != workingID && TagLibraryRules::sameNameIgnoringCase(sibling.name, name))
            return StepOutcome::skipped(kConflict);
    }
    const QString old = tag.name;
    tag.name = name;
    return StepOutcome::applied(old);
}

StepOutcome move(const JournalEntry &entry, const QString &workingID, Resolved &r)
{
    if (categoryIndex(workingID, r.categories) >= 0)
        return StepOutcome::skipped(kInvalid);
    const auto found = findTag(workingID, r.categories);
    if (!found)
        return StepOutcome::skipped(kMissing);
    const std::optional<qint64> position = decimalInteger(entry.value);
    if (!position)
        return StepOutcome::skipped(kInvalid);
    QList<TagDef> &tags = r.categories[found->first].tags;
    const qsizetype index = found->second;
    // Positions count from 1, and the last valid one is the current number of tags.
    if (*position < 1 || *position > tags.size())
        return StepOutcome::skipped(kInvalid);
    if (index + 1 == *position)
        return StepOutcome::skipped(kAlready);
    const TagDef tag = tags.takeAt(index);
    // The index holds for the list without the tag. Moving A in A B C D to 3 leaves B C D, and
    // inserting at 2 gives B C A D, with "1" as the old position.
    tags.insert(qsizetype(*position - 1), tag);
    renumber(tags);
    return StepOutcome::applied(QString::number(index + 1));
}

StepOutcome remove(const QString &workingID, Resolved &r)
{
    if (categoryIndex(workingID, r.categories) >= 0)
        return StepOutcome::skipped(kInvalid);
    const auto found = findTag(workingID, r.categories);
    // A tag that is not there counts as already deleted, whereas rename and move report it
    // missing.
    if (!found)
        return StepOutcome::skipped(kAlready);
    QList<TagDef> &tags = r.categories[found->first].tags;
    const TagDef tag = tags.takeAt(found->second);
    renumber(tags);
    // Remembered so that create refuses the id later and mapTagIDs drops it from tracks.
    r.deletedTagIDs.insert(workingID);
    return StepOutcome::applied(tag.name);
}

} // namespace

QList<QString> Resolved::mapTagIDs(const QList<QString> &ids) const
{
    // Nothing to map: repeated ids stay as they are.
    if (deletedTagIDs.isEmpty() && aliases.isEmpty())
        return ids;
    QList<QString> mapped;
    mapped.reserve(ids.size());
    QSet<QString> seen;
    for (const QString &id : ids) {
        // The alias comes before the deletion test, so an id merged into a deleted tag goes too.
        // With 20 standing for 7, the ids 20, 7, 3 become 7, 3.
        const QString target = aliases.value(id, id);
        if (deletedTagIDs.contains(target) || seen.contains(target))
            continue;
        seen.insert(target);
        mapped.append(target);
    }
    return mapped;
}

Resolved normalized(const QList<TagCategory> &categories)
{
    Resolved resolved;
    resolved.categories = categories;
    std::stable_sort(resolved.categories.begin(), resolved.categories.end(), bySeqThenID<TagCategory>);
    for (TagCategory &category : resolved.categories) {
        std::stable_sort(category.tags.begin(), category.tags.end(), bySeqThenID<TagDef>);
        // Closes gaps and duplicates in the stored numbers: 2, 2, 5 become 1, 2, 3. The steps rely
        // on this; the categories' own numbers stay as they were.
        renumber(category.tags);
    }
    return resolved;
}

StepOutcome apply(const JournalEntry &entry, Resolved &resolved)
{
    if (!entry.tagID || entry.tagID->isEmpty())
        return StepOutcome::skipped(kInvalid);
    // One look-up: an alias is never followed further.
    const QString workingID = resolved.aliases.value(*entry.tagID, *entry.tagID);
    switch (entry.op) {
    case JournalOp::createTag:
        return create(entry, workingID, resolved);
    case JournalOp::renameTag:
        return rename(entry, workingID, resolved);
    case JournalOp::moveTag:
        return move(entry, workingID, resolved);
    case JournalOp::deleteTag:
        return remove(workingID, resolved);
    default:
        return StepOutcome::skipped(kInvalid);
    }
}

Resolved resolve(const QList<TagCategory> &categories, const QList<JournalEntry> &entries)
{
    Resolved resolved = normalized(categories);
    for (const JournalEntry &entry : entries) {
        if (isTagLibraryOp(entry.op))
            apply(entry, resolved);
    }
    return resolved;
}

QList<TagCategory> resolvedCategories(const QList<TagCategory> &categories, const QList<JournalEntry> &entries)
{
    return resolve(categories, entries).categories;
}

Replay replay(const QList<TagCategory> &categories, const QList<JournalEntry> &entries)
{
    Replay result;
    result.resolved = normalized(categories);
    for (const JournalEntry &entry : entries) {
        if (!isTagLibraryOp(entry.op))
            continue;
        const StepOutcome outcome = apply(entry, result.resolved);
        switch (outcome.kind) {
        case StepOutcome::Kind::applied:
            // A created tag has no old value, but its empty text still marks the entry as applied.
            result.previousValues.insert(entry.id, outcome.payload);
            break;
        case StepOutcome::Kind::skipped:
            result.skippedIDs.insert(entry.id);
            break;
        // A merge is neither applied nor skipped; its trace is the alias in the resolved state.
        case StepOutcome::Kind::merged:
            break;
        }
    }
    return result;
}

std::optional<std::pair<qsizetype, qsizetype>> findTag(const QString &id, const QList<TagCategory> &categories)
{
    for (qsizetype c = 0; c < categories.size(); ++c) {
        const QList<TagDef> &tags = categories.at(c).tags;
        for (qsizetype t = 0; t < tags.size(); ++t) {
            if (tags.at(t).id == id)
                return std::pair{c, t};
        }
    }
    return std::nullopt;
}

// Tags, categories and deleted tags share one space of ids, so a new tag can't take a category's
// id.
bool isIDInUse(const QString &id, const QList<TagCategory> &categories, const QSet<QString> &deletedTagIDs)
{
    if (deletedTagIDs.contains(id))
        return true;
    for (const TagCategory &category : categories) {
        if (category.id == id)
            return true;
    }
    return findTag(id, categories).has_value();
}

void renumber(QList<TagDef> &tags)
{
    for (qsizetype i = 0; i < tags.size(); ++i)
        tags[i].seq = int(i + 1);
}

bool isCanonicalTagID(const QString &id)
{
    bool ok = false;
    const qulonglong value = id.toULongLong(&ok);
    // Writing the number back must give the same text, which refuses "007", "+7" and blanks around
    // the digits. The range is 1 to 4294967295.
    return ok && value != 0 && value <= std::numeric_limits<quint32>::max() && QString::number(value) == id;
}

} // namespace TagCategoryOverlay
