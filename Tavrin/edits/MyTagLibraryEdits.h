#pragma once

#include "EditTypes.h"
#include "model/JournalOp.h"
#include "model/Track.h"
#include "onboarding/OnboardingPlanner.h"

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class JournalStore;
class SnapshotStore;

// Creating, renaming, moving and deleting My Tags (and renaming a category)
// as Change List entries. Every edit is checked against the library as it will
// be after the pending entries; a refusal comes back as the user's text.
// Main thread.
class MyTagLibraryEdits
{
public:
    static inline const QString undoInProgressText = QStringLiteral("Undo in progress. Wait a moment.");
    static inline const QString notWritableText =
        QStringLiteral("Couldn't save the change (Change List isn't writable).");

    // `hooks` supplies isUndoingApply, recordUsage, resolvedTagOverlay and now;
    // `libraryChanged` runs after every successful write (filter repair, retraining).
    MyTagLibraryEdits(JournalStore &journal, const SnapshotStore &workingCopy, EditHooks hooks = {},
                      std::function<void()> libraryChanged = {});

    [[nodiscard]] std::optional<QString> createTag(const QString &categoryID, const QString &name);
    [[nodiscard]] std::optional<QString> renameTag(const QString &id, const QString &name);
    [[nodiscard]] std::optional<QString> moveTag(const QString &id, int position);
    [[nodiscard]] std::optional<QString> appendTagLibraryEntry(JournalOp op, const QString &tagID,
                                                               const QString &value);
    [[nodiscard]] std::optional<QString> applyOnboardingSteps(const QList<OnboardingPlanner::Step> &steps);

    // Tag id -> how many tracks carry it once the pending entries are applied.
    [[nodiscard]] QHash<QString, int> tagUsageCounts() const;
    // The same over values, for a worker: the working copy's tracks, the
    // pending entries and the library they resolve to.
    [[nodiscard]] static QHash<QString, int> countTagUsage(const QList<Track> &tracks,
                                                           const QList<JournalEntry> &pending,
                                                           const TagCategoryOverlay::Resolved &library);

private:
    [[nodiscard]] TagCategoryOverlay::Resolved resolved() const;
    // The refusal of an entry naming a tag or category that is gone once the
    // pending edits are done; none when it names what exists.
    [[nodiscard]] std::optional<QString> missingTargetText(JournalOp op, const QString &tagID,
                                                           const QString &value) const;
    [[nodiscard]] QList<TagCategory> workingCategories() const;
    [[nodiscard]] JournalEntry newEntry(JournalOp op, const QString &tagID, const QString &value,
                                        const QString &ts) const;
    [[nodiscard]] QString now() const;
    void didChange();

    JournalStore &m_journal;
    const SnapshotStore &m_workingCopy;
    EditHooks m_hooks;
    std::function<void()> m_libraryChanged;
};
