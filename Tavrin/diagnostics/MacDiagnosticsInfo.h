#pragma once

#include "ApplyRecordFile.h"
#include "ApplyTrail.h"
#include "CrashReports.h"
#include "DiagnosticsEvent.h"
#include "DiagnosticsReport.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// Where the system facts are read: /proc and /sys, or a test's fake tree.
struct DiagnosticsRoots {
    QString proc = QStringLiteral("/proc");
    QString sys = QStringLiteral("/sys");
};

// Everything the diagnostics report shows, at one moment: the application and
// the computer, rekordbox and the working copy, remote access, the companion
// server, the Change List, the last apply, crashes, counters, settings, events
// and log lines. A plain value; the collector fills it, makeReport() writes it.
struct MacDiagnosticsInfo {
    struct App {
        QString version = QStringLiteral("unknown");
        QString bundleID = QStringLiteral("unknown");
        QString installLocation = QStringLiteral("unknown");
        QString build = QStringLiteral("release");
        std::optional<double> uptime;
        QString bridgeVersion = QStringLiteral("unknown");
        bool operator==(const App &) const = default;
    };
    struct Volume {
        std::optional<double> freeGB;
        std::optional<double> totalGB;
        QString fileSystem = QStringLiteral("unknown");
        std::optional<bool> isInternal;
        bool operator==(const Volume &) const = default;
    };
    struct System {
        QString macOS = QStringLiteral("unknown"); // the operating system and its kernel
        QString model = QStringLiteral("unknown");
        QString chip = QStringLiteral("unknown");
        QString arch = QStringLiteral("unknown");
        bool rosetta = false;
        std::optional<qint64> memoryGB;
        QString locale = QStringLiteral("unknown");
        QString utcOffset = QStringLiteral("unknown");
        std::optional<Volume> libraryVolume;
        bool operator==(const System &) const = default;
    };
    struct Rekordbox {
        QStringList installedVersions;
        bool running = false;
        QString dbVersion = QStringLiteral("unknown");
        std::optional<qint64> trackCount;
        std::optional<qint64> playlistCount;
        std::optional<qint64> smartPlaylistCount;
        std::optional<qint64> folderCount;
        std::optional<qint64> myTagCount;
        std::optional<qint64> missingFiles;
        std::optional<QDateTime> snapshotGeneratedAt;
        std::optional<qint64> snapshotSchema;
        bool libraryLocated = false;
        std::optional<QString> lastRefreshError;
        bool operator==(const Rekordbox &) const = default;
    };
    struct Remote {
        QString wireState = QStringLiteral("off");
        QString status = QStringLiteral("inactive");
        std::optional<QString> statusDetail;
        std::optional<QString> lastError;
        std::optional<QString> relayHash;
        bool optOut = false;
        bool ingressRunning = false;
        bool launchAgentInstalled = false;
        std::optional<QString> tunnelLogFinding;
        std::optional<QDateTime> lastActive;
        std::optional<QDateTime> lastCheck;
        std::optional<QString> lastCheckResult;
        bool operator==(const Remote &) const = default;
    };
    struct Device {
        QString kind;
        std::optional<QString> appVersion;
        QString path; // "relay" or "lan"
        bool active = false;
        QDateTime lastSeen;
        bool holdsLease = false;
        bool operator==(const Device &) const = default;
    };
    struct Companion {
        bool serverEnabled = false;
        bool running = false;
        QString port = QStringLiteral("unknown");
        std::optional<QString> lastError;
        qint64 pairedDevices = 0;
        bool pairingLocked = false;
        QList<Device> devices;
        QString lease = QStringLiteral("free");
        bool macApplying = false;
        bool operator==(const Companion &) const = default;
    };
    struct Changes {
        qint64 total = 0;
        QMap<QString, qint64> byOp;
        QMap<QString, qint64> byOrigin;
        std::optional<QDateTime> oldest;
        bool operator==(const Changes &) const = default;
    };
    struct LastApply {
        ApplyRecordFile record;
        ApplyTrail trail;
        std::optional<QDateTime> undoManifestDate;
        bool operator==(const LastApply &) const = default;

        // The latest of the last success, the newest backup, the undo manifest
        // and the newest archived Change List.
        [[nodiscard]] std::optional<QDateTime> latestActivity() const;
    };

    QDateTime now = QDateTime::currentDateTimeUtc();
    App app;
    System system;
    Rekordbox rekordbox;
    Remote remote;
    Companion companion;
    Changes changes;
    LastApply lastApply;
    std::optional<QDateTime> dbModifiedAt;
    bool fileTagsOn = false;
    CrashReports crashes;
    QMap<QString, qint64> sessionCounters;
    QStringList applyHistory;
    QMap<QString, QString> settings;
    QStringList events;
    QStringList logLines;
    // Where the library lives, when outside the usual places (see FeedbackDiagnostics::libraryRoots).
    QStringList libraryRoots;

    bool operator==(const MacDiagnosticsInfo &) const = default;

    // The report: twelve sections, then the events and log lines. Pure.
    [[nodiscard]] DiagnosticsReport makeReport() const;
    [[nodiscard]] QStringList hints() const;
    [[nodiscard]] DiagnosticsReport::Section lastApplySection() const;
    [[nodiscard]] DiagnosticsReport::Section crashSection() const;
    [[nodiscard]] QString applyLine(const ApplyRecord &record) const;
    // The date in the current time zone, e.g. "MM-dd HH:mm".
    [[nodiscard]] static QString formatLocalTime(const QDateTime &date, const QString &pattern);
    // The results (not the starts) of the last `limit` apply and undo events.
    [[nodiscard]] static QStringList applyHistoryLines(const QList<DiagnosticsEvent> &events, qsizetype limit);

    // System and install facts. The readers take the roots of /proc and /sys so
    // tests can hand them a fake tree.
    using Roots = DiagnosticsRoots;
    [[nodiscard]] static QString installLocation(const QString &bundlePath, const QString &homeDirectory);
    [[nodiscard]] static std::optional<double> processUptime(const Roots &roots = {});
    [[nodiscard]] static System systemInfo(const QString &libraryPath, const Roots &roots = {});
    [[nodiscard]] static std::optional<Volume> volumeInfo(const QString &path, const Roots &roots = {});
    [[nodiscard]] static QString hardwareModel(const Roots &roots);
    [[nodiscard]] static QString processorName(const Roots &roots);
    [[nodiscard]] static std::optional<QString> kernelRelease(const Roots &roots);
    // Physical memory in binary gigabytes, halves away from zero.
    [[nodiscard]] static qint64 memoryGB(qint64 bytes);
    // Whether the block device is fixed: its disk's "removable" flag, read
    // through <sys>/class/block; nothing when unknown.
    [[nodiscard]] static std::optional<bool> isInternalDevice(const QString &device, const Roots &roots);
};
