/*
 * Turns a swipe on a card into changes of the deck, the queue, the session's completed set and the
 * list of swipe events, all read from EditDeck and written back to it. Keep and Sort Out deal with
 * the journal first and move the card only when that did not fail. A finished swipe stores the
 * journal's append sequence, which undo compares with the newest undoable entry to decide which of
 * the two to take back.
 */
#include "SwipeController.h"

#include "DiagnosticsLog.h"
#include "JournalStore.h"

#include <algorithm>

SwipeController::SwipeController(TrackEdits &edits, EditDeck &deck) : m_edits(edits), m_deck(deck) {}

bool SwipeController::keep(const QString &trackID)
{
    // The mark is withdrawn before finishSwipe because setRemoval can put the track back at the
    // front of queue and deck; in the other order the kept card would reappear.
    if (m_edits.pendingRemovalReason(trackID)
        && m_edits.setRemoval(std::nullopt, trackID).kind == AppendOutcome::Kind::failed)
        return false;
    finishSwipe(trackID);
    return true;
}

bool SwipeController::sortOut(const QString &trackID, RemovalReason reason)
{
    if (m_edits.setRemoval(reason, trackID).isFailed())
        return false;
    finishSwipe(trackID);
    return true;
}

void SwipeController::finishSwipe(const QString &trackID)
{
    m_edits.recordUsage(TelemetryEvent::swipe);
    DiagnosticsLog::shared().increment(QStringLiteral("mac_swipeDone"));
    QStringList deck = m_deck.deckIDs();
    deck.removeAll(trackID);
    m_deck.setDeckIDs(deck);
    QStringList queue = m_deck.queueIDs();
    queue.removeAll(trackID);
    m_deck.setQueueIDs(queue);
    QSet<QString> done = m_deck.sessionCompletedIDs();
    if (!done.contains(trackID)) {
        done.insert(trackID);
        m_deck.setSessionCompletedIDs(done);
    }
    QList<EditDeck::SwipeEvent> events = m_deck.swipeEvents();
    events.append({trackID, m_edits.journal().appendSequence()});
    m_deck.setSwipeEvents(events);
    m_deck.refillDeck();
}

void SwipeController::swipeLater(const QString &trackID)
{
    m_edits.recordUsage(TelemetryEvent::swipe);
    DiagnosticsLog::shared().increment(QStringLiteral("mac_swipeLater"));
    QStringList deck = m_deck.deckIDs();
    deck.removeAll(trackID);
    m_deck.setDeckIDs(deck);
    QStringList queue = m_deck.queueIDs();
    queue.removeAll(trackID);
    // Removing before appending leaves one copy at the end: queue A, B, C becomes B, C, A. No
    // swipe event is stored, so undo has nothing to take back for Later.
    queue.append(trackID);
    m_deck.setQueueIDs(queue);
    m_deck.refillDeck();
}

void SwipeController::dropSwipeEvents(const QString &trackID)
{
    QList<EditDeck::SwipeEvent> events = m_deck.swipeEvents();
    if (events.removeIf([&](const EditDeck::SwipeEvent &e) { return e.trackID == trackID; }) > 0)
        m_deck.setSwipeEvents(events);
}

void SwipeController::unfinish(const QString &trackID)
{
    QSet<QString> done = m_deck.sessionCompletedIDs();
    if (done.remove(trackID))
        m_deck.setSessionCompletedIDs(done);
}

std::optional<QString> SwipeController::undoLastSwipe()
{
    DiagnosticsLog::shared().increment(QStringLiteral("mac_undo"));
    const qint64 newestEntry = m_edits.journal().lastUndoableSequence();
    QList<EditDeck::SwipeEvent> events = m_deck.swipeEvents();
    // The swipe is taken back alone when no undoable entry has a higher sequence: stored 7 with
    // newest entry 7 takes this branch, newest entry 8 falls through to the journal.
    if (!events.isEmpty() && events.last().appendSequenceAtSwipe >= newestEntry) {
        const QString trackID = events.takeLast().trackID;
        m_deck.setSwipeEvents(events);
        unfinish(trackID);
        m_edits.restoreToFront(trackID);
        return trackID;
    }
    const std::optional<JournalEntry> entry = m_edits.journal().undoLastEntry();
    if (!entry)
        return std::nullopt;
    unfinish(entry->trackID);
    // Swipes of this track are forgotten too, or a later undo would take back a swipe whose card
    // has already returned.
    dropSwipeEvents(entry->trackID);
    m_edits.restoreToFront(entry->trackID);
    return entry->trackID;
}

bool SwipeController::canUndo() const
{
    if (!m_deck.swipeEvents().isEmpty())
        return true;
    // Only what undoLastEntry can take back: the computer's own entries, tag-library entries aside.
    const QList<JournalEntry> &entries = m_edits.journal().entries();
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const JournalEntry &entry) { return !isTagLibraryOp(entry.op) && entry.isFromMac(); });
}
