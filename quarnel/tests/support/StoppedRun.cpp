#include "StoppedRun.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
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

QuarnelRun runStoppedAt(const QString &step, const QStringList &args, QProcessEnvironment env,
                        const std::function<void()> &meanwhile)
{
    env.insert("TAVRIN_TEST", "1");
    env.insert("TAVRIN_QUARNEL_STOP_AT", step);
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QuarnelRun::program(), args);
    p.waitForStarted();
    for (int i = 0; i < 6000 && p.state() == QProcess::Running && !stoppedProcess(p.processId()); ++i)
        QThread::msleep(10);
    const bool stopped = stoppedProcess(p.processId());
    if (stopped)
        meanwhile();
    ::kill(pid_t(p.processId()), SIGCONT);
    p.waitForFinished(120000);
    QuarnelRun r;
    r.exitCode = stopped ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    r.report = QJsonDocument::fromJson(r.out).object();
    r.reportParsed = !r.report.isEmpty();
    return r;
}
