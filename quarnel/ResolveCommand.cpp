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

#include <algorithm>

#include <unistd.h>

namespace quarnel {

namespace {

const QString kUsage = QStringLiteral("usage: quarnel resolve --db <db> [--undo-dir <dir>]");

// Every key of the report, as the application decodes it, even on a refusal.
Bridge::Result report(const QString &error, const PendingPlan::Settled &settled = {}, int exitCode = 1)
{
    QJsonObject r{{QStringLiteral("ok"), error.isEmpty()},
                  {QStringLiteral("finished"), QJsonArray::fromStringList(settled.finished)},
                  {QStringLiteral("discarded"), QJsonArray::fromStringList(settled.discarded)},
                  {QStringLiteral("warnings"), QJsonArray::fromStringList(settled.notes)},
                  {QStringLiteral("unproven"), QJsonArray::fromStringList(settled.unproven)}};
    if (!error.isEmpty())
        r.insert(QStringLiteral("error"), error);
    return {r, error.isEmpty() ? 0 : exitCode};
}

} // namespace

Bridge::Result ResolveCommand::run(const QStringList &arguments)
{
    QString db, undoDir;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a != QLatin1String("--db") && a != QLatin1String("--undo-dir"))
            return report(QStringLiteral("%1 (unexpected argument \"%2\")").arg(kUsage, a), {}, 2);
        QString &value = a == QLatin1String("--db") ? db : undoDir;
        if (!value.isEmpty())
            return report(QStringLiteral("%1 (%2 given twice)").arg(kUsage, a), {}, 2);
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            return report(QStringLiteral("%1 (%2 needs a value)").arg(kUsage, a), {}, 2);
        value = arguments[++i];
    }
    if (db.isEmpty())
        return report(QStringLiteral("%1 (--db is missing)").arg(kUsage), {}, 2);

    // The writer's lock, held until the plans are settled, even when none is
    // there yet: a writer still at work may yet write, commit or finalise one.
    // The library is only read, so a read-only library, or one with a second
    // name, is settled as it is.
    auto library = LibraryFile::forReading(db);
    if (!library)
        return report(library.error());
    auto lock = library->openLockToRead();
    if (!lock)
        return report(lock.error());
    const auto closeLock = qScopeGuard([fd = lock->value_or(-1)] {
        if (fd >= 0)
            LibraryFile::releaseLock(fd);
    });
    if (*lock && !LibraryFile::takeLock(**lock))
        return report(QStringLiteral("bridge_busy"));
    // A writer killed between naming its new library file and the rename
    // left it there; no writer is at work now, so it is no one's.
    if (*lock)
        ::unlink(library->replacementName().constData());
    // The data folder, and the one the run's undo folder sits in when that is
    // another (as apply takes it: the parent of its parent).
    QStringList dataFolders{WriteSession::dataFolder()};
    if (!undoDir.isEmpty()) {
        const QString theirs = realPath(QFileInfo(QFileInfo(undoDir).absolutePath()).absolutePath());
        if (theirs != realPath(dataFolders.first()))
            dataFolders << theirs;
    }
    if (std::none_of(dataFolders.cbegin(), dataFolders.cend(), PendingPlan::anyPending))
        return report({});
    // Whether a commit happened is read from the library; nothing is written to it.
    auto reader = LibraryDatabase::openReadOnly(db);
    if (!reader)
        return report(reader.error().kind == OpenError::Kind::busy ? QStringLiteral("db_busy") : reader.error().text);

    // Every plan is settled that can be; one that cannot keeps the run held.
    PendingPlan::Settled settled;
    for (const QString &folder : dataFolders) {
        const PendingPlan::Settled here = PendingPlan::settle(reader->handle(), db, folder);
        settled.finished << here.finished;
        settled.discarded << here.discarded;
        settled.notes << here.notes;
        settled.unproven << here.unproven;
        settled.problems << here.problems;
    }
    return report(settled.problems.join(u' '), settled);
}

} // namespace quarnel
