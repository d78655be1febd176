#pragma once

#include <QString>
#include <optional>

class AppSettings;
class ApplyCoordinator;
class PendingChanges;

// An apply, or a dry run, started by a paired companion device. It answers at
// once; the run goes on by itself and the device follows it through the
// coordinator's run state. Main thread.
class CompanionApply
{
public:
    // Real applies from a device remove at most this many tracks.
    static constexpr qint64 removalLimit = 25;

    CompanionApply(ApplyCoordinator &coordinator, AppSettings &settings, const PendingChanges &pending);

    // A refusal sentence, or nothing when the run started. `trashFiles` absent:
    // the device did not choose, the setting holds.
    [[nodiscard]] std::optional<QString> applyFromCompanion(bool dryRun, std::optional<bool> trashFiles);

    [[nodiscard]] static QString removalLimitText();

private:
    ApplyCoordinator &m_coordinator;
    AppSettings &m_settings;
    const PendingChanges &m_pending;
};
