#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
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
    // True when the running system has at least every version the release's
    // minimum names; a minimum that cannot be read is not met.
    [[nodiscard]] bool supportsSystem(const QString &runningVersion) const;
};

// "glibc 2.36, Qt 6.4": the named versions of a system, comma-separated; a
// bare version names glibc. Keys lower-case; nothing when a part is unreadable.
[[nodiscard]] std::optional<QMap<QString, QString>> systemVersions(const QString &text);
// What this build needs of the running system: "glibc 2.36, Qt 6.4.2".
[[nodiscard]] QString runningSystemVersion();
// The running system's name ("Debian GNU/Linux"): os-release NAME.
[[nodiscard]] QString runningSystemName();
// Both read from an os-release text (tests).
[[nodiscard]] QString osReleaseValue(const QByteArray &osRelease, const QByteArray &key);

[[nodiscard]] QList<qint64> versionComponents(const QString &version);
// True when a is strictly newer than b, numerically by components.
[[nodiscard]] bool isNewer(const QString &a, const QString &b);
