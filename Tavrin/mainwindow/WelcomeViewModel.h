#pragma once

#include "AppStateModel.h"
#include "WelcomeModel.h"
#include "WelcomeScreenState.h"

#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// Connects the welcome screen to the application: gathers the model's inputs
// on every change (and after every finished set-up run, since the bridge's
// files may have appeared) and carries out the screen's five actions.
class WelcomeViewModel : public AppStateModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantMap state READ state NOTIFY changed)
    Q_PROPERTY(QString setupLog READ setupLog NOTIFY setupLogChanged)

public:
    explicit WelcomeViewModel(QObject *parent = nullptr);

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
    void setupLogChanged();

protected:
    void watchInputs(AppState *appState, BridgeSetupRunner *runner) override;
    void inputsReplaced() override;
};
