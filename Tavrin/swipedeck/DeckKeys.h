#pragma once

#include "RemovalReason.h"

#include <QString>
#include <Qt>

// What the deck does with one key press: a pure decision over the press and
// the deck's state, in the order the deck's keyboard rules give.
namespace DeckKeys {

struct Press {
    int key = 0;
    QString text;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat = false;
};

struct Context {
    bool textInputActive = false;
    bool lockedByCompanion = false;
    bool applyLocked = false;
    bool showTutorial = false;
    bool showHelp = false;
    bool deckEmpty = false;
};

struct Action {
    enum class Kind {
        ignored,   // travels on to the window and its menus
        swallowed, // handled, no effect
        tutorialNext,
        tutorialPrevious,
        tutorialFinish,
        closeHelp,
        openHelp,
        togglePlayback,
        keep,
        sortOutTop, // Sort Out with the top track's pending reason
        later,
        undo,
        seekForward,
        seekBack,
        editGenre,
        sortOut, // with `reason`
        lookUp,
        rating, // `rating`
        color,  // `colorID`: set, or clear when the track has it
    };
    Kind kind = Kind::ignored;
    RemovalReason reason = RemovalReason::unwanted;
    int rating = 0;
    QString colorID;

    [[nodiscard]] bool handled() const { return kind != Kind::ignored; }
    bool operator==(const Action &) const = default;
};

[[nodiscard]] Action decide(const Press &press, const Context &context);

} // namespace DeckKeys
