#include "ApplyLock.h"

std::optional<ApplyLock> ApplyLock::from(bool isUndoingApply, bool isApplying,
                                         const std::optional<QString> &runningStep)
{
    if (isUndoingApply)
        return ApplyLock{QStringLiteral("Undoing Last Apply\u2026"), std::nullopt};
    if (!runningStep)
        return isApplying ? std::optional(ApplyLock{QStringLiteral("Applying\u2026"), std::nullopt}) : std::nullopt;
    const QString &step = *runningStep;
    const bool dryRun =
        step.startsWith(QLatin1StringView("Dry-Run")) || step.toLower().contains(QLatin1StringView("dry run"));
    ApplyLock lock{dryRun ? QStringLiteral("Running Dry Run\u2026") : QStringLiteral("Applying\u2026"), step};
    // The card never says the same thing twice.
    if (lock.title.compare(step, Qt::CaseInsensitive) == 0)
        lock.step.reset();
    return lock;
}
