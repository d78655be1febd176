#pragma once

#include "EditDeck.h"
#include "TrackEdits.h"

#include <QString>
#include <optional>

// The ends of the deck's swipes: Keep, Sort Out, Later and Undo. Keep and
// Later write no Change List entry; Undo walks back through the computer's
// swipes and entries together, newest first. Main thread.
class SwipeController
{
public:
    SwipeController(TrackEdits &edits, EditDeck &deck);

    // False when withdrawing a pending removal could not be written; the
    // track then stays where it is.
    bool keep(const QString &trackID);
    // Writes the removal mark first; false (and nothing moved) when it failed.
    bool sortOut(const QString &trackID, RemovalReason reason);
    void finishSwipe(const QString &trackID);
    void swipeLater(const QString &trackID);
    // The id of the track that came back, or none when nothing was undone.
    std::optional<QString> undoLastSwipe();

    // Undo has something to take back.
    [[nodiscard]] bool canUndo() const;

private:
    void dropSwipeEvents(const QString &trackID);
    void unfinish(const QString &trackID);

    TrackEdits &m_edits;
    EditDeck &m_deck;
};
