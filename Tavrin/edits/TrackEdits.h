#pragma once

#include "EditCoalescer.h"
#include "EditDeck.h"
#include "EditTypes.h"
#include "model/JournalEntry.h"
#include "model/RemovalReason.h"
#include "model/Track.h"

#include <QByteArray>
#include <QString>
#include <optional>

class JournalStore;
class SnapshotStore;

// Every change to one track reaches the Change List here: it is counted,
// refused while the last apply is undone, folded into the pending entries of
// the same field and written before the call returns. Main thread.
class TrackEdits
{
public:
    // Image data above this size are refused (12 MiB).
    static constexpr qsizetype maxArtworkBytes = 12 * 1024 * 1024;

    // `deck` may be none: the edits then move no cards.
    TrackEdits(JournalStore &journal, const SnapshotStore &workingCopy, EditDeck *deck, EditHooks hooks = {});

    [[nodiscard]] EditOrigin editOrigin() const { return m_editOrigin; }
    void setEditOrigin(EditOrigin origin) { m_editOrigin = origin; }
    [[nodiscard]] const JournalStamp &journalStamp() const { return m_journalStamp; }
    void setJournalStamp(const JournalStamp &stamp) { m_journalStamp = stamp; }

    // The common append path. `prev` is the field's value before the edit as
    // the caller sees it; `track` the effective track (title and artist).
    AppendOutcome appendEdit(JournalOp op, const QString &trackID, const QString &value, const QString &prev,
                             const Track &track);

    [[nodiscard]] static CoalesceDecision coalesceDecision(JournalOp op, const QString &trackID, const QString &value,
                                                           const std::optional<QString> &prev,
                                                           const QList<JournalEntry> &entries,
                                                           const QSet<QUuid> &frozenIDs)
    {
        return EditCoalescer::decide(op, trackID, value, prev, entries, frozenIDs);
    }

    // The working copy's value of the field, before any pending entry.
    [[nodiscard]] std::optional<QString> snapshotFieldValue(JournalOp op, const QString &trackID) const;
    // The working copy's track with its pending entries applied.
    [[nodiscard]] std::optional<Track> effectiveTrack(const QString &trackID) const;
    [[nodiscard]] TagCategoryOverlay::Resolved resolvedTagOverlay() const;

    // The reason of the newest pending removal entry of the track.
    [[nodiscard]] std::optional<RemovalReason> pendingRemovalReason(const QString &trackID) const;
    // None withdraws the mark; a withdrawn mark puts the track back on top.
    AppendOutcome setRemoval(std::optional<RemovalReason> reason, const QString &trackID);
    // The track goes on top of the queue and the deck (unless already on the deck).
    void restoreToFront(const QString &trackID);
    // What withdrawing a removal mark does to the session, once its line is gone.
    void returnToSession(const QString &trackID);

    // Field edits: an edit that changes nothing writes nothing.
    AppendOutcome setRating(int rating, const QString &trackID);
    AppendOutcome setColor(const std::optional<QString> &colorID, const QString &trackID);
    AppendOutcome setTitle(const QString &text, const QString &trackID);
    AppendOutcome setArtist(const QString &text, const QString &trackID);
    AppendOutcome setGenre(const QString &text, const QString &trackID);
    AppendOutcome setAlbum(const QString &text, const QString &trackID);
    // Stages the JPEG or PNG in enrich-staging and appends its path.
    AppendOutcome setArtwork(const QByteArray &data, const QString &trackID);

    [[nodiscard]] JournalStore &journal() { return m_journal; }
    [[nodiscard]] const JournalStore &journal() const { return m_journal; }
    [[nodiscard]] const SnapshotStore &workingCopy() const { return m_workingCopy; }
    [[nodiscard]] EditDeck *deck() const { return m_deck; }
    [[nodiscard]] const EditHooks &hooks() const { return m_hooks; }
    [[nodiscard]] bool isUndoingApply() const { return m_hooks.isUndoingApply && m_hooks.isUndoingApply(); }
    void recordUsage(TelemetryEvent event) const;
    [[nodiscard]] QString entryTimestamp() const;
    [[nodiscard]] QString dataFolder() const;

private:
    // The track is in the working copy, and a tag or playlist the edit names
    // exists after the pending edits.
    [[nodiscard]] bool namesExistingTargets(JournalOp op, const QString &trackID, const QString &value) const;
    AppendOutcome appendNew(JournalOp op, const QString &trackID, const QString &value, const QString &prev,
                            const Track &track);
    [[nodiscard]] JournalEntry newEntry(JournalOp op, const QString &trackID, const QString &value, const QString &prev,
                                        const Track &track) const;
    AppendOutcome editText(JournalOp op, const QString &text, const QString &trackID, bool emptyAllowed,
                           TelemetryEvent event);
    AppendOutcome finishFieldEdit(AppendOutcome outcome, TelemetryEvent event);

    JournalStore &m_journal;
    const SnapshotStore &m_workingCopy;
    EditDeck *m_deck;
    EditHooks m_hooks;
    EditOrigin m_editOrigin = EditOrigin::mac;
    JournalStamp m_journalStamp;
};
