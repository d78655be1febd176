#pragma once

#include <QString>

// The texts of the feedback form.
namespace FeedbackCopy {
[[nodiscard]] QString title();
[[nodiscard]] QString intro();
[[nodiscard]] QString kindLabel();
[[nodiscard]] QString messagePlaceholder();
[[nodiscard]] QString emailLabel();
[[nodiscard]] QString emailPlaceholder();
[[nodiscard]] QString emailHint();
[[nodiscard]] QString attachDiagnostics();
[[nodiscard]] QString previewDiagnostics();
[[nodiscard]] QString collectingDiagnostics();
[[nodiscard]] QString send();
[[nodiscard]] QString sending();
[[nodiscard]] QString cancel();
[[nodiscard]] QString done();
[[nodiscard]] QString sentTitle();
[[nodiscard]] QString sentMessage();
[[nodiscard]] QString queuedTitle();
[[nodiscard]] QString queuedMessage();
// "12 / 5000".
[[nodiscard]] QString characterCount(qsizetype count);
} // namespace FeedbackCopy
