#pragma once

#include "AvailableRelease.h"

#include <QObject>
#include <functional>
#include <optional>

// Holds the self-updater's place until it exists: remembers the busy test,
// never finds an update and so never shows its toolbar button.
class UpdaterStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showsToolbarButton READ showsToolbarButton NOTIFY availableChanged)
public:
    explicit UpdaterStandIn(QObject *parent = nullptr) : QObject(parent) {}

    // Stores the busy test; the first call marks the updater started.
    void start(std::function<bool()> isBusy);
    // The user's check: there is no release feed yet, so nothing is found.
    Q_INVOKABLE void checkForUpdates();

    [[nodiscard]] bool isStarted() const { return m_started; }
    [[nodiscard]] bool isBusy() const { return m_isBusy && m_isBusy(); }
    [[nodiscard]] std::optional<AvailableRelease> available() const { return std::nullopt; }
    [[nodiscard]] bool showsToolbarButton() const { return false; }

signals:
    void checkFinished(bool updateFound);
    void availableChanged();

private:
    std::function<bool()> m_isBusy;
    bool m_started = false;
};
