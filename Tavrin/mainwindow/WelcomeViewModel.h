#pragma once

#include "WelcomeModel.h"
#include "WelcomeScreenState.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

class AppState;
class BridgeSetupRunner;

// Connects the welcome screen to the application: gathers the model's inputs
// on every change (and after every finished set-up run, since the bridge's
// files may have appeared) and carries out the screen's five actions.
class WelcomeViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY inputsChanged)
    Q_PROPERTY(BridgeSetupRunner *runner READ runner WRITE setRunner NOTIFY inputsChanged)
    Q_PROPERTY(QVariantMap state READ state NOTIFY changed)
    Q_PROPERTY(QString setupLog READ setupLog NOTIFY setupLogChanged)

public:
    explicit WelcomeViewModel(QObject *parent = nullptr);

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *appState);
    [[nodiscard]] BridgeSetupRunner *runner() const { return m_runner; }
    void setRunner(BridgeSetupRunner *runner);
    // Where drives are mounted and the home folder; tests choose them.
    QStringList volumeRoots;
    QString home;

    [[nodiscard]] WelcomeModel::Inputs inputs() const;
    [[nodiscard]] WelcomeModel model() const { return WelcomeModel(inputs()); }
    [[nodiscard]] QVariantMap state() const;
    [[nodiscard]] QString setupLog() const;

    Q_INVOKABLE void refresh();
    // Starts a reload unless something blocks it or a load, apply or undo runs.
    Q_INVOKABLE void load();
    Q_INVOKABLE void setUpBridge();
    // Picked files and folders are stored as plain paths.
    Q_INVOKABLE void chooseDatabase(const QUrl &url);
    Q_INVOKABLE void chooseBridgeFolder(const QUrl &url);
    Q_INVOKABLE void sendFeedback();
    // The screen was shown: onboarding counts as seen.
    Q_INVOKABLE void markShown();

signals:
    void inputsChanged();
    void changed();
    void setupLogChanged();

private:
    void connectInputs();

    QPointer<AppState> m_appState;
    QPointer<BridgeSetupRunner> m_runner;
    QList<QMetaObject::Connection> m_connections;
};
