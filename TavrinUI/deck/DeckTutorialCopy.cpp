/*
 * Builds the tutorial's wording from a step, a platform or a count. The constant texts are
 * expanded from the table in the header, so declarations and definitions share one list of rows;
 * the other functions choose or format a text on each call. They keep no state and can be called
 * in any order. Steps and platforms arrive as enum values, and the integers used by the views are
 * converted before they get here.
 */
#include "DeckTutorialCopy.h"

namespace DeckTutorialCopy {

TAVRIN_DECK_TUTORIAL_TEXTS(TAVRIN_COPY_DEFINE)

QString stepTitle(DeckTutorialStep step)
{
    switch (step) {
    case DeckTutorialStep::keep:
        return QStringLiteral("Swipe Right to Keep");
    case DeckTutorialStep::sortOut:
        return QStringLiteral("Swipe Left to Sort Out");
    case DeckTutorialStep::later:
        return QStringLiteral("Not Sure? Later");
    case DeckTutorialStep::edits:
        return QStringLiteral("Every Edit Counts");
    case DeckTutorialStep::apply:
        return QStringLiteral("Apply When Ready");
    }
    // Reached just for a value outside the enum. Leaving out a default label lets the compiler
    // warn when a new step has no case here.
    return {};
}

QString stepBody(DeckTutorialStep step, DeckTutorialPlatform platform)
{
    // Phone and pad share the touch wording, which names no arrow keys.
    const bool touch = isTouchPlatform(platform);
    switch (step) {
    case DeckTutorialStep::keep:
        return touch ? QStringLiteral("Done with this track? Swipe right or tap Keep to move on.")
                     : QStringLiteral("Done with this track? Swipe right, press \u2192 or click Keep to move on.");
    case DeckTutorialStep::sortOut:
        return touch ? QStringLiteral("Swipe left to mark it for removal. Nothing is deleted until you apply.")
                     : QStringLiteral(
                         "Swipe left or press \u2190 to mark it for removal. Nothing is deleted until you apply.");
    case DeckTutorialStep::later:
        return touch
                   ? QStringLiteral("Swipe up or tap Later to move the track to the end of the queue.")
                   : QStringLiteral("Swipe up, click Later or press \u2191 to move the track to the end of the queue.");
    case DeckTutorialStep::edits:
        return touch ? QStringLiteral("Tags, stars and colors go to the Change List, and the pending counter goes up.")
                     : QStringLiteral("Tags, stars and colors go to the Change List, and the Review counter goes up.");
    case DeckTutorialStep::apply:
        // The tablet has a Review list like the Mac's; only the phone taps its counter.
        return platform == DeckTutorialPlatform::phone
                   ? QStringLiteral("Close rekordbox, tap pending and apply. Tavrin backs up first, so you can undo.")
                   : QStringLiteral("Close rekordbox, open Review and apply. Tavrin backs up first, so you can undo.");
    }
    return {};
}

QString stepLabel(DeckTutorialStep step)
{
    // The 5 is part of the text and does not come from DeckTutorialSteps::allCases, so adding a
    // step means changing it here too.
    return QStringLiteral("Step %1 of 5").arg(DeckTutorialSteps::rawValue(step));
}

QString counterLabel(int count, DeckTutorialPlatform platform)
{
    if (isTouchPlatform(platform))
        return QStringLiteral("%1 pending").arg(count);
    // Zero and negative counts give the bare word here, while the touch form above still shows its
    // number, as in "0 pending".
    return count < 1 ? QStringLiteral("Review") : QStringLiteral("Review (%1)").arg(count);
}

QString applyButton(int count)
{
    return count == 1 ? QStringLiteral("Apply 1 Change") : QStringLiteral("Apply %1 Changes").arg(count);
}

} // namespace DeckTutorialCopy
