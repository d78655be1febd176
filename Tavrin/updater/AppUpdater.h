#pragma once

#include "CodeIntegrity.h"
#include "UpdateError.h"
#include "UpdateFaces.h"
#include "UpdateTypes.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>
#include <QVariantMap>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <QtQml/qqmlregistration.h>

class AppDefaults;
class Log;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The self-updater: reads the release feed, downloads a newer release, proves
// the maker signed it, stages it, and hands it to a detached script that swaps
// it in when the application quits or restarts. Main thread; observable.
class AppUpdater : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The model owns the one updater.")
    Q_PROPERTY(QString stateKind READ stateKind NOTIFY changed)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY changed)
    Q_PROPERTY(QString settingsStatusText READ settingsStatusText NOTIFY changed)
    Q_PROPERTY(bool showsToolbarButton READ showsToolbarButton NOTIFY changed)
    Q_PROPERTY(QVariantMap toolbarFace READ toolbarFace NOTIFY changed)
    Q_PROPERTY(QVariantMap popoverFace READ popoverFace NOTIFY changed)
    Q_PROPERTY(bool readyHintDismissed READ readyHintDismissed WRITE setReadyHintDismissed NOTIFY changed)
    Q_PROPERTY(bool isWaitingToInstall READ isWaitingToInstall NOTIFY changed)
    Q_PROPERTY(bool automaticallyDownloads READ automaticallyDownloads WRITE setAutomaticallyDownloads NOTIFY changed)
    Q_PROPERTY(QString currentVersion READ currentVersion CONSTANT)
    Q_PROPERTY(QVariantMap alert READ alert NOTIFY alertChanged)

