#include "SharedFolder.h"

#include "QuarnelRun.h"

#include <QDir>
#include <QFile>

#include <utility>

#include <sys/stat.h>

SharedFolder::SharedFolder() : m_dir(QStringLiteral("/tmp/quarnel-shared-XXXXXX"))
{
    const QString bin = m_dir.path() + QStringLiteral("/bin");
    if (!m_dir.isValid())
        m_error = QStringLiteral("no folder under /tmp: ") + m_dir.errorString();
    else if (::chmod(QFile::encodeName(m_dir.path()).constData(), 0755) != 0 || !QDir().mkdir(bin)
             || ::chmod(QFile::encodeName(bin).constData(), 0755) != 0)
        m_error = QStringLiteral("the shared folder could not be opened to every user");
    else if (!QFile::copy(QuarnelRun::program(), bridge())
             || ::chmod(QFile::encodeName(bridge()).constData(), 0755) != 0)
        m_error = QStringLiteral("the bridge could not be copied from ") + QuarnelRun::program();
}

QProcessEnvironment SharedFolder::environment(const QString &home)
{
    QProcessEnvironment env = QuarnelRun::homeEnvironment(home);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    for (const auto &[name, folder] : {std::pair{"TMPDIR", "/tmp"}, std::pair{"XDG_CACHE_HOME", "/.cache"}}) {
        const QString path = home + QLatin1String(folder);
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), 01777);
        env.insert(QLatin1String(name), path);
    }
    return env;
}
