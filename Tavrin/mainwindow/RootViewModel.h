#pragma once

#include "AppStateClient.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The main window's own state and rules: the tab shown, the review tab's
// title, when the switcher is locked, the menu's help and tutorial requests
// turned into the deck's, and the set-up assistant offered on each newly
// loaded working copy.
class RootViewModel : public AppStateClient
{
    Q_OBJECT
    QML_ELEMENT
    // "swipe" or "review".
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY tabChanged)
    Q_PROPERTY(bool isApplyBusy READ isApplyBusy NOTIFY isApplyBusyChanged)
    Q_PROPERTY(QString reviewTabTitle READ reviewTabTitle NOTIFY reviewTabTitleChanged)
    Q_PROPERTY(bool showsTelemetryPromptButton READ showsTelemetryPromptButton NOTIFY showsTelemetryPromptButtonChanged)
    // What stands in the deck's place: "deck", "launch" or "welcome".
    // The services the window's sheets and items read; made on first read, never started by it.
    Q_PROPERTY(QObject *companionServer READ companionServer NOTIFY appStateChanged)
    Q_PROPERTY(QObject *feedback READ feedback NOTIFY appStateChanged)
    Q_PROPERTY(QObject *updater READ updater NOTIFY appStateChanged)
    // The main model's last health report for the health panel, or null.
    Q_PROPERTY(QVariant healthReport READ healthReport NOTIFY healthReportChanged)

public:
    static inline const QString swipeTab = QStringLiteral("swipe");
    static inline const QString reviewTab = QStringLiteral("review");

    explicit RootViewModel(QObject *parent = nullptr) : AppStateClient(parent) {}

    [[nodiscard]] const QString &tab() const { return m_tab; }
    // Ignored during an apply or undo, and for names that are no tab.
    void setTab(const QString &tab);
    [[nodiscard]] bool isApplyBusy() const;
    [[nodiscard]] QString reviewTabTitle() const;
    [[nodiscard]] bool showsTelemetryPromptButton() const;

    [[nodiscard]] QObject *companionServer() const;
    [[nodiscard]] QObject *feedback() const;
    [[nodiscard]] QObject *updater() const;

    [[nodiscard]] static QString reviewTabTitle(qint64 entries);

    // The set-up assistant's sheet was closed by the window: it counts as seen.
    Q_INVOKABLE void onboardingSheetDismissed();
    // The pairing sheet was closed by the window: request and success go.
    Q_INVOKABLE void pairingSheetDismissed();

    [[nodiscard]] QVariant healthReport() const;
    // A Fix button of the health panel: the finding with this id in the
    // current report shows the deck tab (unless an apply or undo runs) and
    // has its action carried out. An id the report no longer holds (it was
    // replaced meanwhile) does nothing; false then.
    Q_INVOKABLE bool performHealthFix(const QString &findingID);

signals:
    void tabChanged();
    void isApplyBusyChanged();
    void reviewTabTitleChanged();
    void showsTelemetryPromptButtonChanged();
    void healthReportChanged();

protected:
    void watchAppState(AppState *appState) override;
    void appStateReplaced() override;

private:
    void setTabUnchecked(const QString &tab);
    void menuRequested(void (*post)(AppState &));
    void workingCopyMayHaveChanged();

    QString m_tab = swipeTab;
    QString m_onboardingStamp;
    bool m_onboardingSeen = false;
};