public:
    using State = UpdateState;
    using ManualResult = UpdateManualResult;
    using FetchResult = std::expected<std::pair<ReleaseInfo, QByteArray>, UpdateError>;
    using CheckResult = std::expected<ReleaseInfo, UpdateError>;

    struct Dependencies {
        AppDefaults *defaults = nullptr;            // the application's store when none
        std::optional<QList<QUrl>> feedURLs;        // the two product hosts when none
        std::optional<QByteArray> publicKey;        // the key built in when none
        std::optional<QString> bundlePath;          // the running bundle (the folder holding bin/)
        std::optional<QString> currentVersion;      // the build's version when none
        std::optional<QString> updatesDirectory;    // $XDG_CACHE_HOME/Tavrin/Updates when none
        std::optional<QString> systemVersion;       // os-release VERSION_ID when none
        QList<QSslCertificate> extraCaCertificates; // trusted for feed and download only
        std::function<QDateTime()> now;
        std::function<void(const QUrl &)> openURL;
        std::function<void()> quitApplication;
        std::function<std::expected<void, QString>(const QString &scriptPath)> spawnHelper;
        qint64 maximumDownloadBytes = qint64(1) << 30;
        int downloadStallMs = 60000; // a download that receives nothing this long ends
    };

    static constexpr int hourlyIntervalMs = 3600 * 1000;
    static constexpr int waitIntervalMs = 2000;
    static constexpr qint64 checkSpacingSeconds = 86400;
    static constexpr qint64 leftoverAgeSeconds = 600;

    explicit AppUpdater(QObject *parent = nullptr);
    explicit AppUpdater(Dependencies dependencies, QObject *parent = nullptr);
    ~AppUpdater() override;

    // The application's browser and quit routine, once it has them.
    void setOpenURL(std::function<void(const QUrl &)> open) { m_deps.openURL = std::move(open); }
    void setQuitApplication(std::function<void()> quit) { m_deps.quitApplication = std::move(quit); }

    // The product's feed addresses: the web site's, then the web service's.
    [[nodiscard]] static QList<QUrl> feedURLs();

    // Fields.
    [[nodiscard]] const std::optional<ReleaseInfo> &available() const { return m_available; }
    [[nodiscard]] const State &state() const { return m_state; }
    [[nodiscard]] QString stateKind() const { return m_state.kindName(); }
    [[nodiscard]] std::optional<QDateTime> lastChecked() const { return m_lastChecked; }
    [[nodiscard]] bool readyHintDismissed() const { return m_readyHintDismissed; }
    void setReadyHintDismissed(bool dismissed);
    [[nodiscard]] const std::optional<QString> &waitingMessage() const { return m_waitingMessage; }
    [[nodiscard]] bool isWaitingToInstall() const { return m_waitingMessage.has_value(); }
    [[nodiscard]] bool userInitiatedDownload() const { return m_userInitiatedDownload; }
    [[nodiscard]] bool automaticallyDownloads() const { return m_automaticallyDownloads; }
    void setAutomaticallyDownloads(bool on);
    [[nodiscard]] std::optional<QString> readyBundle() const { return m_readyBundle; }
    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] bool helperLaunched() const { return m_helperLaunched; }
    [[nodiscard]] bool isDownloading() const { return bool(m_run); }
    // The last feed check failed: its user text (cleared by a successful one).
    [[nodiscard]] const std::optional<QString> &checkFailure() const { return m_checkFailure; }
    // Why this release was refused earlier in this session, when it was.
    [[nodiscard]] std::optional<QString> rejection(const ReleaseInfo &release) const;
    // The staged version whose install failed, held until the user asks again.
    [[nodiscard]] std::optional<QString> heldVersion() const;
    // The install script's outcome file in the updates folder.
    [[nodiscard]] QString installOutcomePath() const;
    [[nodiscard]] bool isBusy() const { return m_isBusy && m_isBusy(); }
    [[nodiscard]] QString currentVersion() const { return m_currentVersion; }
    [[nodiscard]] QString systemVersion() const { return m_systemVersion; }
    [[nodiscard]] QString updatesDirectory() const { return m_updatesDirectory; }
    [[nodiscard]] QString bundlePath() const { return m_bundlePath; }
    // The signing key's id, when this build carries a key.
    [[nodiscard]] std::optional<QString> teamIdentifier() const;

    // Views.
    [[nodiscard]] QString statusLine() const;
    [[nodiscard]] QString settingsStatusText() const;
    [[nodiscard]] bool showsToolbarButton() const;
    [[nodiscard]] QVariantMap toolbarFace() const;
    [[nodiscard]] QVariantMap popoverFace() const;
    [[nodiscard]] QVariantMap alert() const;

    // The staged record under "tavrin.updateStaged".
    [[nodiscard]] std::optional<StagedUpdate> stagedUpdate() const;
    void setStagedUpdate(const std::optional<StagedUpdate> &record);

    // Start and checks.
    void start(std::function<bool()> isBusy);
    void fetchRelease(std::function<void(FetchResult)> done);
    void checkIfDue(std::function<void()> done = {});
    void runCheck(std::function<void(CheckResult)> done);
    void evaluate(const ReleaseInfo &release, bool fromCache);
    void considerAutomaticDownload();
    void checkNow(std::function<void(ManualResult)> done);
    void reverifyStaged(const ReleaseInfo &release, const QString &path);
    static void purgeUpdatesFolder(const QString &folder, const std::optional<QString> &keeping);
    QStringList sweepInstallLeftovers(const QString &bundlePath, const QDateTime &now);
    [[nodiscard]] static QStringList installLeftoverPrefixes(const QString &currentName);

    // Download, verification, staging.
    void startDownload(const ReleaseInfo &release, bool userInitiated);
    void markReady(const ReleaseInfo &release, const QString &bundle);
    void fail(const ReleaseInfo &release, const UpdateError &error);
    void discardUpdate(const QString &reason);
    // Everything the background job proves of an archive; returns the bundle.
    [[nodiscard]] static std::expected<QString, UpdateError>
    verifyDownloadedUpdate(const QString &archive, const ReleaseInfo &release, const QString &workFolder,
                           const std::optional<QString> &teamID, const QString &currentVersion, const QByteArray &key);
    [[nodiscard]] static std::expected<void, UpdateError> verifyArchive(const QString &archive,
                                                                        const ReleaseInfo &release);
    [[nodiscard]] static std::expected<QString, UpdateError> unzipUpdate(const QString &archive, const QString &target);
    [[nodiscard]] static std::expected<void, UpdateError>
    verifyBundle(const QString &bundle, const ReleaseInfo &release, const std::optional<QString> &teamID,
                 const QString &currentVersion, const QByteArray &key,
                 CodeIntegrity::Depth depth = CodeIntegrity::Depth::contents);

    // Install.
    [[nodiscard]] UpdateInstallEnvironment installEnvironment(bool isBusy) const;
    [[nodiscard]] UpdateInstallDecision installDecision() const;
    bool launchInstallHelper(bool relaunch);
    void handleTermination();

    // The user's actions.
    // `window` names the window that asked ("settings"; empty: the main
    // window): the alert that answers carries it, so it opens there.
    Q_INVOKABLE void checkForUpdatesInteractively(const QString &window = {});
    Q_INVOKABLE void downloadAvailableUpdate();
    Q_INVOKABLE void openDownloadPage();
    Q_INVOKABLE void installNow(const QString &window = {});
    Q_INVOKABLE void openReleaseNotes();
    void startWaitTask();
    // One pass of the wait task (its timer calls it).
    void pollWaiting();
    [[nodiscard]] bool hasWaitTask() const { return m_waitTimer != nullptr; }
    void presentManualResult(const ManualResult &result);
    // The user's answer to the alert: the button's index, in the order shown.
    Q_INVOKABLE void respondToAlert(int index);

