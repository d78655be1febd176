#pragma once

#include "Bridge.h"

#include <QStringList>

namespace quarnel {

// quarnel undo --db <db> --plan <undo-plan.json> --journal <applied archive> [--dry-run]
//
// Puts back the rows an apply changed, the audio files it wrote into and the
// files moved to the Trash after it. The plan is read as the application left
// it (keys sorted, its own keys added) and never written. A real undo first
// resolves any pending plan a killed apply left, then backs the library up
// and verifies the backup ("backupPath" in the report) before it changes
// anything.
class UndoCommand
{
public:
    [[nodiscard]] static Bridge::Result run(const QStringList &arguments);
};

} // namespace quarnel
