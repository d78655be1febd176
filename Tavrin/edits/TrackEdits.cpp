/*
 * Turns edits of a single track into journal entries. A setter reads the effective track, that is
 * the working copy with pending entries laid over it, drops edits that change nothing, and passes
 * the rest to appendEdit. There the edit is checked against what still exists and then replaces,
 * cancels or joins the pending entries, as the coalescer decides. Origin and journal stamp are
 * state set beforehand by the caller: the origin picks the counter prefix and whether usage is
 * recorded, the stamp is copied into new entries. The working copy itself is never changed here.
 */
#include "TrackEdits.h"

#include "ArtworkStaging.h"
#include "DiagnosticsLog.h"
#include "JournalStore.h"
#include "SnapshotStore.h"
#include "model/JournalOverlay.h"
#include "model/TrackText.h"

#include <algorithm>

TrackEdits::TrackEdits(JournalStore &journal, const SnapshotStore &workingCopy, EditDeck *deck, EditHooks hooks)
    : m_journal(journal), m_workingCopy(workingCopy), m_deck(deck), m_hooks(std::move(hooks))
{}

void TrackEdits::recordUsage(TelemetryEvent event) const
{
    if (m_hooks.recordUsage)
        m_hooks.recordUsage(event, 1);
}

QString TrackEdits::entryTimestamp() const
{
    return JournalEntry::timestamp(m_hooks.now ? m_hooks.now() : QDateTime::currentDateTimeUtc());
}

QString TrackEdits::dataFolder() const
{
    return m_hooks.dataFolder ? m_hooks.dataFolder() : SnapshotStore::appSupportDirectory();
}

// A hook, when set, replaces the computation entirely. Otherwise the categories come from the
// snapshot with all journal entries resolved over them, not just those of one track; without a
// snapshot the base is an empty list.
TagCategoryOverlay::Resolved TrackEdits::resolvedTagOverlay() const
{
    if (m_hooks.resolvedTagOverlay)
        return m_hooks.resolvedTagOverlay();
    const auto snapshot = m_workingCopy.snapshot();
    return TagCategoryOverlay::resolve(snapshot ? snapshot->categories : QList<TagCategory>(), m_journal.entries());
}

std::optional<QString> TrackEdits::snapshotFieldValue(JournalOp op, const QString &trackID) const
{
    return EditCoalescer::libraryFieldValue(op, m_workingCopy.track(trackID));
}

std::optional<Track> TrackEdits::effectiveTrack(const QString &trackID) const
{
    const Track *track = m_workingCopy.track(trackID);
    if (!track)
        return std::nullopt;
    return JournalOverlay::apply(m_journal.entries(trackID), *track, resolvedTagOverlay());
}

// Title and artist are copied into the entry from the track passed in, and a missing artist
// becomes an empty string. The id is new on each call, so callers must report the id of the entry
// they actually wrote.
JournalEntry TrackEdits::newEntry(JournalOp op, const QString &trackID, const QString &value, const QString &prev,
                                  const Track &track) const
{
    JournalEntry entry;
    entry.id = QUuid::createUuid();
    entry.ts = entryTimestamp();
    entry.trackID = trackID;
    entry.op = op;
    entry.value = value;
    entry.prev = prev;
    entry.trackTitle = track.title;
    entry.trackArtist = track.artist.value_or(QString());
    entry.origin = m_journalStamp.origin;
    entry.clientOpID = m_journalStamp.clientOpID;
    return entry;
}

AppendOutcome TrackEdits::appendNew(JournalOp op, const QString &trackID, const QString &value, const QString &prev,
                                    const Track &track)
{
    const JournalEntry entry = newEntry(op, trackID, value, prev, track);
    return m_journal.append(entry) ? AppendOutcome::appended(entry.id) : AppendOutcome::failed();
}

