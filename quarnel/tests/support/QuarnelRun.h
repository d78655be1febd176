#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>

// One run of the built bridge executable.
struct QuarnelRun {
    int exitCode = -1;
    bool crashed = false;
    QByteArray out;
    QByteArray err;
    QJsonObject report;
    bool reportParsed = false;

    [[nodiscard]] static QString program();
    [[nodiscard]] static QuarnelRun run(const QStringList &arguments,
                                        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
};
