#pragma once

// Attaches the shared event log to diagnostics-events.jsonl in the data folder
// and records the launch event, in the background. Only the first call in the
// process acts. Main thread.
void attachDiagnosticsLog();
