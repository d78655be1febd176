#pragma once

#include "BridgeClient.h"
#include "CheckReport.h"

#include <QObject>
#include <QPointer>
#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QVariantList>
#include <QString>
#include <optional>
#include <QtQml/qqmlregistration.h>

class AppState;

// The settings window's shared view state: the selected tab and how it
// follows requests from the rest of the program, and the results of the
// actions started in the window. Made with the window, gone with it.
class SettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *appState READ appStateObject WRITE setAppStateObject NOTIFY appStateChanged)
    Q_PROPERTY(QString selectedTab READ selectedTab WRITE setSelectedTab NOTIFY selectedTabChanged)
    Q_PROPERTY(int formHeight READ formHeight NOTIFY selectedTabChanged)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY checkChanged)
    Q_PROPERTY(bool hasCheckResult READ hasCheckResult NOTIFY checkChanged)
    Q_PROPERTY(QString checkErrorMessage READ checkErrorMessage NOTIFY checkChanged)
    Q_PROPERTY(bool showsTagWriterWarning READ showsTagWriterWarning NOTIFY tagWriterWarningChanged)
    Q_PROPERTY(QString missingFilesCaption READ missingFilesCaption NOTIFY appStateChanged)
    Q_PROPERTY(bool effectiveMyTags READ effectiveMyTags NOTIFY myTagsChanged)
    Q_PROPERTY(QString companionPIN READ companionPIN NOTIFY companionChanged)
    Q_PROPERTY(int pairedDeviceCount READ pairedDeviceCount NOTIFY companionChanged)
    Q_PROPERTY(QObject *companionServer READ companionServerObject NOTIFY appStateChanged)
    // Library tab.
    Q_PROPERTY(QObject *setupRunner READ setupRunnerObject WRITE setSetupRunnerObject NOTIFY setupRunnerChanged)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool isRebuildingSnapshot READ isRebuildingSnapshot NOTIFY snapshotStatusChanged)
    Q_PROPERTY(QString snapshotStatus READ snapshotStatusText NOTIFY snapshotStatusChanged)
    Q_PROPERTY(QString locationLine READ locationLine NOTIFY locationChanged)
    Q_PROPERTY(QVariantList statusRows READ statusRowsValue NOTIFY checkChanged)
    // Remote access.
    Q_PROPERTY(QObject *relay READ relayObject WRITE setRelayObject NOTIFY relayChanged)
    Q_PROPERTY(bool hasRelayID READ hasRelayID NOTIFY relayIDChanged)

