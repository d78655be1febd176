#pragma once

#include "DeckTutorialPlatform.h"
#include "DeckTutorialStep.h"

#include <QString>

// Every text of the deck tutorial: buttons, step titles and explanations per
// platform, the demo card's labels. Pure; numbers are plain digits.
namespace DeckTutorialCopy {

extern const QString title;
extern const QString skip;
extern const QString back;
extern const QString next;
extern const QString startTagging;
extern const QString sortOutNeedsNewerMac;
extern const QString backupFirst;
extern const QString keepStamp;
extern const QString sortOutStamp;
extern const QString laterStamp;
extern const QString placeholderTitle;
extern const QString placeholderArtist;

[[nodiscard]] QString stepTitle(DeckTutorialStep step);
[[nodiscard]] QString stepBody(DeckTutorialStep step, DeckTutorialPlatform platform);
// "Step 3 of 5".
[[nodiscard]] QString stepLabel(DeckTutorialStep step);
// The demo's change counter: "Review", "Review (2)" on the Mac; "2 pending" on touch.
[[nodiscard]] QString counterLabel(int count, DeckTutorialPlatform platform);
// "Apply 1 Change", else the plural ("Apply 0 Changes").
[[nodiscard]] QString applyButton(int count);

} // namespace DeckTutorialCopy
