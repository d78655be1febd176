#pragma once

#include <QList>
#include <QString>
#include <optional>

// What a feedback message is about.
enum class FeedbackKind { bug, idea, other };

namespace FeedbackKinds {
[[nodiscard]] const QList<FeedbackKind> &all();
// "bug", "idea", "other".
[[nodiscard]] QString rawValue(FeedbackKind kind);
[[nodiscard]] std::optional<FeedbackKind> fromRawValue(const QString &raw);
// "Bug", "Idea", "Other".
[[nodiscard]] QString label(FeedbackKind kind);
// A bug report takes the diagnostics unless the user says otherwise.
[[nodiscard]] bool includesDiagnosticsByDefault(FeedbackKind kind);
} // namespace FeedbackKinds
