#include "PendingPlan.h"

#include "AtomicFileWriter.h"
#include "FolderSync.h"
#include "RealPath.h"
#include "RowImages.h"
#include "SnapshotExporter.h"
#include "SystemError.h"
#include "WriteSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnel {

namespace {

bool inside(const QString &path, const QString &folder)
{
    return realPath(path).startsWith(realPath(folder) + u'/');
}

bool exists(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Removes a file; one that is not there is fine. A failure is a clause.
std::expected<void, QString> removeFile(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        return std::unexpected(errorWords(errno));
    return {};
}

// The folders a plan may be in: each run's undo folder, and the backup
// folder of a run that was given none.
QStringList planFolders(const QString &dataFolder)
{
    QStringList folders;
    for (const char *root : {"undo", "backups"}) {
        const QDir dir(dataFolder + u'/' + QLatin1String(root));
        for (const QString &item : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            folders << dir.filePath(item);
    }
    return folders;
}

bool isInteger(const QJsonValue &v)
{
    return v.isDouble() && double(v.toInteger()) == v.toDouble();
}

std::expected<QJsonObject, QString> readPlan(const QString &path)
{
    const auto unreadable = [&path](const QString &why) {
        return std::unexpected(QStringLiteral("The pending undo plan \"%1\" could not be read: %2; it was kept, as it "
                                              "may be of an apply that was saved to the library.")
                                   .arg(path, why));
    };
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return unreadable(errorWords(errno));
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::unexpected(QStringLiteral("The pending undo plan \"%1\" could not be read.").arg(path));
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return unreadable(file.errorString());
    QJsonParseError parsed{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parsed);
    if (parsed.error == QJsonParseError::NoError && doc.isObject())
        return doc.object();
    const QString why = text.trimmed().isEmpty() ? QStringLiteral("it is empty")
                        : parsed.error != QJsonParseError::NoError
                            ? QStringLiteral("%1 at byte %2").arg(parsed.errorString()).arg(parsed.offset)
                            : QStringLiteral("it holds no plan");
    return std::unexpected(QStringLiteral("The pending undo plan \"%1\" is damaged (%2), so whether its apply was "
                                          "saved to the library cannot be told. It was kept; move it out of its "
                                          "folder to go on without that apply's Undo.")
                               .arg(path, why));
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

std::expected<QString, QString> PendingPlan::finalise(const QString &folder, QString *unsynced)
{
    const QString from = folder + u'/' + QLatin1String(fileName);
    const QString to = folder + u'/' + QLatin1String(finalName);
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int error = errno;
        return std::unexpected(QStringLiteral("\"%1\" could not be renamed to \"%2\": %3.")
                                   .arg(from, to,
                                        QFileInfo(to).isDir() ? QStringLiteral("a folder of that name is in the way")
                                                              : errorWords(error)));
    }
    if (auto synced = syncFolder(folder); !synced) {
        const QString text =
            QStringLiteral("The undo plan \"%1\" was renamed, but its folder could not be synced (%2), "
                           "so the rename may not last through a power cut.")
                .arg(to, synced.error());
        if (unsynced)
            *unsynced = text;
        else
            std::fprintf(stderr, "quarnel: %s\n", text.toLocal8Bit().constData());
    }
    return to;
}

QJsonObject PendingPlan::fileIdentity(quint64 device, quint64 inode)
{
    // As text: a JSON number does not hold every 64-bit value.
    return {{QStringLiteral("device"), QString::number(device)}, {QStringLiteral("inode"), QString::number(inode)}};
}

namespace {

// Which of the plan's two files the library is now: "before", "after", or
// empty when it is neither (or the plan names none).
QString libraryFileNow(const QJsonObject &plan)
{
    const QJsonObject files = plan.value(QStringLiteral("libraryFiles")).toObject();
    struct stat info;
    if (files.isEmpty()
        || ::stat(QFile::encodeName(plan.value(QStringLiteral("dbPath")).toString()).constData(), &info) != 0)
        return {};
    const QJsonObject now = PendingPlan::fileIdentity(quint64(info.st_dev), quint64(info.st_ino));
    for (const QString which : {QStringLiteral("before"), QStringLiteral("after")}) {
        if (files.value(which).toObject() == now)
            return which;
    }
    return {};
}

} // namespace

std::expected<PendingPlan::Commit, QString> PendingPlan::committed(sqlite3 *db, const QJsonObject &plan)
{
    const QJsonValue before = plan.value(QStringLiteral("localUsnBefore"));
    const QJsonValue after = plan.value(QStringLiteral("localUsnAfter"));
    if (!isInteger(before) || !isInteger(after))
        return std::unexpected(QStringLiteral("the plan is damaged (it holds no change counter)."));
    // A run that changed nothing has nothing to undo.
    if (after.toInteger() <= before.toInteger())
        return Commit::didNot;
    // An encrypted library is replaced by its commit: the file tells,
    // whatever was written into it since.
    const QString file = libraryFileNow(plan);
    if (file == QLatin1String("after"))
        return Commit::happened;
    if (file == QLatin1String("before"))
        return Commit::didNot;
    // The commit moved the counter to the plan's; a rollback left it below.
    auto counter = WriteSession::readLocalUsn(db);
    if (!counter)
        return std::unexpected(counter.error());
    if (*counter < after.toInteger())
        return Commit::didNot;
    // Otherwise the rows do: one as the commit wrote it proves it, one as
    // it was before the run disproves it. The counter may have been moved
    // on by another program since, so it proves nothing alone.
    struct Image {
        QString table, id;
        QJsonValue before;
    };
    QList<Image> images;
    QSet<QString> seen;
    for (const QJsonValue &change : plan.value(QStringLiteral("changes")).toArray()) {
        for (const QJsonValue &v : change.toObject().value(QStringLiteral("rows")).toArray()) {
            const QJsonObject row = v.toObject();
            const QString table = row.value(QStringLiteral("table")).toString();
            const QString id = row.value(QStringLiteral("id")).toString();
            if (table.isEmpty() || !row.contains(QStringLiteral("before")))
                return Commit::happened; // an image missing: the counter alone
            // The first image of a row is the one from before the run.
            if (!seen.contains(RowImages::key(table, id))) {
                seen.insert(RowImages::key(table, id));
                images.append({table, id, row.value(QStringLiteral("before"))});
            }
        }
    }
    if (images.isEmpty())
        return Commit::happened;
    QHash<QString, QString> written;
    const bool recordsWritten = plan.contains(QStringLiteral("finalRows"));
    for (const QJsonValue &v : plan.value(QStringLiteral("finalRows")).toArray()) {
        const QJsonObject row = v.toObject();
        written.insert(
            RowImages::key(row.value(QStringLiteral("table")).toString(), row.value(QStringLiteral("id")).toString()),
            row.value(QStringLiteral("digest")).toString());
    }
    RowImages::Reader rows(db);
    bool asBefore = false;
    for (const Image &image : images) {
        auto now = rows.read(image.table, image.id);
        if (!now)
            return std::unexpected(now.error());
        const QString digest = RowImages::digest(*now);
        if (const auto it = written.constFind(RowImages::key(image.table, image.id));
            it != written.cend() && *it == digest)
            return Commit::happened;
        asBefore = asBefore || digest == RowImages::digest(image.before);
    }
    if (asBefore)
        return Commit::didNot;
    // Every row written again since: a plan older than its written rows
    // goes by the counter, as it always did.
    return recordsWritten ? Commit::unknown : Commit::happened;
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

std::expected<void, QString> PendingPlan::discard(const QString &folder, const QJsonObject &plan, bool artworkToo)
{
    const QString path = folder + u'/' + QLatin1String(fileName);
    for (const QJsonValue &v : plan.value(QStringLiteral("fileBackups")).toArray()) {
        // The audio files are only written after the commit, so they are as
        // they were; a copy may be torn by the kill and is never put back.
        const QString copy = v.toObject().value(QStringLiteral("backupPath")).toString();
        if (!inside(copy, folder))
            continue;
        if (auto removed = removeFile(copy); !removed)
            return std::unexpected(QStringLiteral("The copy \"%1\" made by an apply that stopped before saving to the "
                                                  "library could not be removed: %2; its pending undo plan \"%3\" "
                                                  "was kept.")
                                       .arg(copy, removed.error(), path));
    }
    if (artworkToo)
        removeCreatedArtwork(plan, plan.value(QStringLiteral("dbPath")).toString());
    QDir().rmdir(folder + QStringLiteral("/files"));
    if (auto removed = removeFile(path); !removed)
        return std::unexpected(QStringLiteral("The pending undo plan \"%1\" of an apply that stopped before saving to "
                                              "the library could not be removed: %2.")
                                   .arg(path, removed.error()));
    if (auto synced = syncFolder(folder); !synced)
        return std::unexpected(QStringLiteral("The pending undo plan \"%1\" was removed, but its folder could not be "
                                              "synced (%2), so the removal may not last through a power cut.")
                                   .arg(path, synced.error()));
    return {};
}

PendingPlan::Settled PendingPlan::settle(sqlite3 *db, const QString &dbPath, const QString &dataFolder)
{
    Settled settled;
    const QString library = realPath(dbPath);
    for (const QString &folder : planFolders(dataFolder)) {
        // Half-written plans of killed runs, of any library: a writer that
        // is gone never renames them.
        AtomicFileWriter::removeAbandoned(folder);
        const QString path = folder + u'/' + QLatin1String(fileName);
        if (!exists(path))
            continue;
        // The rename is atomic, so a torn plan is damage: it may stand for a
        // commit, and is never removed unseen.
        auto plan = readPlan(path);
        if (!plan) {
            settled.problems << plan.error();
            continue;
        }
        const QString planLibrary = plan->value(QStringLiteral("dbPath")).toString();
        if (planLibrary.isEmpty()) {
            settled.problems << QStringLiteral("The pending undo plan \"%1\" names no library, so whether its apply "
                                               "was saved to this one cannot be told; it was kept.")
                                    .arg(path);
            continue;
        }
        if (realPath(planLibrary) != library)
            continue;
        auto done = committed(db, *plan);
        if (!done) {
            settled.problems << QStringLiteral("Whether the apply of the pending undo plan \"%1\" was saved to the "
                                               "library could not be told: %2")
                                    .arg(path, done.error());
            continue;
        }
        if (*done == Commit::happened) {
            QString unsynced;
            auto finalised = finalise(folder, &unsynced);
            if (!finalised) {
                settled.problems << QStringLiteral("An apply that stopped after saving to the library left its undo "
                                                   "plan pending, and it could not be completed: %1")
                                        .arg(finalised.error());
                continue;
            }
            settled.finished << *finalised;
            settled.notes << QStringLiteral("An apply that stopped after saving to the library was completed: its "
                                            "undo plan is \"%1\".")
                                 .arg(*finalised);
            if (!unsynced.isEmpty())
                settled.problems << unsynced;
            continue;
        }
        // Its changes are pending again. One never proven is not adopted
        // either, and the artwork it made may be in use.
        const bool unproven = *done == Commit::unknown;
        auto discarded = discard(folder, *plan, !unproven);
        if (!discarded && exists(path)) {
            settled.problems << discarded.error();
            continue;
        }
        settled.discarded << folder;
        if (unproven) {
            settled.unproven << QStringLiteral(
                                    "Whether the apply of the undo plan \"%1\" was saved to the library cannot be "
                                    "told: every row it changed was written again by another program since. Its "
                                    "changes are pending again; check them before you apply. The backup made before "
                                    "it is kept in \"%2\".")
                                    .arg(path, plan->value(QStringLiteral("backupPath")).toString());
            settled.notes << settled.unproven.last();
        } else {
            settled.notes << QStringLiteral("An apply that stopped before saving to the library left copies in "
                                            "\"%1\"; they were removed.")
                                 .arg(folder);
        }
        if (!discarded)
            settled.problems << discarded.error();
    }
    return settled;
}

std::function<std::optional<QString>(sqlite3 *)> PendingPlan::settlerFor(const QString &dbPath,
                                                                         const QString &dataFolder, QStringList *notes)
{
    return [dbPath, dataFolder, notes](sqlite3 *db) -> std::optional<QString> {
        const Settled settled = settle(db, dbPath, dataFolder);
        *notes << settled.notes;
        if (settled.problems.isEmpty())
            return std::nullopt;
        return settled.problems.join(u' ');
    };
}

bool PendingPlan::anyPending(const QString &dataFolder)
{
    for (const QString &folder : planFolders(dataFolder)) {
        if (exists(folder + u'/' + QLatin1String(fileName)))
            return true;
    }
    return false;
}

} // namespace quarnel
