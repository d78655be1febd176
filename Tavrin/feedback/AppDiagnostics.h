#pragma once

#include "CheckReport.h"
#include "FeedbackService.h"
#include "MacDiagnosticsInfo.h"

#include <optional>

class AppState;

// The application's side of the feedback service: what it hands the service,
// and what its services observe right now (read on the main thread).
namespace AppDiagnostics {

[[nodiscard]] FeedbackService::Dependencies feedbackDependencies(AppState &app);
[[nodiscard]] MacDiagnosticsInfo collect(AppState &app, const std::optional<CheckReport> &check,
                                         const QString &databasePath);

} // namespace AppDiagnostics
