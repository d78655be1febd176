#include "Bridge.h"
#include "CrashHandler.h"
#include "Termination.h"

#include <QFile>
#include <QJsonDocument>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    // Backups, undo plans, copies of audio files and working copies are the
    // user's own: folders 0700, files 0600, whatever the caller's umask.
    ::umask(077);
    quarnel::Termination::install();
#ifndef TAVRIN_BUILD_NUMBER
#define TAVRIN_BUILD_NUMBER ""
#endif
    CrashHandler::install(CrashHandler::defaultFolder(), QStringLiteral("quarnel"), QStringLiteral(TAVRIN_VERSION),
                          QStringLiteral(TAVRIN_BUILD_NUMBER));
    // The bridge never reads its standard input.
    if (const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC); null >= 0) {
        ::dup2(null, STDIN_FILENO);
        ::close(null);
    }

    // The snapshot reads on several connections at once: without this every
    // allocation inside SQLite would wait on one process-wide lock to keep
    // statistics nobody reads.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);

    const auto result = quarnel::Bridge::run(arguments);
    const QByteArray out = QJsonDocument(result.report).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fflush(stdout);
    return result.exitCode;
}
