#pragma once

#include "CopyTable.h"
#include "TelemetryEvent.h"

#include <QString>
#include <optional>

// The texts of the usage statistics: the consent question, the settings
// section, the counters list and each event's label.
namespace TelemetryCopy {
// The usage statistics' constant texts, one row each: TelemetryCopy::promptTitle() in C++,
// TelemetryCopy.promptTitle in the views.
#define TAVRIN_TELEMETRY_TEXTS(X)                                                                                      \
    X(promptTitle, "Share Anonymous Usage Stats?")                                                                     \
    X(promptBody, "Once a day Tavrin sends only counters, such as \u201c42 cards swiped\u201d, with the app "          \
                  "version and the system. Never titles, artists or anything else from your library.")                 \
    X(share, "Share")                                                                                                  \
    X(dontShare, "Don\u2019t Share")                                                                                   \
    X(decideLater, "Decide Later")                                                                                     \
    X(changeAnytime, "You can change this anytime in Settings.")                                                       \
    X(chooseHint, "Choose \u201cShare\u201d or \u201cDon\u2019t Share\u201d, or decide later.")                        \
    X(settingsTitle, "Anonymous Usage Stats")                                                                          \
    X(settingsExplanation, "The stats show which features get used. Only daily counters, the app version and the "     \
                           "system are sent, plus a random identifier for this installation: nothing from your "       \
                           "library and no device identifier. This computer also counts what you do on your iPhone "   \
                           "or iPad.")                                                                                 \
    X(undecided, "Not decided yet. Nothing is counted or sent until you agree.")                                       \
    X(off, "Off. Nothing is counted or sent.")                                                                         \
    X(whatGetsSent, "What Gets Sent?")                                                                                 \
    X(nothingToday, "Nothing counted yet today.")                                                                      \
    X(statsOff, "Stats are off. Nothing to send.")
TAVRIN_TELEMETRY_TEXTS(TAVRIN_COPY_DECLARE)

[[nodiscard]] QString label(TelemetryEvent event);
// Nothing for 0; "1 finished day is waiting to be sent."; "n finished days …".
[[nodiscard]] std::optional<QString> waitingText(int days);
// "Counters for today (2026-03-14). A day is only sent once it’s over."
[[nodiscard]] QString todayLine(const QString &day);
// The settings' status line for a consent (none while undecided).
[[nodiscard]] QString settingsStatus(std::optional<bool> consent);
} // namespace TelemetryCopy
