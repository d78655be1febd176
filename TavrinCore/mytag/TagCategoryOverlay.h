#pragma once

#include "model/JournalEntry.h"
#include "model/TagCategory.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

// The My Tag library as it will be once the pending tag-library entries of
// the Change List are applied, entry by entry in Change List order. Pure
// functions, any thread.
namespace TagCategoryOverlay {

struct Resolved {
    QList<TagCategory> categories;   // display order; tags numbered 1, 2, 3, ...
    QSet<QString> deletedTagIDs;     // removed by pending deleteTag entries
    QHash<QString, QString> aliases; // id of a pending creation -> existing tag of that name

    // A track's tag ids seen through the overlay: aliased ids replaced,
    // deleted and repeated ids dropped, order of first occurrence kept.
    [[nodiscard]] QList<QString> mapTagIDs(const QList<QString> &ids) const;

    bool operator==(const Resolved &) const = default;
};

// What applying one entry did.
struct StepOutcome {
    enum class Kind { applied, merged, skipped };

    Kind kind = Kind::skipped;
    // applied: the value replaced ("" for a creation, the old name, the old
    // 1-based position, the deleted tag's name); merged: the existing tag's
    // id; skipped: "invalid", "already", "conflict", "missing" or "limit".
    QString payload;

    [[nodiscard]] static StepOutcome applied(const QString &previous) { return {Kind::applied, previous}; }
    [[nodiscard]] static StepOutcome merged(const QString &tagID) { return {Kind::merged, tagID}; }
    [[nodiscard]] static StepOutcome skipped(const QString &reason) { return {Kind::skipped, reason}; }

    bool operator==(const StepOutcome &) const = default;
};

struct Replay {
    Resolved resolved;
    QSet<QUuid> skippedIDs;
    QHash<QUuid, QString> previousValues; // payload of every applied step

    bool operator==(const Replay &) const = default;
};

// Categories by (seq, id), their tags by (seq, id) and renumbered.
[[nodiscard]] Resolved normalized(const QList<TagCategory> &categories);
[[nodiscard]] Resolved resolve(const QList<TagCategory> &categories, const QList<JournalEntry> &entries);
[[nodiscard]] QList<TagCategory> resolvedCategories(const QList<TagCategory> &categories,
                                                    const QList<JournalEntry> &entries);
[[nodiscard]] Replay replay(const QList<TagCategory> &categories, const QList<JournalEntry> &entries);
// One step; a skipped step leaves `resolved` unchanged.
StepOutcome apply(const JournalEntry &entry, Resolved &resolved);

// (category index, tag index) of the first tag with the id.
[[nodiscard]] std::optional<std::pair<qsizetype, qsizetype>> findTag(const QString &id,
                                                                     const QList<TagCategory> &categories);
// The id names a category, a tag, or a tag deleted before.
[[nodiscard]] bool isIDInUse(const QString &id, const QList<TagCategory> &categories,
                             const QSet<QString> &deletedTagIDs);
// seq = 1-based position.
void renumber(QList<TagDef> &tags);

// The canonical decimal text of an integer in 1...4294967295.
[[nodiscard]] bool isCanonicalTagID(const QString &id);

} // namespace TagCategoryOverlay
