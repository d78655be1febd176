#pragma once

#include "AppState.h"
#include "SnapshotStore.h"

#include <QString>
#include <optional>

// What the welcome screen shows while no library is loaded: the one thing that
// blocks loading, the failure of the last load, and the database's location.
// Pure: the same inputs always give the same model; nothing reads the disk.
struct WelcomeModel {
    struct Inputs {
        AppState::BridgeReadiness readiness;
        QString dbPath; // "~" already expanded
        bool canRunBridgeSetup = false;
        bool setupRunning = false;
        std::optional<bool> setupSucceeded; // absent before the first run and while one runs
        bool rekordboxRunning = false;
        bool isLoading = false;
        bool isApplying = false; // an apply or an undo of one
        std::optional<QString> refreshError;
        std::optional<SnapshotStore::Failure> workingCopyFailure;
        QString home; // the home folder, for display forms
        bool operator==(const Inputs &) const = default;
    };

    struct Blocker {
        enum class Kind {
            setupNeeded,
            setupFailed,
            installIncomplete,
            bridgeFolderMissing,
            libraryNotFound,
            settingUp
        };
        Kind kind = Kind::settingUp;
        QString path; // display form; empty for settingUp
        bool operator==(const Blocker &) const = default;
    };

    struct Failure {
        enum class Kind { loadFailed, workingCopyDamaged, workingCopyUnreadable };
        Kind kind = Kind::loadFailed;
        QString details;
        bool operator==(const Failure &) const = default;
    };

    std::optional<Blocker> blocker;
    std::optional<Failure> failure; // never together with a blocker
    QString libraryPath;
    bool rekordboxRunning = false;
    bool isLoading = false;
    bool isApplying = false;

    WelcomeModel() = default;
    explicit WelcomeModel(const Inputs &inputs);

    [[nodiscard]] static std::optional<Blocker> blockerFor(const Inputs &inputs);
    [[nodiscard]] static std::optional<Failure> failureFor(const Inputs &inputs);
    // "~" expanded, then the home folder written "~" again; text only.
    [[nodiscard]] static QString displayPath(const QString &path, const QString &home);

    bool operator==(const WelcomeModel &) const = default;
};
