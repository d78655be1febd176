/*
 * Turns a device's request, an op name with a string value, into a call on the shared TrackEdits,
 * and the result into accepted, rejected or failed. applyFromDevice sets origin and stamp around
 * applyRemoteEdit, which checks the value for its op; for tags, rating, colour, text and removal
 * it also accepts without writing when the track already is as asked. Done marks take their own
 * path through applyRemoteDone and change the deck instead. Origin and stamp belong to TrackEdits,
 * so each path that changes them has to put them back before returning.
 */
#include "CompanionEdits.h"

#include "deck/PlaylistMemberships.h"
#include "model/TrackText.h"

#include "JournalStore.h"
#include "SnapshotStore.h"

#include <QFile>

CompanionEdits::CompanionEdits(TrackEdits &edits, EditDeck *deck, Hooks hooks)
    : m_edits(edits), m_deck(deck), m_hooks(std::move(hooks))
{}

namespace {

bool tagExists(const TagCategoryOverlay::Resolved &library, const QString &id)
{
    for (const TagCategory &category : library.categories) {
        for (const TagDef &tag : category.tags) {
            if (tag.id == id)
                return true;
        }
    }
    return false;
}

// Takes 0 to 5 in plain digits. "5" and "05" both give 5, while "6", "-1", "3.5" and an empty
// value give none.
std::optional<int> ratingValue(const QString &value)
{
    if (value.isEmpty())
        return std::nullopt;
    // The digits are checked first because toInt would also take a sign or surrounding spaces,
    // such as "+3" or " 3".
    for (const QChar c : value) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int rating = value.toInt(&ok);
    // `ok` is false when the digits overflow an int, as in "99999999999".
    if (!ok || rating > 5)
        return std::nullopt;
    return rating;
}

} // namespace

std::optional<QString> CompanionEdits::routeRefusal(bool applyOrUndoRunning, const QString &value)
{
    if (applyOrUndoRunning)
        return applyingText;
    // Counted in bytes, not characters: 2049 letters "é" make 4098 bytes and are refused, while
    // exactly 4096 bytes pass.
    if (value.toUtf8().size() > maxValueBytes)
        return valueTooLongText;
    return std::nullopt;
}

std::optional<QString> CompanionEdits::outcomeText(const RemoteEditOutcome &outcome)
{
    switch (outcome.kind) {
    case RemoteEditOutcome::Kind::rejected:
        return rejectedText;
    case RemoteEditOutcome::Kind::failed:
        return failedText;
    case RemoteEditOutcome::Kind::accepted:
        break;
    }
    return std::nullopt;
}

QSet<QString> CompanionEdits::playlistMemberships(const QString &trackID) const
{
    return PlaylistMemberships::playlistMemberships(m_edits.workingCopy().snapshot().get(), m_edits.journal().entries(),
                                                    trackID);
}

RemoteEditOutcome CompanionEdits::addToPlaylist(const QString &trackID, const QString &value, bool allowDuplicate)
{
    const auto snapshot = m_edits.workingCopy().snapshot();
    if (!snapshot)
        return RemoteEditOutcome::rejected();
    // Points into the snapshot's own list, so `snapshot` must stay in scope for as long as this is
    // used.
    const RBPlaylist *playlist = nullptr;
    for (const RBPlaylist &candidate : snapshot->playlists) {
        if (candidate.id == value) {
            playlist = &candidate;
            break;
        }
    }
    // An id that names something other than a plain playlist is refused just like an unknown one.
    if (!playlist || playlist->kind != RBPlaylist::Kind::playlist)
        return RemoteEditOutcome::rejected();
    // Pending additions count too, so sending the same request twice before an apply adds the
    // track once unless duplicates are allowed.
    const bool member = playlistMemberships(trackID).contains(value);
    if (member && !allowDuplicate)
        return RemoteEditOutcome::accepted();
    const std::optional<Track> track = m_edits.effectiveTrack(trackID);
    if (!track)
        return RemoteEditOutcome::failed();
    // A member reaches this line only with allowDuplicate set, so "dup-ok" marks a second copy
    // that was asked for.
    const AppendOutcome outcome = m_edits.appendEdit(JournalOp::addToPlaylist, trackID, value,
                                                     member ? QStringLiteral("dup-ok") : QStringLiteral("new"), *track);
    if (outcome.isAppended() && m_hooks.noteRecentPlaylist)
        m_hooks.noteRecentPlaylist(value);
    // Under the companion origin nothing is counted here. An addition that coalesced away still
    // counts, although it doesn't touch the recent playlists above.
    if (m_edits.editOrigin() == EditOrigin::mac && !outcome.isFailed())
        m_edits.recordUsage(TelemetryEvent::playlistAdd);
    return RemoteEditOutcome::from(outcome);
}

