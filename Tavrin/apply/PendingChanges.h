#pragma once

#include "edits/EditTypes.h"
#include "model/JournalEntry.h"
#include "model/PendingSummary.h"
#include "model/TagCategory.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>

class ApplyCoordinator;
class ApplyHost;
class DiagnosticsLog;
struct Track;

// What is pending in the Change List and what an apply would touch on disk,
// and dropping pending entries: all at once, one by one, or one track's.
// Main thread; nothing here suspends.
class PendingChanges
{
public:
    // What the deck and the working copy offer.
    struct Hooks {
        // The working copy's track of that id, or none.
        std::function<const Track *(const QString &trackID)> track;
        // The working copy's My Tag categories; empty without a working copy.
        std::function<QList<TagCategory>()> categories;
        // Withdraws the removal mark of a track (the deck's setRemoval with no reason).
        std::function<AppendOutcome(const QString &trackID)> withdrawRemoval;
        // A removal mark's line was discarded: the track comes back to the session.
        std::function<void(const QString &trackID)> returnToSession;
        // The tag library changed through the Change List.
        std::function<void()> tagLibraryDidChange;
    };

    // The result of discarding everything.
    struct DiscardAllOutcome {
        enum class Kind {
            discarded, // `count` lines archived; 0 when nothing was pending
            refused,   // an apply or an undo runs; nothing changed
            failed,    // the Change List could not be archived; nothing changed
        };
        Kind kind = Kind::discarded;
        qint64 count = 0;

        [[nodiscard]] bool isFailure() const { return kind != Kind::discarded; }
        bool operator==(const DiscardAllOutcome &) const = default;
    };

    PendingChanges(ApplyHost &host, const ApplyCoordinator &coordinator, Hooks hooks);
    PendingChanges(ApplyHost &host, const ApplyCoordinator &coordinator, Hooks hooks, DiagnosticsLog &log);

    [[nodiscard]] PendingSummary pendingSummary() const;

    DiscardAllOutcome discardAllPendingChanges();
    // True when the entry is no longer pending.
    bool discardEntry(const JournalEntry &entry);
    // The same by id; no guard of its own (its callers refuse during a run).
    bool discardEntry(const QUuid &id);
    // Discards all of the given entries in one rewrite of the Change List, or
    // none of them; false when nothing changed.
    bool discardGroup(const QList<JournalEntry> &entries);
    // How many of the track's entries were discarded.
    qint64 discardEntries(const QString &trackID);

    // The sentence for a discard of everything that failed.
    static const QString discardAllFailedText;

private:
    [[nodiscard]] bool isBusy() const;

    ApplyHost &m_host;
    const ApplyCoordinator &m_coordinator;
    Hooks m_hooks;
    DiagnosticsLog &m_log;
};
