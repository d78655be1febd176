#pragma once

#include <QtGlobal>

// Limits of a feedback message.
namespace FeedbackLimits {
inline constexpr int maxTextCharacters = 5000;
inline constexpr int maxEmailCharacters = 200;
inline constexpr qint64 maxDiagnosticsBytes = 65536; // as a JSON string literal, quotes included
inline constexpr int maxQueuedMessages = 20;
} // namespace FeedbackLimits
