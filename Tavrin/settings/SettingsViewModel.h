#pragma once

#include "CheckReport.h"

#include <QObject>
#include <QPointer>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

class AppState;

// The settings window's shared view state: the selected tab and how it
// follows requests from the rest of the program, and the results of the
// actions started in the window. Made with the window, gone with it.
class SettingsViewModel : public QObject
{
    Q_OBJECT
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
    Q_INVOKABLE QString companionStatusText(bool running, int port) const;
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
        QString address;  // numeric text
    };
    // The default route's interface wins; else the first eligible one in list order.
    [[nodiscard]] static std::optional<QString> chooseIPv4(const QList<InterfaceAddress> &rows,
                                                           const QString &defaultInterface);
    // The interface of the default route in a /proc/net/route text, or empty.
    [[nodiscard]] static QString defaultRouteInterface(const QByteArray &routeTable);
    // tavrin://pair?h=…&p=…&c=…&n=…[&r=…], every value escaped but RFC 3986's unreserved characters.
    [[nodiscard]] static QString pairingLink(const QString &host, int port, const QString &pin, const QString &name,
                                             const std::optional<QString> &relayID);

    [[nodiscard]] static QString missingFilesCaption(int count);
    [[nodiscard]] static bool tagWriterWarning(bool writeFileTags, const std::optional<CheckReport> &report);

signals:
    void appStateChanged();
    void selectedTabChanged();
    void checkChanged();
    void tagWriterWarningChanged();
    void myTagsChanged();
    void companionChanged();
    // The main window should come forward (deck tutorial).
    void mainWindowRequested();

private:
    QPointer<AppState> m_appState;
    QString m_selectedTab;
    bool m_isChecking = false;
    std::optional<CheckReport> m_checkResult;
    std::optional<QString> m_checkErrorMessage;
};