AppendOutcome TrackEdits::appendEdit(JournalOp op, const QString &trackID, const QString &value, const QString &prev,
                                     const Track &track)
{
    const QString prefix = m_editOrigin == EditOrigin::companion ? QStringLiteral("device_") : QStringLiteral("mac_");
    // Counted before the checks below, so refused attempts show up in the diagnostics as well.
    DiagnosticsLog::shared().increment(prefix + rawValue(op));
    if (isUndoingApply())
        return AppendOutcome::failed();
    // An edit may only name what still exists once the pending edits are done:
    // an entry for a vanished track, a deleted tag or an unknown playlist would
    // sit in the Change List until an apply fails on it.
    if (!namesExistingTargets(op, trackID, value))
        return AppendOutcome::failed();

    const bool withdrawsRemoval = op == JournalOp::removeTrack && value.isEmpty();
    // The decision gets the working copy's value, not the caller's prev, which already includes
    // pending edits. With a library rating of 2 and a pending 4, setting 5 arrives with prev 4 but
    // is decided against 2. Frozen entry ids are passed along for the coalescer to take into
    // account.
    const CoalesceDecision decision = coalesceDecision(op, trackID, value, snapshotFieldValue(op, trackID),
                                                       m_journal.entries(), m_journal.frozenEntryIDs());
    switch (decision.kind) {
    case CoalesceDecision::Kind::replace: {
        TagJournalMutation mutation;
        mutation.removeIDs = decision.removing;
        // The caller's prev may be the value of an entry that is about to be removed, so the
        // replacement takes its prev from the decision instead.
        mutation.append = newEntry(op, trackID, value, decision.prev, track);
        // Removal and append travel in one mutation, and the coalesced ids are reported only after
        // it has succeeded. The fallback below goes back to the caller's prev because the older
        // entries are still there.
        if (m_journal.apply(mutation)) {
            if (m_hooks.recordCoalesced)
                m_hooks.recordCoalesced(decision.removing);
            return AppendOutcome::appended(mutation.append->id);
        }
        // The older entries stay; the edit itself is not lost.
        return appendNew(op, trackID, value, prev, track);
    }
    case CoalesceDecision::Kind::cancel:
        // Here the edit and the pending entries cancel out, so removing them is the whole job. If
        // the removal fails, an ordinary edit is written as a new entry after the old ones, while
        // a withdrawal reports failure.
        if (m_journal.remove(decision.removing)) {
            if (m_hooks.recordCoalesced)
                m_hooks.recordCoalesced(decision.removing);
            return AppendOutcome::coalescedAway();
        }
        if (withdrawsRemoval)
            return AppendOutcome::failed();
        return appendNew(op, trackID, value, prev, track);
    case CoalesceDecision::Kind::append:
        break;
    }
    // Withdrawing a removal never writes an entry of its own.
    if (withdrawsRemoval)
        return AppendOutcome::failed();
    return appendNew(op, trackID, value, prev, track);
}

bool TrackEdits::namesExistingTargets(JournalOp op, const QString &trackID, const QString &value) const
{
    if (!m_workingCopy.track(trackID))
        return false;
    switch (op) {
    case JournalOp::addTag:
    case JournalOp::removeTag:
        // Tags are searched in the resolved overlay, so pending changes to the tag library count:
        // a tag is accepted or refused by how the library will look, not by the snapshot alone.
        for (const TagCategory &category : resolvedTagOverlay().categories)
            for (const TagDef &tag : category.tags)
                if (tag.id == value)
                    return true;
        return false;
    case JournalOp::addToPlaylist: {
        const auto snapshot = m_workingCopy.snapshot();
        // Playlists are looked up in the snapshot only, and a matching id of another kind is
        // refused. Without a snapshot the answer is false.
        return snapshot && std::ranges::any_of(snapshot->playlists, [&value](const RBPlaylist &playlist) {
                   return playlist.id == value && playlist.kind == RBPlaylist::Kind::playlist;
               });
    }
    // The remaining operations name nothing besides the track, which was checked above.
    default:
        return true;
    }
}

