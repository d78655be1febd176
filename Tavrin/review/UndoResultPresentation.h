#pragma once

#include "apply/ApplyResult.h"

#include <QString>

// What the "Apply Undone" alert says about an undo of the last apply.
struct UndoResultPresentation {
    QString text;

    UndoResultPresentation() = default;
    explicit UndoResultPresentation(QString text) : text(std::move(text)) {}
    // One line per count that matters, then the bridge's warnings.
    explicit UndoResultPresentation(const UndoOutcome &outcome);
};
