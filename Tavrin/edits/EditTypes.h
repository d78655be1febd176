#pragma once

#include "JournalOrigin.h"
#include "TelemetryEvent.h"
#include "mytag/TagCategoryOverlay.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

// Who carries out the current edit. Usage events are counted for `mac` only.
enum class EditOrigin { mac, companion, silent };

// The origin and client operation id stamped on every entry an edit writes.
struct JournalStamp {
    QString origin = JournalOrigin::mac();
    std::optional<QString> clientOpID;

    bool operator==(const JournalStamp &) const = default;
};

// The result of every edit that goes to the Change List.
struct AppendOutcome {
    enum class Kind {
        appended,      // `entryID` is now pending for the edit
        coalescedAway, // the edit left nothing pending
        failed,        // nothing was written
    };

    Kind kind = Kind::failed;
    QUuid entryID;

    [[nodiscard]] static AppendOutcome appended(const QUuid &id) { return {Kind::appended, id}; }
    [[nodiscard]] static AppendOutcome coalescedAway() { return {Kind::coalescedAway, {}}; }
    [[nodiscard]] static AppendOutcome failed() { return {Kind::failed, {}}; }

    [[nodiscard]] bool isAppended() const { return kind == Kind::appended; }
    [[nodiscard]] bool isFailed() const { return kind == Kind::failed; }

    bool operator==(const AppendOutcome &) const = default;
};

// The result of an edit sent by a companion device.
struct RemoteEditOutcome {
    enum class Kind {
        accepted, // with an entry id when one was written
        rejected, // unknown track, op or value; nothing written
        failed,   // the Change List could not be written
    };

    Kind kind = Kind::rejected;
    std::optional<QUuid> entryID;

    [[nodiscard]] static RemoteEditOutcome accepted(std::optional<QUuid> id = std::nullopt)
    {
        return {Kind::accepted, id};
    }
    [[nodiscard]] static RemoteEditOutcome rejected() { return {Kind::rejected, {}}; }
    [[nodiscard]] static RemoteEditOutcome failed() { return {Kind::failed, {}}; }
    [[nodiscard]] static RemoteEditOutcome from(const AppendOutcome &outcome);

    bool operator==(const RemoteEditOutcome &) const = default;
};

// What the edits ask of the rest of the application. Every hook may be left
// empty; the edits then do without it (see each line).
struct EditHooks {
    // True while the undo of the last apply runs: every edit is refused.
    std::function<bool()> isUndoingApply;
    // Usage counters; nothing is counted when empty.
    std::function<void(TelemetryEvent, qint64)> recordUsage;
    // Ids of entries that coalescing removed (their fate is "coalesced").
    std::function<void(const QList<QUuid> &)> recordCoalesced;
    // The My Tag library with pending edits; empty: resolved from the working
    // copy's categories and the Change List.
    std::function<TagCategoryOverlay::Resolved()> resolvedTagOverlay;
    // A staged artwork was appended for the track (raise artworkVersion, drop
    // the track's cached artwork).
    std::function<void(const QString &trackID)> artworkChanged;
    // The data folder holding "enrich-staging"; empty: the application's.
    std::function<QString()> dataFolder;
    // The time entries are stamped with; empty: now.
    std::function<QDateTime()> now;
};
