#pragma once

#include <QObject>
#include <functional>

// Holds the self-updater's place until it exists: remembers the busy test and
// never finds an update.
class UpdaterStandIn : public QObject
{
    Q_OBJECT
public:
    explicit UpdaterStandIn(QObject *parent = nullptr) : QObject(parent) {}

    // Stores the busy test; the first call marks the updater started.
    void start(std::function<bool()> isBusy);
    // The user's check: there is no release feed yet, so nothing is found.
    Q_INVOKABLE void checkForUpdates();

    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] bool isBusy() const { return m_isBusy && m_isBusy(); }

signals:
    void checkFinished(bool updateFound);

private:
    std::function<bool()> m_isBusy;
    bool m_started = false;
};