public:
    static constexpr const char *previewTabVariable = "TAVRIN_UI_PREVIEW_SETTINGS_TAB";

    explicit SettingsViewModel(QObject *parent = nullptr);

    [[nodiscard]] QObject *appStateObject() const;
    void setAppStateObject(QObject *state);

    [[nodiscard]] QString selectedTab() const { return m_selectedTab; }
    void setSelectedTab(const QString &tab);
    [[nodiscard]] int formHeight() const { return formHeight(m_selectedTab); }
    [[nodiscard]] static int formHeight(const QString &tab);

    // The window's content was shown: a stored request picks its tab.
    Q_INVOKABLE void contentShown();

    // Connection test of the Library tab; its report is also read by "Files".
    Q_INVOKABLE void testConnection();
    void setCheckResult(const std::optional<CheckReport> &report, const std::optional<QString> &error);
    [[nodiscard]] bool isChecking() const { return m_isChecking; }
    [[nodiscard]] bool hasCheckResult() const { return m_checkResult.has_value(); }
    [[nodiscard]] const std::optional<CheckReport> &checkResult() const { return m_checkResult; }
    [[nodiscard]] QString checkErrorMessage() const { return m_checkErrorMessage.value_or(QString()); }
    [[nodiscard]] bool showsTagWriterWarning() const;

    // General tab.
    [[nodiscard]] QString missingFilesCaption() const;
    [[nodiscard]] bool effectiveMyTags() const;
    Q_INVOKABLE void setEffectiveMyTags(bool on);
    Q_INVOKABLE void setShowMissingFileTracks(bool on);
    Q_INVOKABLE void setTagSuggestions(bool on);
    Q_INVOKABLE void openSetupAssistant();
    Q_INVOKABLE void showBestPractices();
    Q_INVOKABLE void showDeckTutorial();
    Q_INVOKABLE QString percentLabel(double fraction) const;
    Q_INVOKABLE QString seekStepLabel(double seconds) const;
    Q_INVOKABLE QString gettingStartedCaption(bool canShowDeckTutorial) const;

    [[nodiscard]] QString companionPIN() const;
    [[nodiscard]] int pairedDeviceCount() const;
    [[nodiscard]] QObject *companionServerObject() const;
    // The switch: stores the setting, then starts or stops the server.
    Q_INVOKABLE void setCompanionServerEnabled(bool on);
    // The paired count is an argument, so a binding follows pairing and unpairing.
    Q_INVOKABLE QString companionStatusLine(bool running, int port, int paired) const;
    Q_INVOKABLE QString resetPairingsSentence() const { return resetPairingsSentence(pairedDeviceCount()); }
    // Empty unless the lockout ends after now.
    Q_INVOKABLE QString lockoutLine(const QDateTime &until) const;
    [[nodiscard]] static QString companionStatusText(bool running, std::optional<int> port, int paired);
    [[nodiscard]] static QString resetPairingsSentence(int paired);
    [[nodiscard]] static QString lockoutLine(const QDateTime &until, const QDateTime &now);

    // QR pairing. One interface address as the system lists it.
    struct InterfaceAddress {
        QString name;
        bool up = false;
        bool loopback = false;
        bool ipv4 = false;
        QString address; // numeric text
    };
    // The default route's interface wins; else the first eligible one in list order.
    [[nodiscard]] static std::optional<QString> chooseIPv4(const QList<InterfaceAddress> &rows,
                                                           const QString &defaultInterface);
    // The interface of the default route in a /proc/net/route text, or empty.
    [[nodiscard]] static QString defaultRouteInterface(const QByteArray &routeTable);
    // tavrin://pair?h=…&p=…&c=…&n=…[&r=…], every value escaped but RFC 3986's unreserved characters.
    [[nodiscard]] static QString pairingLink(const QString &host, int port, const QString &pin, const QString &name,
                                             const std::optional<QString> &relayID);

    // Library tab. Every action returns at once while the tab is busy.
    [[nodiscard]] QObject *setupRunnerObject() const;
    void setSetupRunnerObject(QObject *runner);
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool isRebuildingSnapshot() const { return m_isRebuildingSnapshot; }
    [[nodiscard]] QString snapshotStatusText() const { return m_snapshotStatus.value_or(QString()); }
    [[nodiscard]] QString locationLine() const;
    Q_INVOKABLE void locateIfNeeded();
    Q_INVOKABLE void detectAutomatically();
    Q_INVOKABLE void submitDatabasePath();
    // The pickers' results, as local paths.
    Q_INVOKABLE void chooseDatabaseFile(const QString &path);
    Q_INVOKABLE void chooseBridgeFolder(const QString &path);
    Q_INVOKABLE static QString localPath(const QUrl &url) { return url.toLocalFile(); }
    Q_INVOKABLE void reloadLibrary();
    Q_INVOKABLE void setUpBridge();
    void setSnapshotStatus(bool rebuilding, const std::optional<QString> &status);

    // One row of the connection report: tone is "", "green", "orange" or "red";
    // a row with a symbol shows its value as a label; dot rows show a circle.
    struct StatusRow {
        QString label;
        QString value;
        QString symbol;
        QString tone;
        QString help;
        bool dot = false;
        bool operator==(const StatusRow &) const = default;
    };
    [[nodiscard]] static QList<StatusRow> statusRows(const CheckReport &report);
    [[nodiscard]] QVariantList statusRowsValue() const;
    [[nodiscard]] static QString locationLine(bool manual, const QString &dbPathExpanded,
                                              const std::optional<BridgeClient::LocateReport> &located,
                                              const QString &home);
    [[nodiscard]] static QString abbreviateHome(const QString &path, const QString &home);
    [[nodiscard]] static QString reloadedLine(qsizetype tracks);

    // Remote access. Turning on or off stores the opt-out before the relay is asked.
    [[nodiscard]] QObject *relayObject() const;
    void setRelayObject(QObject *relay);
    [[nodiscard]] bool hasRelayID() const;
    Q_INVOKABLE void turnOnRemoteAccess();
    Q_INVOKABLE void turnOffRemoteAccess();
    Q_INVOKABLE void checkRemoteAccess();
    Q_INVOKABLE void restartTunnel();
    Q_INVOKABLE void restartCompanionServer();
    Q_INVOKABLE static QString relayStatusText(const QString &status, const QString &message);
    Q_INVOKABLE static QString relayDotTone(const QString &status);

    [[nodiscard]] static QString missingFilesCaption(int count);
    [[nodiscard]] static bool tagWriterWarning(bool writeFileTags, const std::optional<CheckReport> &report);

signals:
    void appStateChanged();
    void selectedTabChanged();
    void checkChanged();
    void tagWriterWarningChanged();
    void myTagsChanged();
    void companionChanged();
    void setupRunnerChanged();
    void busyChanged();
    void snapshotStatusChanged();
    void locationChanged();
    void relayChanged();
    void relayIDChanged();
    // The main window should come forward (deck tutorial).
    void mainWindowRequested();

private:
    void invokeRelay(const char *method);

    QPointer<AppState> m_appState;
    QPointer<QObject> m_setupRunner;
    mutable QPointer<QObject> m_relay;
    bool m_isRebuildingSnapshot = false;
    std::optional<QString> m_snapshotStatus;
    QString m_selectedTab;
    bool m_isChecking = false;
    std::optional<CheckReport> m_checkResult;
    std::optional<QString> m_checkErrorMessage;
};