std::optional<RemovalReason> TrackEdits::pendingRemovalReason(const QString &trackID) const
{
    const QList<JournalEntry> &entries = m_journal.entries();
    // Walks from the newest entry backwards and stops at the first removal entry of the track, so
    // older marks cannot override a later one.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->trackID == trackID && it->op == JournalOp::removeTrack)
            return removalReasonFromRawValue(it->value);
    }
    return std::nullopt;
}

AppendOutcome TrackEdits::setRemoval(std::optional<RemovalReason> reason, const QString &trackID)
{
    const std::optional<Track> track = effectiveTrack(trackID);
    if (!track)
        return AppendOutcome::failed();
    // With no mark to withdraw, the result is coalescedAway and the session stays untouched; only
    // a withdrawal that reaches the journal can move the card.
    if (!reason && !pendingRemovalReason(trackID))
        return AppendOutcome::coalescedAway();
    // An empty value is what tells appendEdit that this is a withdrawal.
    const QString value = reason ? rawValue(*reason) : QString();
    const AppendOutcome outcome = appendEdit(JournalOp::removeTrack, trackID, value, QString(), *track);
    if (reason) {
        if (m_editOrigin == EditOrigin::mac && !outcome.isFailed())
            recordUsage(TelemetryEvent::removeTrack);
        return outcome;
    }
    // The card comes back only once the pending mark is really gone. After a failed removal the
    // mark is still pending and the session must keep matching it.
    if (outcome.kind == AppendOutcome::Kind::coalescedAway)
        returnToSession(trackID);
    return outcome;
}

void TrackEdits::returnToSession(const QString &trackID)
{
    if (!m_deck)
        return;
    // The withdrawn mark brings the track back into the session.
    QSet<QString> done = m_deck->sessionCompletedIDs();
    if (done.remove(trackID))
        m_deck->setSessionCompletedIDs(done);
    QList<EditDeck::SwipeEvent> events = m_deck->swipeEvents();
    // Without this, undo could later take back a swipe of a track that has already returned.
    if (events.removeIf([&](const EditDeck::SwipeEvent &e) { return e.trackID == trackID; }) > 0)
        m_deck->setSwipeEvents(events);
    restoreToFront(trackID);
}

void TrackEdits::restoreToFront(const QString &trackID)
{
    if (!m_deck || !m_workingCopy.track(trackID))
        return;
    QStringList deck = m_deck->deckIDs();
    // A card already on the deck keeps its place, and the queue is left alone too.
    if (deck.contains(trackID))
        return;
    QStringList queue = m_deck->queueIDs();
    // Any old position is cleared first, so the track stands in the queue once, at the front.
    queue.removeAll(trackID);
    queue.prepend(trackID);
    m_deck->setQueueIDs(queue);
    deck.prepend(trackID);
    // The deck must not outgrow deckSize. If that were 3, putting X before A, B, C would give X,
    // A, B.
    if (deck.size() > EditDeck::deckSize)
        deck.removeLast();
    m_deck->setDeckIDs(deck);
}

// Usage is counted only for edits made on the computer. An edit that cancelled a pending entry
// counts as well, since only failure is excluded.
AppendOutcome TrackEdits::finishFieldEdit(AppendOutcome outcome, TelemetryEvent event)
{
    if (m_editOrigin == EditOrigin::mac && !outcome.isFailed())
        recordUsage(event);
    return outcome;
}

AppendOutcome TrackEdits::setRating(int rating, const QString &trackID)
{
    const std::optional<Track> track = effectiveTrack(trackID);
    if (!track)
        return AppendOutcome::coalescedAway();
    // Clamping comes before the comparison, so a 7 on a track already rated 5 writes nothing and a
    // -1 means 0.
    const int clamped = std::clamp(rating, 0, 5);
    if (clamped == track->rating)
        return AppendOutcome::coalescedAway();
    return finishFieldEdit(
        appendEdit(JournalOp::setRating, trackID, QString::number(clamped), QString::number(track->rating), *track),
        TelemetryEvent::ratingSet);
}

