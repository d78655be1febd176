#pragma once

#include <QObject>
#include <QPointer>
#include <utility>

class AppState;

// A view's model that works on the main model its view hands it: whenever
// another main model is set it drops what it watched on the old one, watches
// the new one and says appStateChanged.
class AppStateClient : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("AppState.h")
    Q_PROPERTY(AppState *appState READ appState WRITE setAppState NOTIFY appStateChanged)

public:
    [[nodiscard]] AppState *appState() const;
    void setAppState(AppState *state);

signals:
    void appStateChanged();

protected:
    explicit AppStateClient(QObject *parent = nullptr) : QObject(parent) {}

    // Lets go of what the model holds for this one (text input, a window) while the old model is still set.
    virtual void leaveAppState() {}
    // Connects the new model's signals through watch() and takes up its state; the model may be null.
    virtual void watchAppState(AppState *state) { Q_UNUSED(state) }
    // Runs after appStateChanged was said.
    virtual void appStateReplaced() {}

    template <typename Sender, typename Signal, typename Receiver, typename... Args>
    void watch(const Sender *sender, Signal signal, void (Receiver::*slot)(Args...))
    {
        m_watches << connect(sender, signal, static_cast<Receiver *>(this), slot);
    }
    template <typename Sender, typename Signal, typename Functor>
    void watch(const Sender *sender, Signal signal, Functor functor)
    {
        m_watches << connect(sender, signal, this, std::move(functor));
    }

    QPointer<AppState> m_appState;

private:
    QList<QMetaObject::Connection> m_watches;
};
