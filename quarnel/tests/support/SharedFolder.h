#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A folder under /tmp that every user may pass (mode 0755), with a copy of the
// bridge in it, for runs as another user: the build folder and the test's own
// temporary folder may lie where only their owner can go (root's home, a
// mktemp -d folder). Whatever such a run needs goes inside. Removed with the
// object.
class SharedFolder
{
public:
    SharedFolder();

    // Empty when the folder is ready, else what went wrong.
    [[nodiscard]] const QString &error() const { return m_error; }
    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString bridge() const { return m_dir.path() + QStringLiteral("/bin/quarnel"); }
    // QuarnelRun::homeEnvironment(home) with the temporary, cache and runtime
    // folders inside `home` too, so the run needs none of the caller's. Makes
    // them, open to every user.
    [[nodiscard]] static QProcessEnvironment environment(const QString &home);

private:
    QTemporaryDir m_dir;
    QString m_error;
};
