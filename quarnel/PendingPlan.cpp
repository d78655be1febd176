#include "PendingPlan.h"

#include "AtomicFileWriter.h"
#include "RealPath.h"
#include "RowImages.h"
#include "SnapshotExporter.h"
#include "WriteSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace quarnel {

namespace {

bool inside(const QString &path, const QString &folder)
{
    return realPath(path).startsWith(realPath(folder) + u'/');
}

void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

void PendingPlan::faultPoint(const char *step, int index)
{
    static const bool enabled = qgetenv("TAVRIN_TEST") == "1";
    if (!enabled)
        return;
    static const QByteArray at = qgetenv("TAVRIN_QUARNEL_KILL_AT");
    if (at.isEmpty())
        return;
    const QByteArray here = index > 0 ? QByteArray(step) + ':' + QByteArray::number(index) : QByteArray(step);
    if (at == here)
        ::raise(SIGKILL);
}

std::expected<QString, QString> PendingPlan::write(const QString &folder, const QJsonObject &plan)
{
    if (!QDir().mkpath(folder))
        return std::unexpected(QStringLiteral("The folder \"%1\" could not be created.").arg(folder));
    const QString path = folder + u'/' + QLatin1String(fileName);
    const QByteArray text = QJsonDocument(plan).toJson(QJsonDocument::Indented);
    if (auto written = AtomicFileWriter::write(path, {std::string_view(text.constData(), size_t(text.size()))});
        !written)
        return std::unexpected(written.error());
    return path;
}

std::expected<QString, QString> PendingPlan::finalise(const QString &folder)
{
    const QString from = folder + u'/' + QLatin1String(fileName);
    const QString to = folder + u'/' + QLatin1String(finalName);
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return std::unexpected(QStringLiteral("\"%1\" could not be renamed to \"%2\".").arg(from, to));
    syncFolder(folder);
    return to;
}

bool PendingPlan::committed(sqlite3 *db, const QJsonObject &plan)
{
    // The commit bumps the counter and leaves every touched row as the plan
    // recorded it; a rollback leaves the counter where it was and the rows as
    // before. Someone else may have written since, so one row still matching
    // is enough beside the counter.
    const qint64 before = plan.value(QStringLiteral("localUsnBefore")).toInteger();
    const qint64 after = plan.value(QStringLiteral("localUsnAfter")).toInteger();
    if (after <= before || WriteSession::localUsn(db) < after)
        return false;
    const QJsonArray rows = plan.value(QStringLiteral("finalRows")).toArray();
    if (rows.isEmpty())
        return true;
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        auto now = RowImages::read(db, row.value(QStringLiteral("table")).toString(),
                                   row.value(QStringLiteral("id")).toString());
        if (now && RowImages::digest(*now) == row.value(QStringLiteral("digest")).toString())
            return true;
    }
    return false;
}

void PendingPlan::removeCreatedArtwork(const QJsonObject &plan, const QString &dbPath)
{
    const QString share = SnapshotExporter::shareFolder(dbPath);
    const QString artwork = share + QStringLiteral("/PIONEER/Artwork/tavrin");
    for (const QJsonValue &v : plan.value(QStringLiteral("createdFiles")).toArray()) {
        const QString file = v.toString();
        if (inside(file, artwork) && QFile::remove(file))
            QDir().rmdir(QFileInfo(file).absolutePath());
    }
    const QJsonArray folders = plan.value(QStringLiteral("createdFolders")).toArray();
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        if (inside(folders[i].toString(), share))
            QDir().rmdir(folders[i].toString());
    }
}

void PendingPlan::discard(const QString &folder, const QJsonObject &plan)
{
    for (const QJsonValue &v : plan.value(QStringLiteral("fileBackups")).toArray()) {
        // The audio files are only written after the commit, so they are as
        // they were; a copy may be torn by the kill and is never put back.
        const QString copy = v.toObject().value(QStringLiteral("backupPath")).toString();
        if (inside(copy, folder))
            QFile::remove(copy);
    }
    removeCreatedArtwork(plan, plan.value(QStringLiteral("dbPath")).toString());
    QDir().rmdir(folder + QStringLiteral("/files"));
    QFile::remove(folder + u'/' + QLatin1String(fileName));
    syncFolder(folder);
}

QStringList PendingPlan::resolveLeftovers(sqlite3 *db, const QString &dbPath, const QString &dataFolder)
{
    QStringList notes;
    const QString library = realPath(dbPath);
    for (const char *root : {"undo", "backups"}) {
        const QDir dir(dataFolder + u'/' + QLatin1String(root));
        for (const QString &item : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
            const QString folder = dir.filePath(item);
            // Half-written plans of killed runs, of any library: a writer that
            // is gone never renames them.
            AtomicFileWriter::removeAbandoned(folder);
            QFile file(folder + u'/' + QLatin1String(fileName));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject plan = QJsonDocument::fromJson(file.readAll()).object();
            file.close();
            if (plan.isEmpty()) {
                // Torn before its rename never happens (atomic write); an unreadable
                // one names nothing we could put back.
                QFile::remove(file.fileName());
                continue;
            }
            if (realPath(plan.value(QStringLiteral("dbPath")).toString()) != library)
                continue;
            if (committed(db, plan)) {
                if (finalise(folder))
                    notes << QStringLiteral("An apply that stopped after saving to the library was completed: its "
                                            "undo plan is \"%1/%2\".")
                                 .arg(folder, QLatin1String(finalName));
            } else {
                discard(folder, plan);
                notes << QStringLiteral("An apply that stopped before saving to the library left copies in \"%1\"; "
                                        "they were removed.")
                             .arg(folder);
            }
        }
    }
    return notes;
}

} // namespace quarnel
