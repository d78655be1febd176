#pragma once

#include "CopyTable.h"
#include "DeckTutorialPlatform.h"
#include "DeckTutorialStep.h"

#include <QString>

// Every text of the deck tutorial: buttons, step titles and explanations per
// platform, the demo card's labels. Pure; numbers are plain digits.
namespace DeckTutorialCopy {

// The tutorial's constant texts, one row each: DeckTutorialCopy::skip() in C++,
// DeckTutorialCopy.skip in the views.
#define TAVRIN_DECK_TUTORIAL_TEXTS(X)                                                                                  \
    X(title, "How the Deck Works")                                                                                     \
    X(skip, "Skip")                                                                                                    \
    X(back, "Back")                                                                                                    \
    X(next, "Next")                                                                                                    \
    X(startTagging, "Start Tagging")                                                                                   \
    X(sortOutNeedsNewerMac, "Sorting out needs a newer Tavrin on your computer. Until then, left means Later.")        \
    X(backupFirst, "Backup first")                                                                                     \
    X(keepStamp, "KEEP")                                                                                               \
    X(sortOutStamp, "SORT OUT")                                                                                        \
    X(laterStamp, "LATER")                                                                                             \
    X(placeholderTitle, "Your First Track")                                                                            \
    X(placeholderArtist, "Artist")
TAVRIN_DECK_TUTORIAL_TEXTS(TAVRIN_COPY_DECLARE)

[[nodiscard]] QString stepTitle(DeckTutorialStep step);
[[nodiscard]] QString stepBody(DeckTutorialStep step, DeckTutorialPlatform platform);
// "Step 3 of 5".
[[nodiscard]] QString stepLabel(DeckTutorialStep step);
// The demo's change counter: "Review", "Review (2)" on the Mac; "2 pending" on touch.
[[nodiscard]] QString counterLabel(int count, DeckTutorialPlatform platform);
// "Apply 1 Change", else the plural ("Apply 0 Changes").
[[nodiscard]] QString applyButton(int count);

} // namespace DeckTutorialCopy
