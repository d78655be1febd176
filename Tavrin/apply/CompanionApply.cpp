/*
 * Starts an apply or dry run for a companion device and answers before the work is done. Checks
 * come first, then beginRun(), then the trash setting, and last the queued performApply(). An
 * empty result means the run was queued, not that it succeeded.
 */
#include "CompanionApply.h"

#include "AppSettings.h"
#include "ApplyCoordinator.h"
#include "PendingChanges.h"

#include <QMetaObject>
#include <QPointer>

CompanionApply::CompanionApply(ApplyCoordinator &coordinator, AppSettings &settings, const PendingChanges &pending)
    : m_coordinator(coordinator), m_settings(settings), m_pending(pending)
{}

QString CompanionApply::removalLimitText()
{
    return QStringLiteral("More than ") + QString::number(removalLimit)
           + QStringLiteral(" tracks are marked for removal. Apply them on the computer.");
}

std::optional<QString> CompanionApply::applyFromCompanion(bool dryRun, std::optional<bool> trashFiles)
{
    if (std::optional<QString> reason = m_coordinator.applyBlockReason(dryRun))
        return reason;
    // Exactly 25 removals still pass, 26 are refused; a dry run has no limit.
    if (!dryRun && m_pending.pendingSummary().removals > removalLimit)
        return removalLimitText();

    // Flag and status at once, so a second request in between is refused.
    m_coordinator.beginRun(dryRun);

    bool trash = m_settings.trashFilesOnRemove();
    if (trashFiles) {
        trash = *trashFiles;
        // A dry run only looks; the device's choice sticks with a real apply.
        if (!dryRun)
            m_settings.setTrashFilesOnRemove(*trashFiles);
    }

    // Queued even on the same thread, so this method returns before performApply() starts. The
    // guarded pointer covers a coordinator destroyed in between.
    QPointer<ApplyCoordinator> coordinator(&m_coordinator);
    QMetaObject::invokeMethod(
        &m_coordinator,
        [coordinator, dryRun, trash] {
            if (coordinator)
                coordinator->performApply(dryRun, trash, true, {});
        },
        Qt::QueuedConnection);
    return std::nullopt;
}