AppendOutcome TrackEdits::setColor(const std::optional<QString> &colorID, const QString &trackID)
{
    const std::optional<Track> track = effectiveTrack(trackID);
    if (!track)
        return AppendOutcome::coalescedAway();
    // No colour and an empty id are the same value here, so clearing the colour of a track without
    // one changes nothing.
    const QString value = colorID.value_or(QString());
    const QString current = track->colorID.value_or(QString());
    if (value == current)
        return AppendOutcome::coalescedAway();
    return finishFieldEdit(appendEdit(JournalOp::setColor, trackID, value, current, *track), TelemetryEvent::colorSet);
}

AppendOutcome TrackEdits::editText(JournalOp op, const QString &text, const QString &trackID, bool emptyAllowed,
                                   TelemetryEvent event)
{
    const std::optional<Track> track = effectiveTrack(trackID);
    if (!track)
        return AppendOutcome::coalescedAway();
    const QString value = text.trimmed();
    QString current;
    switch (op) {
    case JournalOp::setTitle:
        current = track->title;
        break;
    case JournalOp::setArtist:
        current = track->artist.value_or(QString());
        break;
    case JournalOp::setGenre:
        current = track->genre.value_or(QString());
        break;
    default:
        current = track->album.value_or(QString());
        break;
    }
    // The comparison uses the trimmed text and runs before the character check, so leaving an
    // existing value as it is does not fail, even if TrackText would refuse it. An empty value is
    // ignored rather than reported as an error where the field may not be emptied.
    if (value == current || (value.isEmpty() && !emptyAllowed))
        return AppendOutcome::coalescedAway();
    if (!TrackText::isAllowed(value))
        return AppendOutcome::failed();
    return finishFieldEdit(appendEdit(op, trackID, value, current, *track), event);
}

AppendOutcome TrackEdits::setTitle(const QString &text, const QString &trackID)
{
    return editText(JournalOp::setTitle, text, trackID, false, TelemetryEvent::metaEdit);
}

AppendOutcome TrackEdits::setArtist(const QString &text, const QString &trackID)
{
    return editText(JournalOp::setArtist, text, trackID, false, TelemetryEvent::metaEdit);
}

AppendOutcome TrackEdits::setGenre(const QString &text, const QString &trackID)
{
    return editText(JournalOp::setGenre, text, trackID, false, TelemetryEvent::genreEdit);
}

AppendOutcome TrackEdits::setAlbum(const QString &text, const QString &trackID)
{
    // Unlike title, artist and genre, the album may be emptied.
    return editText(JournalOp::setAlbum, text, trackID, true, TelemetryEvent::metaEdit);
}

AppendOutcome TrackEdits::setArtwork(const QByteArray &data, const QString &trackID)
{
    const std::optional<Track> track = effectiveTrack(trackID);
    if (!track)
        return AppendOutcome::failed();
    // The kind is judged from the bytes themselves, and both kind and size are checked before
    // anything is staged.
    const ImageKind kind = EditCoalescer::imageKind(data);
    if (kind == ImageKind::unrecognised || data.size() > maxArtworkBytes)
        return AppendOutcome::failed();
    // Staging has to come first because the entry's value is the path of the staged file.
    const std::optional<QString> path = ArtworkStaging::stage(data, kind, trackID, dataFolder());
    if (!path)
        return AppendOutcome::failed();
    const QString prev = snapshotFieldValue(JournalOp::setArtwork, trackID).value_or(QString());
    const AppendOutcome outcome = appendEdit(JournalOp::setArtwork, trackID, *path, prev, *track);
    // Any outcome other than an appended entry, coalescedAway included, leaves no new entry that
    // names the staged file, so it is discarded.
    if (!outcome.isAppended()) {
        ArtworkStaging::discard(*path);
        return outcome;
    }
    if (m_hooks.artworkChanged)
        m_hooks.artworkChanged(trackID);
    return outcome;
}
