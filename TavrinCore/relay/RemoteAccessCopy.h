#pragma once

#include "CopyTable.h"
#include "RemoteAccessState.h"

#include <QString>
#include <optional>

// What Remote Access is and what state it is in, as a companion device explains it.
namespace RemoteAccessCopy {

// Remote Access's constant texts, one row each: RemoteAccessCopy::sectionTitle() in C++,
// RemoteAccessCopy.sectionTitle in the views.
#define TAVRIN_REMOTE_ACCESS_TEXTS(X)                                                                                  \
    X(sectionTitle, "Remote Access")                                                                                   \
    X(explanation, "Paired iPhones and iPads keep working when they leave your Wi\u2011Fi. Tavrin connects "           \
                   "through Tavrin Server over an encrypted tunnel, and only devices you paired on your home "         \
                   "Wi\u2011Fi get in. Your computer has to be awake with Tavrin open.")                               \
    X(turnOnExplanation,                                                                                               \
      "Turn it on and paired iPhones and iPads keep working when they leave your Wi\u2011Fi. "                         \
      "Tavrin connects through Tavrin Server over an encrypted tunnel, and only devices you paired "                   \
      "on your home Wi\u2011Fi get in.")                                                                               \
    X(changeOnMac, "Change it on your computer: Settings \u2192 iPhone & iPad.")
TAVRIN_REMOTE_ACCESS_TEXTS(TAVRIN_COPY_DECLARE)
[[nodiscard]] QString badge(std::optional<RemoteAccessState> state);
[[nodiscard]] QString detail(std::optional<RemoteAccessState> state, const QString &device);

} // namespace RemoteAccessCopy
