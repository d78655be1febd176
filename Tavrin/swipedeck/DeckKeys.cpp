/*
 * Maps a key press to an Action by walking a fixed ladder of tests in which the first match
 * returns; nothing is stored or carried out here. The guards come first, then the tutorial and the
 * help overlay, and the deck's own keys last, so the order of the tests is the order of
 * precedence.
 */
#include "DeckKeys.h"

#include "DeckShortcuts.h"

namespace DeckKeys {

namespace {

// The reason, rating and colour are fillers here; decide() overwrites the one its kind uses.
Action act(Action::Kind kind)
{
    return {kind, RemovalReason::unwanted, 0, {}};
}

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

Action decide(const Press &press, const Context &context)
{
    using K = Action::Kind;
    // A held key acts once.
    if (press.autoRepeat)
        return act(K::ignored);
    // Ignored rather than swallowed, so the press can still travel on, for instance to the text
    // field being typed in.
    if (context.textInputActive || context.lockedByCompanion || context.applyLocked)
        return act(K::ignored);
    // Chords belong to the menus; Shift alone does not block.
    if (press.modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return act(K::ignored);

    const int key = press.key;
    if (context.showTutorial) {
        if (key == Qt::Key_Right || isReturn(key))
            return act(K::tutorialNext);
        if (key == Qt::Key_Left)
            return act(K::tutorialPrevious);
        if (key == Qt::Key_Escape)
            return act(K::tutorialFinish);
        // An open layer keeps the keys it has no use for: Space must not start playback behind the
        // tutorial.
        return act(K::swallowed);
    }
    if (context.showHelp) {
        if (key == Qt::Key_Escape || press.text == QLatin1StringView("?"))
            return act(K::closeHelp);
        return act(K::swallowed);
    }
    if (press.text == QLatin1StringView("?"))
        return act(K::openHelp);
    if (key == Qt::Key_Space)
        return act(K::togglePlayback);
    if (key == Qt::Key_Right || isReturn(key))
        return act(K::keep);
    if (key == Qt::Key_Left)
        return act(K::sortOutTop);
    if (key == Qt::Key_Up)
        return act(K::later);

    // Matching the typed text in lower case makes U with Shift or Caps Lock still undo.
    const QString c = press.text.toLower();
    if (c == QLatin1StringView("u"))
        return act(K::undo);
    if (c == QLatin1StringView("."))
        return act(K::seekForward);
    if (c == QLatin1StringView(","))
        return act(K::seekBack);
    if (c == QLatin1StringView("e"))
        return act(context.deckEmpty ? K::ignored : K::editGenre);
    if (c == QLatin1StringView("x") || c == QLatin1StringView("d") || c == QLatin1StringView("k")) {
        if (context.deckEmpty)
            return act(K::ignored);
        const auto reason = DeckShortcuts::removalReason(c);
        if (!reason)
            return act(K::ignored);
        Action a = act(K::sortOut);
        a.reason = *reason;
        return a;
    }
    if (c == QLatin1StringView("o") && (press.modifiers & Qt::ShiftModifier))
        return act(context.deckEmpty ? K::ignored : K::lookUp);
    // Undo and seeking, tested above, work on an empty deck; ratings and colours need a card.
    if (context.deckEmpty)
        return act(K::ignored);
    bool ok = false;
    // "3" gives rating 3; "7" parses but is out of range, so it goes on to the colour lookup, as
    // do letters and empty text.
    const int n = c.toInt(&ok);
    if (ok && n >= 0 && n <= 5) {
        Action a = act(K::rating);
        a.rating = n;
        return a;
    }
    if (const auto it = DeckShortcuts::colorKeys().constFind(c); it != DeckShortcuts::colorKeys().cend()) {
        Action a = act(K::color);
        a.colorID = it.value();
        return a;
    }
    return act(K::ignored);
}

} // namespace DeckKeys
