/*
 * Runs a bridge folder's setup.sh in a child process and publishes its log, running flag, exit
 * status and count of ended runs. run() resets that state and starts the shell, readOutput() adds
 * output as it arrives, and either the finished or the failed-to-start signal ends in finishRun().
 * A missing script ends the run inside run() itself, with no process. The private setters signal
 * only a real change, so listeners may rely on completedRunsChanged for each ended run.
 */
#include "BridgeSetupRunner.h"

#include "AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// One decoder per run: a character whose bytes arrive in two reads stays whole;
// invalid bytes become U+FFFD and the rest of the chunk is kept.
class BridgeSetupRunner::Decoder : public QStringDecoder
{
public:
    // Deriving from QStringDecoder opens its protected conversion state, which hasPendingBytes()
    // reads.
    Decoder() : QStringDecoder(QStringConverter::Utf8) {}
    // Bytes of a character the script never finished.
    [[nodiscard]] bool hasPendingBytes() const { return state.remainingChars != 0; }
};

BridgeSetupRunner::BridgeSetupRunner(QObject *parent, QString shell) : QObject(parent), m_shell(std::move(shell)) {}

BridgeSetupRunner::~BridgeSetupRunner()
{
    if (m_process) {
        // The script goes on by itself; nothing reports back to a runner that is gone.
        m_process->disconnect(this);
        // Left as a child, the process would be deleted with the runner, and QProcess kills a
        // running program in its destructor.
        m_process->setParent(nullptr);
        QObject::connect(m_process.data(), &QProcess::finished, m_process.data(), &QObject::deleteLater);
    }
}

BridgeSetupRunner *BridgeSetupRunner::shared()
{
    // Becomes null when the application object deletes the runner, so no dangling pointer is
    // handed out.
    static QPointer<BridgeSetupRunner> instance;
    if (!instance)
        instance = new BridgeSetupRunner(qApp);
    return instance;
}

QString BridgeSetupRunner::scriptPath(const QString &bridgeDir)
{
    const QString dir = AppSettings::expandTilde(bridgeDir);
    return QDir::cleanPath(dir + QStringLiteral("/setup.sh"));
}

void BridgeSetupRunner::setLog(const QString &log)
{
    if (log == m_log)
        return;
    m_log = log;
    emit logChanged();
}

void BridgeSetupRunner::appendLog(const QString &text)
{
    if (text.isEmpty())
        return;
    m_log += text;
    emit logChanged();
}

void BridgeSetupRunner::setIsRunning(bool value)
{
    if (value == m_isRunning)
        return;
    m_isRunning = value;
    emit isRunningChanged();
}

void BridgeSetupRunner::setLastExitStatus(std::optional<int> value)
{
    if (value == m_lastExitStatus)
        return;
    m_lastExitStatus = value;
    emit lastExitStatusChanged();
}

void BridgeSetupRunner::run(const QString &bridgeDir)
{
    if (m_isRunning)
        return;
    const QString script = scriptPath(bridgeDir);
    if (!QFileInfo::exists(script)) {
        setLog(QStringLiteral("setup.sh not found: ") + script
               + QStringLiteral("\nCheck the bridge folder (Settings \u2192 Library)."));
        setLastExitStatus(127);
        ++m_completedRuns;
        emit completedRunsChanged();
        return;
    }

    setIsRunning(true);
    // Clearing first makes a repeated status signal again: 1, null, 1 rather than an unnoticed 1,
    // 1.
    setLastExitStatus(std::nullopt);
    setLog(QStringLiteral("$ ") + m_shell + QLatin1Char(' ') + script + QLatin1Char('\n'));

    m_decoder = std::make_unique<Decoder>();
    auto *process = new QProcess(this);
    // Both handlers compare their captured process with this, so a signal from an earlier process
    // cannot end a newer run.
    m_process = process;
    process->setProgram(m_shell);
    process->setArguments({script});
    process->setWorkingDirectory(AppSettings::expandTilde(bridgeDir));
    // Error output joins standard output, so readOutput() needs to read just one channel.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    connect(process, &QProcess::readyReadStandardOutput, this, &BridgeSetupRunner::readOutput);
    connect(process, &QProcess::finished, this, [this, process](int exitCode, QProcess::ExitStatus) {
        if (process != m_process)
            return;
        // Takes what is still buffered before finishRun() drops the decoder and the process.
        readOutput();
        QString end = exitCode == 0 ? QStringLiteral("\n[setup.sh finished successfully]")
                                    : QStringLiteral("\n[setup.sh exited with code %1]").arg(exitCode);
        finishRun(exitCode, end);
    });
    connect(process, &QProcess::errorOccurred, this, [this, process](QProcess::ProcessError error) {
        // A crash is also followed by finished, which ends the run there; a failed start never
        // sends finished.
        if (process != m_process || error != QProcess::FailedToStart)
            return;
        finishRun(-1, QStringLiteral("\n[Start failed: ") + process->errorString() + QLatin1Char(']'));
    });
    process->start();
}

void BridgeSetupRunner::readOutput()
{
    if (!m_process || !m_decoder)
        return;
    const QByteArray bytes = m_process->readAllStandardOutput();
    if (!bytes.isEmpty())
        appendLog(m_decoder->decode(bytes));
}

void BridgeSetupRunner::finishRun(int status, const QString &endLine)
{
    // A character cut off by the end of the output shows as one replacement.
    if (m_decoder && m_decoder->hasPendingBytes())
        appendLog(QString(QChar::ReplacementCharacter));
    m_decoder.reset();
    if (m_process) {
        m_process->disconnect(this);
        // Deleted later because this runs inside a signal of that same process.
        m_process->deleteLater();
        m_process.clear();
    }
    // The log and status are complete before isRunning turns false, so its listeners see the final
    // result.
    appendLog(endLine);
    setLastExitStatus(status);
    setIsRunning(false);
    ++m_completedRuns;
    emit completedRunsChanged();
}
