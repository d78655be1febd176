#pragma once

#include <QString>
#include <optional>

// The deck's lock while rekordbox is written: the card's title and the step
// of the run under way.
struct ApplyLock {
    QString title;
    std::optional<QString> step;

    bool operator==(const ApplyLock &) const = default;

    // None when nothing runs. `runningStep` is the step of a running remote
    // apply state, none in any other state.
    [[nodiscard]] static std::optional<ApplyLock> from(bool isUndoingApply, bool isApplying,
                                                       const std::optional<QString> &runningStep);
};
