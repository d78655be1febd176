#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVersionNumber>
#include <optional>

// The newest release as the feed describes it.
struct ReleaseInfo {
    QString version;
    QString url;
    std::optional<QString> notes;
    std::optional<QStringList> supportedDbVersions;
    std::optional<QString> sha256;
    std::optional<qint64> size;
    std::optional<QString> minimumSystemVersion;
    std::optional<QString> releaseNotesURL;

    bool operator==(const ReleaseInfo &) const = default;

    // Nothing when a required field is missing or any field has the wrong type.
    [[nodiscard]] static std::optional<ReleaseInfo> fromJson(const QByteArray &bytes);
    [[nodiscard]] static std::optional<ReleaseInfo> fromJson(const QJsonObject &object);
    [[nodiscard]] QJsonObject toJson() const;

    // The archive's address when it is https (case-sensitive), else nothing.
    [[nodiscard]] std::optional<QUrl> downloadURL() const;
    // 64 lower-case hexadecimal characters, or nothing.
    [[nodiscard]] std::optional<QString> normalizedSHA256() const;
    // True when the running system is at least the release's minimum.
    [[nodiscard]] bool supportsSystem(const QString &runningVersion) const;
};

// The running system's version ("12" on Debian 12): os-release VERSION_ID.
[[nodiscard]] QString runningSystemVersion();
// The running system's name ("Debian GNU/Linux"): os-release NAME.
[[nodiscard]] QString runningSystemName();
// Both read from an os-release text (tests).
[[nodiscard]] QString osReleaseValue(const QByteArray &osRelease, const QByteArray &key);

[[nodiscard]] QList<qint64> versionComponents(const QString &version);
// True when a is strictly newer than b, numerically by components.
[[nodiscard]] bool isNewer(const QString &a, const QString &b);
