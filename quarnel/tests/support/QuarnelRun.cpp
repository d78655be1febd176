#include "QuarnelRun.h"

#include "SharedFolder.h"

#include <QJsonDocument>
#include <QProcess>

#include <functional>

#include <grp.h>
#include <unistd.h>

QString QuarnelRun::program()
{
    return QStringLiteral(TAVRIN_BIN_DIR "/quarnel");
}

QProcessEnvironment QuarnelRun::homeEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUARNEL_DB_PASSPHRASE"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    return env;
}

namespace {

QuarnelRun runWith(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                   const QString &folder = {}, const std::function<void()> &child = {})
{
    QuarnelRun r;
    QProcess p;
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    if (child)
        p.setChildProcessModifier(child);
    // Standard input stays open and empty: a bridge that read it would hang here.
    p.start(program, arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    // A bridge that never started says why, rather than leaving the report empty.
    if (p.error() == QProcess::FailedToStart)
        r.err += program.toLocal8Bit() + ": " + p.errorString().toLocal8Bit();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    r.reportParsed = error.error == QJsonParseError::NoError && doc.isObject();
    r.report = doc.object();
    return r;
}

} // namespace

QuarnelRun QuarnelRun::run(const QStringList &arguments, const QProcessEnvironment &env)
{
    return runWith(program(), arguments, env);
}

QuarnelRun QuarnelRun::runAs(const SharedFolder &shared, unsigned uid, const QStringList &arguments,
                             const QProcessEnvironment &env)
{
    // Started in the shared folder: the caller's working folder may be closed to that user too.
    return runWith(shared.bridge(), arguments, env, shared.path(), [uid] {
        // Groups first: a process that gave up root can no longer change them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid_t(uid)) != 0)
            ::_exit(120);
    });
}
