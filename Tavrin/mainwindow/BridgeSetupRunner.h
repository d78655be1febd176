#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringDecoder>
#include <QVariant>
#include <memory>
#include <optional>

// Runs the bridge folder's setup.sh with /bin/bash and keeps one log of it,
// so the status pill, its popover, the settings and the welcome screen all
// show the same run. Main thread. One instance serves the application.
class BridgeSetupRunner : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString log READ log WRITE setLog NOTIFY logChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    // null, or the exit status of the last run (127 missing script, -1 not started).
    Q_PROPERTY(QVariant lastExitStatus READ lastExitStatusValue NOTIFY lastExitStatusChanged)
    Q_PROPERTY(int completedRuns READ completedRuns NOTIFY completedRunsChanged)

public:
    static inline const QString defaultShell = QStringLiteral("/bin/bash");

    // `shell` runs the script; tests name one that cannot start.
    explicit BridgeSetupRunner(QObject *parent = nullptr, QString shell = defaultShell);
    ~BridgeSetupRunner() override;

    static BridgeSetupRunner *shared();

    [[nodiscard]] const QString &log() const { return m_log; }
    void setLog(const QString &log);
    [[nodiscard]] bool isRunning() const { return m_isRunning; }
    [[nodiscard]] std::optional<int> lastExitStatus() const { return m_lastExitStatus; }
    [[nodiscard]] QVariant lastExitStatusValue() const
    {
        return m_lastExitStatus ? QVariant(*m_lastExitStatus) : QVariant();
    }
    [[nodiscard]] int completedRuns() const { return m_completedRuns; }

    // Starts setup.sh of the folder (a leading "~" is the home folder) and
    // returns at once; ignored while a run is under way.
    Q_INVOKABLE void run(const QString &bridgeDir);

    // "<dir>/setup.sh" with "~" expanded, as a plain path.
    [[nodiscard]] static QString scriptPath(const QString &bridgeDir);

signals:
    void logChanged();
    void isRunningChanged();
    void lastExitStatusChanged();
    void completedRunsChanged();

private:
    class Decoder;

    void appendLog(const QString &text);
    void setIsRunning(bool value);
    void setLastExitStatus(std::optional<int> value);
    void finishRun(int status, const QString &endLine);
    void readOutput();

    QString m_shell;
    QString m_log;
    bool m_isRunning = false;
    std::optional<int> m_lastExitStatus;
    int m_completedRuns = 0;
    QPointer<QProcess> m_process;
    std::unique_ptr<Decoder> m_decoder;
};