signals:
    void changed();
    void alertChanged();

private:
    struct Run;
    struct Rejected {
        QString version;
        QString sha256;
        QString message;
    };
    void setState(const State &state);
    void readInstallOutcome();
    void releaseHold();
    void setAvailable(const std::optional<ReleaseInfo> &release);
    void setWaitingMessage(const std::optional<QString> &message);
    void setUserInitiatedDownload(bool on);
    void performCheck();
    void finishCheck(const CheckResult &result);
    void runDownload(std::shared_ptr<Run> run);
    void verifyRun(std::shared_ptr<Run> run);
    void endRunWithFailure(const std::shared_ptr<Run> &run, const UpdateError &error);
    [[nodiscard]] bool downloadRuleAllows(const ReleaseInfo &release) const;
    [[nodiscard]] UpdateFaces::Inputs faceInputs() const;
    [[nodiscard]] QDateTime now() const;
    [[nodiscard]] std::optional<QString> ensureUpdatesDirectory() const;
    [[nodiscard]] QString installDestination() const;

    Dependencies m_deps;
    AppDefaults *m_defaults = nullptr;
    std::unique_ptr<Log> m_log;
    QNetworkAccessManager *m_network = nullptr;
    QByteArray m_publicKey;
    QString m_currentVersion;
    QString m_systemVersion;
    QString m_systemName;
    QString m_updatesDirectory;
    QString m_bundlePath;

    std::optional<ReleaseInfo> m_available;
    State m_state;
    std::optional<QDateTime> m_lastChecked;
    bool m_readyHintDismissed = false;
    std::optional<QString> m_waitingMessage;
    bool m_userInitiatedDownload = false;
    bool m_automaticallyDownloads = true;
    std::function<bool()> m_isBusy = [] { return false; };
    std::optional<QString> m_readyBundle;
    bool m_feedConfirmed = false;
    bool m_helperLaunched = false;
    bool m_started = false;
    QTimer *m_periodicTimer = nullptr;
    std::shared_ptr<Run> m_run;
    QTimer *m_waitTimer = nullptr;
    bool m_checkRunning = false;
    QList<std::function<void(CheckResult)>> m_checkWaiters;
    std::optional<ManualResult> m_alert;
    QString m_requestWindow;
    QString m_alertWindow;
    std::optional<QString> m_checkFailure;
    QList<Rejected> m_rejected;
    std::optional<QString> m_installFailure; // told at this start; the state shows it
};
