#pragma once

#include "OnboardingWizardActions.h"
#include "OnboardingWizardModel.h"

#include <QObject>
#include <QPointer>
#include <chrono>

class AppState;

// The setup assistant's sheet behind its view: builds the wizard from the
// main model when the sheet opens, keeps its inputs fresh, and carries out
// what the wizard asks (queue the tag steps, close, open the tag manager,
// record consent and usage events). Main thread.
class OnboardingWizardHost : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)
    // Made afresh by each open(); null while the sheet is closed.
    Q_PROPERTY(OnboardingWizardModel *wizard READ wizard NOTIFY wizardChanged)
public:
    static constexpr std::chrono::milliseconds tagManagerDelay{450};

    explicit OnboardingWizardHost(QObject *parent = nullptr) : QObject(parent) {}

    [[nodiscard]] AppState *appState() const { return m_appState; }
    void setAppState(AppState *state);
    [[nodiscard]] OnboardingWizardModel *wizard() const { return m_wizard; }

    // The sheet came on screen: a fresh wizard at the main model's opening step.
    Q_INVOKABLE void open();
    // The sheet went away: the wizard's state goes with it.
    Q_INVOKABLE void close();

    // The nine callbacks as the application fills them.
    [[nodiscard]] static OnboardingWizardActions actions(AppState *state);

signals:
    void appStateChanged();
    void wizardChanged();

private:
    void refreshInputs();
    QPointer<AppState> m_appState;
    OnboardingWizardModel *m_wizard = nullptr;
    QList<QMetaObject::Connection> m_connections;
};
