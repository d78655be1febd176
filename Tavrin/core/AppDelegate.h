#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>

class AppState;

// Owns every road out of the process: the quit signals, the end of the
// session, the last window closing and the Quit command all end in the
// termination reply, which writes what must not be lost and lets the
// application end. While an apply or undo runs, quitting waits for it to settle.
class AppDelegate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isQuitPostponed READ isQuitPostponed NOTIFY isQuitPostponedChanged)

public:
    static constexpr std::chrono::milliseconds exitDeadline{800};

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    // The process's delegate (the last one created).
    [[nodiscard]] static AppDelegate *instance();

    // Set by the main window's start task.
    QPointer<AppState> appState;

    // The Quit command and the platform's quit requests: ends sheets, then
    // terminates on the next turn of the event loop; the process ends
    // exitDeadline later whatever happens.
    static void quitNow();
    Q_INVOKABLE void requestQuit();
    // Termination without the deadline (the last window closed).
    void terminate();
    // The termination reply: saves, ends sheets; always true.
    bool applicationShouldTerminate();
    [[nodiscard]] static bool applicationShouldTerminateAfterLastWindowClosed() { return true; }

    // SIGTERM/SIGINT, the end of the session and the last window closing.
    void installPlatformQuitHandlers();

    [[nodiscard]] bool isQuitPostponed() const { return m_postponed != Postponed::none; }

    // How the process is ended at the deadline and how the event loop is left;
    // tests replace them.
    std::function<void()> armExitDeadline;
    std::function<void()> exitEventLoop;

signals:
    void endSheetsRequested();
    void isQuitPostponedChanged();
    // A second launch asked this one to come to the front.
    void activateRequested();

private:
    enum class Postponed { none, quitNow, terminate };
    [[nodiscard]] bool mustPostpone(Postponed kind);
    void runSettledQuit();
    void armDeadlineOnce();

    Postponed m_postponed = Postponed::none;
    bool m_deadlineArmed = false;
};
