/*
 * Works out the log path on the calling thread and leaves attaching and the launch event to a pool
 * thread.
 */
#include "AttachDiagnosticsLog.h"

#include "AppVersion.h"
#include "DiagnosticsLog.h"
#include "SnapshotStore.h"

#include <QDir>
#include <QThreadPool>

void attachDiagnosticsLog()
{
    static bool attached = false;
    if (attached)
        return;
    attached = true;
    const QString path = QDir(SnapshotStore::appSupportDirectory()).filePath(QString(DiagnosticsLog::fileName));
    QThreadPool::globalInstance()->start([path] {
        DiagnosticsLog &log = DiagnosticsLog::shared();
        // Both calls share one task because separate pool tasks could run in either order.
        log.attach(path);
        log.record(DiagnosticsCategory::app, QStringLiteral("launch"),
                   {{QStringLiteral("version"), appVersionString()}, {QStringLiteral("os"), osVersionString()}});
    });
}
