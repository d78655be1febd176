#include "StoppedRun.h"

#include <QFile>
#include <QJsonDocument>
#include <QThread>

#include <csignal>

namespace {

bool stoppedProcess(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    const QByteArray stat = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    const qsizetype end = stat.lastIndexOf(')');
    return end > 0 && stat.size() > end + 2 && stat[end + 2] == 'T';
}

} // namespace

StoppedRun::StoppedRun(const QString &step, const QStringList &args, QProcessEnvironment env)
{
    env.insert("TAVRIN_TEST", "1");
    env.insert("TAVRIN_QUARNEL_STOP_AT", step);
    m_process.setProcessEnvironment(env);
    m_process.start(QuarnelRun::program(), args);
    m_process.waitForStarted();
    for (int i = 0; i < 6000 && m_process.state() == QProcess::Running && !stoppedProcess(m_process.processId()); ++i)
        QThread::msleep(10);
    m_stopped = stoppedProcess(m_process.processId());
}

StoppedRun::~StoppedRun()
{
    if (m_process.state() != QProcess::NotRunning)
        finish();
}

QuarnelRun StoppedRun::finish()
{
    ::kill(pid_t(m_process.processId()), SIGCONT);
    m_process.waitForFinished(120000);
    QuarnelRun r;
    r.exitCode = m_stopped ? m_process.exitCode() : -2;
    r.out = m_process.readAllStandardOutput();
    r.err = m_process.readAllStandardError();
    r.report = QJsonDocument::fromJson(r.out).object();
    r.reportParsed = !r.report.isEmpty();
    return r;
}

QuarnelRun runStoppedAt(const QString &step, const QStringList &args, QProcessEnvironment env,
                        const std::function<void()> &meanwhile)
{
    StoppedRun run(step, args, std::move(env));
    if (run.stopped())
        meanwhile();
    return run.finish();
}
