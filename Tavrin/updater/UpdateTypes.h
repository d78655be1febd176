#pragma once

#include "ReleaseInfo.h"

#include <QString>

// What the updater is doing; the payloads go with the kinds named beside them.
struct UpdateState {
    enum class Kind { idle, checking, upToDate, available, downloading, verifying, readyToInstall, installing, failed };
    Kind kind = Kind::idle;
    ReleaseInfo release; // available, downloading, verifying, readyToInstall, installing
    double progress = 0; // downloading
    QString message;     // failed

    bool operator==(const UpdateState &) const = default;
    [[nodiscard]] bool hasRelease() const
    {
        return kind == Kind::available || kind == Kind::downloading || kind == Kind::verifying
               || kind == Kind::readyToInstall || kind == Kind::installing;
    }
    [[nodiscard]] QString kindName() const;

    static UpdateState idle() { return {}; }
    static UpdateState with(Kind kind, const ReleaseInfo &release, double progress = 0)
    {
        return {kind, release, progress, {}};
    }
    static UpdateState failed(const QString &message) { return {Kind::failed, {}, 0, message}; }
};

struct UpdateInstallDecision {
    enum class Kind { wait, manual, install };
    Kind kind = Kind::install;
    QString text;
    bool operator==(const UpdateInstallDecision &) const = default;
};

struct UpdateInstallEnvironment {
    bool isDeveloperBuild = false;
    bool isBusy = false;
    QString bundlePath;
    bool canWriteBundle = false;
};

// The answer of the user's check.
struct UpdateManualResult {
    // downloading: the release is already on its way (downloading or being checked);
    // rejected: it failed verification this session; updateFailed: its download or
    // install failed (told once, with the cause).
    enum class Kind { upToDate, available, ready, unsupportedSystem, failed, downloading, rejected, updateFailed };
    Kind kind = Kind::upToDate;
    QString text; // upToDate: the running version; failed, rejected, updateFailed: the user text
    ReleaseInfo release;
    UpdateInstallDecision decision;
    bool operator==(const UpdateManualResult &) const = default;
};

// A verified update kept across launches.
struct StagedUpdate {
    QString version;
    QString path;
    bool operator==(const StagedUpdate &) const = default;
    [[nodiscard]] QByteArray toJson() const;
    [[nodiscard]] static std::optional<StagedUpdate> fromJson(const QByteArray &bytes);
};
