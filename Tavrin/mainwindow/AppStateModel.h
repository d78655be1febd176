#pragma once

#include <QObject>
#include <QPointer>

class AppState;
class BridgeSetupRunner;

// A main-window model that shows what the main model (and, for the models of
// the bridge's set-up, the set-up runner) holds: whenever an input is set it
// watches the input's signals anew and says `changed`, and says `changed`
// whenever one of them fires.
class AppStateModel : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("AppState.h")
    Q_MOC_INCLUDE("BridgeSetupRunner.h")
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY inputsChanged)
    Q_PROPERTY(BridgeSetupRunner *runner READ runner WRITE setRunner NOTIFY inputsChanged)

public:
    [[nodiscard]] AppState *appState() const;
    void setAppState(AppState *appState);
    [[nodiscard]] BridgeSetupRunner *runner() const;
    void setRunner(BridgeSetupRunner *runner);

signals:
    void inputsChanged();
    void changed();

protected:
    explicit AppStateModel(QObject *parent = nullptr) : QObject(parent) {}

    // Connects the inputs' signals through watch(); an input may be null.
    virtual void watchInputs(AppState *appState, BridgeSetupRunner *runner) = 0;
    // Runs after the inputs were watched anew; says `changed` unless overridden.
    virtual void inputsReplaced() { emit changed(); }

    template <typename Sender, typename Signal>
    void watch(const Sender *sender, Signal signal)
    {
        m_connections << connect(sender, signal, this, &AppStateModel::changed);
    }
    template <typename Sender, typename Signal, typename Receiver, typename Slot>
    void watch(const Sender *sender, Signal signal, const Receiver *receiver, Slot slot)
    {
        m_connections << connect(sender, signal, receiver, slot);
    }

    QPointer<AppState> m_appState;
    QPointer<BridgeSetupRunner> m_runner;

private:
    template <typename Input>
    void setInput(QPointer<Input> &field, Input *value)
    {
        if (value == field)
            return;
        field = value;
        rewatch();
        emit inputsChanged();
    }
    void rewatch();

    QList<QMetaObject::Connection> m_connections;
};
