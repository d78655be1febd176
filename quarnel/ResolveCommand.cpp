#include "ResolveCommand.h"

#include "LibraryDatabase.h"
#include "LibraryFile.h"
#include "PendingPlan.h"
#include "RealPath.h"
#include "WriteSession.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QScopeGuard>

#include <sys/file.h>
#include <unistd.h>

namespace quarnel {

namespace {

const QString kUsage = QStringLiteral("usage: quarnel resolve --db <db> [--undo-dir <dir>]");

Bridge::Result failed(const QString &error, int exitCode = 1)
{
    return {{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}}, exitCode};
}

// The folders holding a pending plan, whichever library it is of.
QStringList pendingFolders(const QString &dataFolder)
{
    QStringList folders;
    for (const char *root : {"undo", "backups"}) {
        const QDir dir(dataFolder + u'/' + QLatin1String(root));
        for (const QString &item : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            if (QFileInfo::exists(dir.filePath(item) + u'/' + QLatin1String(PendingPlan::fileName)))
                folders << dir.filePath(item);
        }
    }
    return folders;
}

} // namespace

Bridge::Result ResolveCommand::run(const QStringList &arguments)
{
    QString db, undoDir;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a != QLatin1String("--db") && a != QLatin1String("--undo-dir"))
            return failed(QStringLiteral("%1 (unexpected argument \"%2\")").arg(kUsage, a), 2);
        QString &value = a == QLatin1String("--db") ? db : undoDir;
        if (!value.isEmpty())
            return failed(QStringLiteral("%1 (%2 given twice)").arg(kUsage, a), 2);
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            return failed(QStringLiteral("%1 (%2 needs a value)").arg(kUsage, a), 2);
        value = arguments[++i];
    }
    if (db.isEmpty())
        return failed(QStringLiteral("%1 (--db is missing)").arg(kUsage), 2);

    // The writer's lock, held until the plans are settled, even when none is
    // there yet: a writer still at work may yet write, commit or finalise one.
    auto library = LibraryFile::forWriting(db);
    if (!library)
        return failed(library.error());
    auto lock = library->openLock();
    if (!lock)
        return failed(lock.error());
    const auto closeLock = qScopeGuard([fd = *lock] { ::close(fd); });
    if (::flock(*lock, LOCK_EX | LOCK_NB) != 0)
        return failed(QStringLiteral("bridge_busy"));
    // The data folder, and the one the run's undo folder sits in when that is
    // another (as apply takes it: the parent of its parent).
    QStringList dataFolders{WriteSession::dataFolder()};
    if (!undoDir.isEmpty()) {
        const QString theirs = realPath(QFileInfo(QFileInfo(undoDir).absolutePath()).absolutePath());
        if (theirs != realPath(dataFolders.first()))
            dataFolders << theirs;
    }
    QStringList pending;
    for (const QString &folder : dataFolders)
        pending << pendingFolders(folder);
    if (pending.isEmpty())
        return {{{QStringLiteral("ok"), true},
                 {QStringLiteral("finished"), QJsonArray()},
                 {QStringLiteral("discarded"), QJsonArray()},
                 {QStringLiteral("warnings"), QJsonArray()}},
                0};
    // Whether a commit happened is read from the library; nothing is written to it.
    auto reader = LibraryDatabase::openReadOnly(db);
    if (!reader)
        return failed(reader.error().kind == OpenError::Kind::busy ? QStringLiteral("db_busy") : reader.error().text);

    QStringList notes;
    for (const QString &folder : dataFolders)
        notes << PendingPlan::resolveLeftovers(reader->handle(), db, folder);
    QJsonArray finished;
    QJsonArray discarded;
    for (const QString &folder : pending) {
        // A plan of another library, or one that could not be renamed, stays.
        if (QFileInfo::exists(folder + u'/' + QLatin1String(PendingPlan::fileName)))
            continue;
        const QString plan = folder + u'/' + QLatin1String(PendingPlan::finalName);
        if (QFileInfo::exists(plan))
            finished.append(plan);
        else
            discarded.append(folder);
    }
    return {{{QStringLiteral("ok"), true},
             {QStringLiteral("finished"), finished},
             {QStringLiteral("discarded"), discarded},
             {QStringLiteral("warnings"), QJsonArray::fromStringList(notes)}},
            0};
}

} // namespace quarnel
