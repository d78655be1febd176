#pragma once

#include "AppStateClient.h"
#include "OnboardingWizardActions.h"
#include "OnboardingWizardModel.h"

#include <QObject>
#include <chrono>
#include <QtQml/qqmlregistration.h>

class AppState;

// The setup assistant's sheet behind its view: builds the wizard from the
// main model when the sheet opens, keeps its inputs fresh, and carries out
// what the wizard asks (queue the tag steps, close, open the tag manager,
// record consent and usage events). Main thread.
class OnboardingWizardHost : public AppStateClient
{
    Q_OBJECT
    QML_ELEMENT
    // Made afresh by each open(); null while the sheet is closed.
    Q_PROPERTY(OnboardingWizardModel *wizard READ wizard NOTIFY wizardChanged)
public:
    static constexpr std::chrono::milliseconds tagManagerDelay{450};

    explicit OnboardingWizardHost(QObject *parent = nullptr) : AppStateClient(parent) {}

    [[nodiscard]] OnboardingWizardModel *wizard() const { return m_wizard; }

    // The sheet came on screen: a fresh wizard at the main model's opening step.
    Q_INVOKABLE void open();
    // The sheet went away: the wizard's state goes with it.
    Q_INVOKABLE void close();

    // The nine callbacks as the application fills them.
    [[nodiscard]] static OnboardingWizardActions actions(AppState *state);

signals:
    void wizardChanged();

protected:
    // A wizard open on the old model closes.
    void leaveAppState() override { close(); }

private:
    void refreshInputs();
    OnboardingWizardModel *m_wizard = nullptr;
    QList<QMetaObject::Connection> m_connections;
};
