#pragma once

#include "RunningApplicationSource.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class QTimer;

// Watches whether rekordbox runs: checks every 3 s on the main thread, records a
// diagnostics event on every change and calls `onRekordboxQuit` when it quits.
// Also asks running rekordbox instances to quit and reads the installed versions.
class RekordboxMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isRekordboxRunning READ isRekordboxRunning NOTIFY isRekordboxRunningChanged)

public:
    static constexpr int pollIntervalMs = 3000;

    // Without a source the monitor reads the system's processes.
    explicit RekordboxMonitor(std::shared_ptr<RunningApplicationSource> source = {}, QObject *parent = nullptr);
    ~RekordboxMonitor() override;

    [[nodiscard]] bool isRekordboxRunning() const { return m_running; }

    // Called on the main thread at every change from running to not running.
    std::function<void()> onRekordboxQuit;

    // Checks at once, then every 3 s; a second call does nothing.
    void start();
    // Checks now and updates the flag; returns it.
    bool refresh();
    // Asks every running rekordbox to quit; returns at once.
    void quitRekordbox();

    [[nodiscard]] QList<RunningApplication> runningRekordboxApplications() const;

    [[nodiscard]] static const QSet<QString> &excludedBundleIdentifiers();
    [[nodiscard]] static bool isRekordbox(const RunningApplication &application);

    // Folders searched for installed applications, in order. None by default: this
    // platform has no one place where rekordbox installs itself.
    [[nodiscard]] static QStringList applicationFolders();
    static void setApplicationFolders(const QStringList &folders);

    [[nodiscard]] static QStringList installedApplications(const QStringList &roots = applicationFolders());
    [[nodiscard]] static QList<int> installedMajorVersions(const QStringList &roots = applicationFolders());
    [[nodiscard]] static QStringList installedVersions(const QStringList &roots = applicationFolders());

signals:
    void isRekordboxRunningChanged();

private:
    std::shared_ptr<RunningApplicationSource> m_source;
    bool m_running = false;
    QTimer *m_pollTimer = nullptr;
};
