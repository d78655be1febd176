#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>

class SharedFolder;

// One run of the built bridge executable.
struct QuarnelRun {
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
    QJsonObject report;
    bool reportParsed = false;

    [[nodiscard]] static QString program();
    // The environment with HOME and the XDG folders inside `home`, and no
    // passphrase of the caller's.
    [[nodiscard]] static QProcessEnvironment homeEnvironment(const QString &home);
    [[nodiscard]] static QuarnelRun run(const QStringList &arguments,
                                        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
    // The same run as another user (uid and gid), for a test that runs as root:
    // it runs the copy of the bridge in `shared`, which that user can reach.
    [[nodiscard]] static QuarnelRun runAs(const SharedFolder &shared, unsigned uid, const QStringList &arguments,
                                          const QProcessEnvironment &env);
};