RemoteEditOutcome CompanionEdits::applyRemoteEdit(const QString &trackID, const QString &op, const QString &value,
                                                  bool allowDuplicate)
{
    // Fetched once for every op: a missing track is rejected before the op name is looked at, and
    // the comparisons below read their current values from it.
    const std::optional<Track> t = m_edits.effectiveTrack(trackID);
    if (!t)
        return RemoteEditOutcome::rejected();

    if (op == u"addTag" || op == u"removeTag") {
        if (!tagExists(m_edits.resolvedTagOverlay(), value))
            return RemoteEditOutcome::rejected();
        const bool has = t->tagIDs.contains(value);
        const bool adding = op == u"addTag";
        // Covers both no-ops at once: adding a tag the track has (true, true) and removing one it
        // lacks (false, false).
        if (has == adding)
            return RemoteEditOutcome::accepted();
        return RemoteEditOutcome::from(
            m_edits.appendEdit(adding ? JournalOp::addTag : JournalOp::removeTag, trackID, value, QString(), *t));
    }
    if (op == u"setRating") {
        const std::optional<int> rating = ratingValue(value);
        if (!rating)
            return RemoteEditOutcome::rejected();
        if (*rating == t->rating)
            return RemoteEditOutcome::accepted();
        return RemoteEditOutcome::from(m_edits.setRating(*rating, trackID));
    }
    if (op == u"setColor") {
        // Empty clears the colour; otherwise one character from "1" to "8" is needed. The length
        // test matters because strings compare alphabetically, so "10" would fall between "1" and
        // "8".
        if (!value.isEmpty() && (value.size() != 1 || value < u"1" || value > u"8"))
            return RemoteEditOutcome::rejected();
        // A track without a colour compares as an empty string, so clearing it again writes
        // nothing.
        if (value == t->colorID.value_or(QString()))
            return RemoteEditOutcome::accepted();
        return RemoteEditOutcome::from(
            m_edits.setColor(value.isEmpty() ? std::nullopt : std::optional<QString>(value), trackID));
    }
    if (isTextOp(op)) {
        const QString trimmed = value.trimmed();
        const bool album = op == u"setAlbum";
        // Only the album may be emptied. A title, artist or genre of nothing but spaces is
        // rejected.
        if ((trimmed.isEmpty() && !album) || !TrackText::isAllowed(trimmed))
            return RemoteEditOutcome::rejected();
        QString current;
        if (op == u"setTitle")
            current = t->title;
        else if (op == u"setArtist")
            current = t->artist.value_or(QString());
        else if (op == u"setGenre")
            current = t->genre.value_or(QString());
        else
            current = t->album.value_or(QString());
        if (trimmed == current)
            return RemoteEditOutcome::accepted();
        // The setters get the value as it was sent; the trimmed copy serves only the checks above.
        if (op == u"setTitle")
            return RemoteEditOutcome::from(m_edits.setTitle(value, trackID));
        if (op == u"setArtist")
            return RemoteEditOutcome::from(m_edits.setArtist(value, trackID));
        if (op == u"setGenre")
            return RemoteEditOutcome::from(m_edits.setGenre(value, trackID));
        return RemoteEditOutcome::from(m_edits.setAlbum(value, trackID));
    }
    if (op == u"addToPlaylist")
        return addToPlaylist(trackID, value, allowDuplicate);
    if (op == u"removeTrack") {
        const std::optional<RemovalReason> pending = m_edits.pendingRemovalReason(trackID);
        // An empty value withdraws a pending removal, and a non-empty one must name a known
        // reason.
        if (value.isEmpty()) {
            if (!pending)
                return RemoteEditOutcome::accepted();
            return RemoteEditOutcome::from(m_edits.setRemoval(std::nullopt, trackID));
        }
        const std::optional<RemovalReason> reason = removalReasonFromRawValue(value);
        if (!reason)
            return RemoteEditOutcome::rejected();
        // With no removal pending this can't match, as `reason` is set here. A different pending
        // reason goes on to setRemoval.
        if (reason == pending)
            return RemoteEditOutcome::accepted();
        return RemoteEditOutcome::from(m_edits.setRemoval(reason, trackID));
    }
    if (op == u"setArtwork") {
        // The value is an artwork key, not image data. Without the hook no key can be resolved, so
        // each request is rejected.
        const std::optional<QString> path = m_hooks.cachedArtworkPath ? m_hooks.cachedArtworkPath(value) : std::nullopt;
        if (!path)
            return RemoteEditOutcome::rejected();
        QFile file(*path);
        if (!file.open(QIODevice::ReadOnly))
            return RemoteEditOutcome::rejected();
        // Reads at most one byte past the limit. A larger file then arrives as visibly too large,
        // instead of being cut to a length that looks allowed, and is never loaded whole.
        const QByteArray bytes = file.read(TrackEdits::maxArtworkBytes + 1);
        // A read that broke off returns the bytes it got, which would otherwise pass for a
        // complete, smaller image.
        if (file.error() != QFileDevice::NoError)
            return RemoteEditOutcome::rejected();
        return RemoteEditOutcome::from(m_edits.setArtwork(bytes, trackID));
    }
    return RemoteEditOutcome::rejected();
}

RemoteEditOutcome CompanionEdits::applyFromDevice(const QString &deviceOrigin, const std::optional<QString> &clientOpID,
                                                  const QString &trackID, const QString &op, const QString &value,
                                                  bool allowDuplicate)
{
    // The early returns all sit inside applyRemoteEdit, so control comes back here whatever the
    // result. A return added between setting and restoring would leave the computer's own later
    // edits stamped as the device's.
    const EditOrigin savedOrigin = m_edits.editOrigin();
    const JournalStamp savedStamp = m_edits.journalStamp();
    m_edits.setEditOrigin(EditOrigin::companion);
    m_edits.setJournalStamp({deviceOrigin, clientOpID});
    const RemoteEditOutcome outcome = applyRemoteEdit(trackID, op, value, allowDuplicate);
    m_edits.setEditOrigin(savedOrigin);
    m_edits.setJournalStamp(savedStamp);
    return outcome;
}

bool CompanionEdits::applyRemoteDone(const QString &trackID, bool done)
{
    if (!m_edits.workingCopy().track(trackID))
        return false;
    // Without a deck there is nothing to move, but the track is known, so the mark still counts as
    // taken.
    if (!m_deck)
        return true;
    const EditOrigin savedOrigin = m_edits.editOrigin();
    m_edits.setEditOrigin(EditOrigin::companion);
    QSet<QString> finished = m_deck->sessionCompletedIDs();
    if (done) {
        // Repeating a done mark changes nothing, so the deck isn't refilled a second time.
        if (!finished.contains(trackID)) {
            finished.insert(trackID);
            m_deck->setSessionCompletedIDs(finished);
            QStringList deck = m_deck->deckIDs();
            deck.removeAll(trackID);
            m_deck->setDeckIDs(deck);
            QStringList queue = m_deck->queueIDs();
            queue.removeAll(trackID);
            m_deck->setQueueIDs(queue);
            // Has to come last: the refill draws from the queue, so the track must have left it or
            // it could be dealt again.
            m_deck->refillDeck();
        }
    } else if (finished.remove(trackID)) {
        // Reached only if the track was in the set; clearing a mark that isn't there does nothing.
        m_deck->setSessionCompletedIDs(finished);
        QList<EditDeck::SwipeEvent> events = m_deck->swipeEvents();
        // Drops the track's swipes, so Undo doesn't walk back to a card that is returned here
        // already. The list is stored only if one was removed.
        if (events.removeIf([&](const EditDeck::SwipeEvent &e) { return e.trackID == trackID; }) > 0)
            m_deck->setSwipeEvents(events);
        m_edits.restoreToFront(trackID);
    }
    m_edits.setEditOrigin(savedOrigin);
    return true;
}
