#include "PendingPlan.h"

#include "AtomicFileWriter.h"
#include "FileIdentity.h"
#include "LibraryDatabase.h"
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

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>

#include <sqlite3.h>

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

// Why a pending plan in `folder` could not be renamed to its final name.
QString notRenamedText(const QString &folder, const QString &why)
{
    const QString to = folder + u'/' + QLatin1String(PendingPlan::finalName);
    return QStringLiteral("\"%1\" could not be renamed to \"%2\": %3.")
        .arg(folder + u'/' + QLatin1String(PendingPlan::fileName), to,
             QFileInfo(to).isDir() ? QStringLiteral("a folder of that name is in the way") : why);
}

QString copyNotRemovedText(const QString &copy, const QString &why, const QString &plan)
{
    return QStringLiteral("The copy \"%1\" made by an apply that stopped before saving to the library could not be "
                          "removed: %2; its pending undo plan \"%3\" was kept.")
        .arg(copy, why, plan);
}

QString planNotRemovedText(const QString &plan, const QString &why)
{
    return QStringLiteral("The pending undo plan \"%1\" of an apply that stopped before saving to the library could "
                          "not be removed: %2.")
        .arg(plan, why);
}

// What keeps a file in `folder` from being made, renamed or removed: a
// clause, nullopt when nothing does.
std::optional<QString> unwritable(const QString &folder)
{
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0)
        return std::nullopt;
    return errorWords(errno);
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
        return std::unexpected(notRenamedText(folder, errorWords(error)));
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

namespace {

// Which of the plan's two files the library is now: "before", "after", or
// empty when it is neither, or when that cannot be told (no mark of the
// file's own life was recorded, or the file system keeps none).
QString libraryFileNow(const QJsonObject &plan)
{
    const QJsonObject files = plan.value(QStringLiteral("libraryFiles")).toObject();
    if (files.isEmpty())
        return {};
    const auto now = FileIdentity::ofPath(plan.value(QStringLiteral("dbPath")).toString());
    if (!now)
        return {};
    for (const char *which : {"before", "after"}) {
        if (FileIdentity::fromJson(files.value(QLatin1String(which)).toObject()).isSameFile(*now))
            return QLatin1String(which);
    }
    return {};
}

} // namespace

std::expected<PendingPlan::Commit, QString> PendingPlan::committed(sqlite3 *db, const QJsonObject &plan,
                                                                   QString *unprovenWhy)
{
    const QJsonValue before = plan.value(QStringLiteral("localUsnBefore"));
    const QJsonValue after = plan.value(QStringLiteral("localUsnAfter"));
    if (!isInteger(before) || !isInteger(after))
        return std::unexpected(QStringLiteral("the plan is damaged (it holds no change counter)."));
    // A run that changed nothing has nothing to undo.
    if (after.toInteger() <= before.toInteger())
        return Commit::didNot;
    // The commit moved the counter to the plan's, and nothing but a rollback
    // or a backup put back takes it below: that holds over all else.
    auto counter = WriteSession::readLocalUsn(db);
    if (!counter)
        return std::unexpected(counter.error());
    if (*counter < after.toInteger())
        return Commit::didNot;
    // An encrypted library is replaced by its commit: the file tells,
    // whatever was written into it since, but for a backup copied back into
    // the new file (cp keeps the file and its marks): then every changed row
    // there reads as it was before.
    const QString file = libraryFileNow(plan);
    if (file == QLatin1String("before"))
        return Commit::didNot;
    // Otherwise the rows do, where they are there to be seen: one as the
    // commit wrote it proves it, one as it was before the run disproves it.
    // A row that is gone, or an image of no row, tells nothing once another
    // program may have deleted it, or made it.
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
    // Nothing written since the commit would have been: a row is gone only
    // where the commit deleted it, so its being gone tells as a row present
    // as written does. Once the counter moved on, another program may have
    // deleted it.
    const bool nothingSince = *counter == after.toInteger();
    RowImages::Reader rows(db);
    bool asWritten = false;
    bool asBefore = false;
    bool otherwise = false; // a row there that reads neither way
    for (const Image &image : images) {
        auto now = rows.read(image.table, image.id);
        if (!now)
            return std::unexpected(now.error());
        const QString key = RowImages::key(image.table, image.id);
        const QString wrote = written.value(key);
        const QString was = RowImages::digest(image.before);
        // A row the run left as it found it tells neither.
        if (!wrote.isEmpty() && wrote == was)
            continue;
        if (!now->isObject()) {
            asWritten = asWritten || (nothingSince && written.contains(key) && wrote.isEmpty() && !was.isEmpty());
            continue;
        }
        const QString digest = RowImages::digest(*now);
        const bool isWritten = !wrote.isEmpty() && digest == wrote;
        const bool isBefore = !was.isEmpty() && digest == was;
        asWritten = asWritten || isWritten;
        asBefore = asBefore || isBefore;
        otherwise = otherwise || (!isWritten && !isBefore);
    }
    const auto unknown = [&](const QString &why) {
        if (unprovenWhy)
            *unprovenWhy = why;
        return Commit::unknown;
    };
    if (file == QLatin1String("after"))
        return asBefore && !asWritten && !otherwise
                   ? unknown(QStringLiteral("the library is the file it saved, but every row it changed reads as it "
                                            "was before, as when a backup is copied back over it"))
                   : Commit::happened;
    if (asWritten != asBefore)
        return asWritten ? Commit::happened : Commit::didNot;
    // Rows that disagree, or none to be seen: unknown. A plan older than its
    // written rows goes by the counter, as it always did. Another program is
    // named only where the counter and the rows both show its writes.
    if (recordsWritten)
        return unknown(otherwise && *counter > after.toInteger()
                           ? QStringLiteral("the rows it changed were written by another program since, and none of "
                                            "them shows it for sure")
                           : QStringLiteral("none of the rows it changed shows it for sure"));
    return asBefore ? Commit::didNot : Commit::happened;
}

namespace {

// The artwork of ours the library's tracks point at, as ImagePath names it
// (from the share folder on); nullopt when that cannot be read.
std::optional<QSet<QString>> artworkInUse(sqlite3 *db)
{
    Statement st(db, "SELECT ImagePath FROM djmdContent WHERE ImagePath LIKE '/PIONEER/Artwork/tavrin/%'");
    if (!st.ok())
        return std::nullopt;
    QSet<QString> paths;
    int rc = st.step();
    for (; rc == SQLITE_ROW; rc = st.step())
        paths.insert(st.text(0));
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return paths;
}

} // namespace

PendingPlan::Removed PendingPlan::removeCreatedArtwork(sqlite3 *db, const QJsonObject &plan, const QString &dbPath)
{
    // The applier copies artwork beside the library as it was named, a link
    // not followed; older plans record no folder and may be of either name.
    QStringList shares;
    for (const QString &share :
         {plan.value(QStringLiteral("shareFolder")).toString(), SnapshotExporter::shareFolder(dbPath),
          SnapshotExporter::shareFolder(plan.value(QStringLiteral("dbPath")).toString())}) {
        if (share.isEmpty())
            continue;
        if (const QString real = realPath(share); !shares.contains(real))
            shares << real;
    }
    const auto shareOf = [&shares](const QString &file) -> QString {
        for (const QString &share : shares) {
            if (file.startsWith(share + QStringLiteral("/PIONEER/Artwork/tavrin/")))
                return share;
        }
        return {};
    };
    Removed removed;
    const QJsonArray files = plan.value(QStringLiteral("createdFiles")).toArray();
    // A file a track points at stays, whoever pointed it there (a conflict
    // the undo left alone, a commit no one could prove); when that cannot be
    // read, every file stays.
    const auto inUse = artworkInUse(db);
    for (const QJsonValue &v : files) {
        const QString file = realPath(v.toString());
        const QString share = shareOf(file);
        if (share.isEmpty() || !exists(file))
            continue;
        if (!inUse) {
            removed.kept << QStringLiteral("\"%1\" (whether a track points at it could not be read)").arg(file);
        } else if (inUse->contains(file.mid(share.size()))) {
            removed.kept << QStringLiteral("\"%1\", which a track points at").arg(file);
        } else if (auto gone = removeFile(file); !gone) {
            removed.kept << QStringLiteral("\"%1\" (%2)").arg(file, gone.error());
        } else {
            ++removed.artwork;
            QDir().rmdir(QFileInfo(file).absolutePath());
        }
    }
    const QJsonArray folders = plan.value(QStringLiteral("createdFolders")).toArray();
    for (qsizetype i = folders.size() - 1; i >= 0; --i) {
        const QString folder = folders[i].toString();
        if (std::any_of(shares.cbegin(), shares.cend(), [&](const QString &share) { return inside(folder, share); }))
            QDir().rmdir(folder);
    }
    return removed;
}

std::expected<PendingPlan::Removed, QString> PendingPlan::discard(sqlite3 *db, const QString &folder,
                                                                  const QJsonObject &plan, const QString &dbPath,
                                                                  bool artworkToo)
{
    const QString path = folder + u'/' + QLatin1String(fileName);
    int copies = 0;
    for (const QJsonValue &v : plan.value(QStringLiteral("fileBackups")).toArray()) {
        // The audio files are only written after the commit, so they are as
        // they were; a copy may be torn by the kill and is never put back.
        const QString copy = v.toObject().value(QStringLiteral("backupPath")).toString();
        if (!inside(copy, folder) || !exists(copy))
            continue;
        if (auto removed = removeFile(copy); !removed)
            return std::unexpected(copyNotRemovedText(copy, removed.error(), path));
        ++copies;
    }
    Removed removed = artworkToo ? removeCreatedArtwork(db, plan, dbPath) : Removed{};
    removed.copies = copies;
    QDir().rmdir(folder + QStringLiteral("/files"));
    if (auto gone = removeFile(path); !gone)
        return std::unexpected(planNotRemovedText(path, gone.error()));
    if (auto synced = syncFolder(folder); !synced)
        return std::unexpected(QStringLiteral("The pending undo plan \"%1\" was removed, but its folder could not be "
                                              "synced (%2), so the removal may not last through a power cut.")
                                   .arg(path, synced.error()));
    return removed;
}

namespace {

QString unprovenText(const QString &plan, const QString &backup, const QString &why)
{
    return QStringLiteral("Whether the apply of the undo plan \"%1\" was saved to the library cannot be told: %2. "
                          "Its changes are pending again; check them before you apply. The backup made before it is "
                          "kept in \"%3\".")
        .arg(plan, why, backup);
}

// What discard() would refuse in `folder`, changing nothing: its sentence.
std::optional<QString> discardBlocked(const QString &folder, const QJsonObject &plan)
{
    const auto why = unwritable(folder);
    if (!why)
        return std::nullopt;
    const QString path = folder + u'/' + QLatin1String(PendingPlan::fileName);
    for (const QJsonValue &v : plan.value(QStringLiteral("fileBackups")).toArray()) {
        const QString copy = v.toObject().value(QStringLiteral("backupPath")).toString();
        if (inside(copy, folder) && exists(copy))
            return copyNotRemovedText(copy, *why, path);
    }
    return planNotRemovedText(path, *why);
}

// What the settle removed of a run that never reached the library, and
// what it had to leave.
QString discardedText(const QString &folder, const PendingPlan::Removed &removed)
{
    QStringList left;
    if (removed.copies > 0)
        left << QStringLiteral("copies in \"%1\"").arg(folder);
    if (removed.artwork > 0)
        left << QStringLiteral("artwork in the library's folder");
    QString text = left.isEmpty()
                       ? QStringLiteral("An apply that stopped before saving to the library left its undo plan in "
                                        "\"%1\"; it was removed.")
                             .arg(folder)
                       : QStringLiteral("An apply that stopped before saving to the library left %1; %2 removed.")
                             .arg(left.join(QStringLiteral(" and ")),
                                  removed.copies > 0 ? QStringLiteral("they were") : QStringLiteral("it was"));
    if (!removed.kept.isEmpty())
        text += QStringLiteral(" It left the artwork %1.").arg(removed.kept.join(QStringLiteral("; ")));
    return text;
}

QString notCompletedText(const QString &why)
{
    return QStringLiteral("An apply that stopped after saving to the library left its undo plan pending, and it could "
                          "not be completed: %1")
        .arg(why);
}

// Settles the pending plans of one library or, without `change`, only tells
// what settling them would come to: the same verdicts, problems and
// warnings of runs put back as pending, and nothing on disk touched.
PendingPlan::Settled settleOrJudge(sqlite3 *db, const QString &dbPath, const QString &dataFolder, bool change)
{
    PendingPlan::Settled settled;
    const QString library = realPath(dbPath);
    for (const QString &folder : planFolders(dataFolder)) {
        // Half-written plans of killed runs, of any library: a writer that
        // is gone never renames them.
        if (change)
            AtomicFileWriter::removeAbandoned(folder);
        const QString path = folder + u'/' + QLatin1String(PendingPlan::fileName);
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
        QString unprovenWhy;
        auto done = PendingPlan::committed(db, *plan, &unprovenWhy);
        if (!done) {
            settled.problems << QStringLiteral("Whether the apply of the pending undo plan \"%1\" was saved to the "
                                               "library could not be told: %2")
                                    .arg(path, done.error());
            continue;
        }
        if (*done == PendingPlan::Commit::happened) {
            const QString final = folder + u'/' + QLatin1String(PendingPlan::finalName);
            if (!change) {
                // notRenamedText names a folder in the way itself.
                if (const auto why = unwritable(folder); why || QFileInfo(final).isDir())
                    settled.problems << notCompletedText(notRenamedText(folder, why.value_or(QString())));
                else
                    settled.finished << final;
                continue;
            }
            QString unsynced;
            auto finalised = PendingPlan::finalise(folder, &unsynced);
            if (!finalised) {
                settled.problems << notCompletedText(finalised.error());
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
        const bool unproven = *done == PendingPlan::Commit::unknown;
        std::expected<PendingPlan::Removed, QString> discarded;
        if (!change) {
            if (auto blocked = discardBlocked(folder, *plan)) {
                settled.problems << *blocked;
                continue;
            }
        } else if (discarded = PendingPlan::discard(db, folder, *plan, dbPath, !unproven); !discarded) {
            settled.problems << discarded.error();
            if (exists(path))
                continue;
        }
        settled.discarded << folder;
        if (unproven) {
            settled.unproven << unprovenText(path, plan->value(QStringLiteral("backupPath")).toString(), unprovenWhy);
            settled.notes << settled.unproven.last();
        } else if (change && discarded) {
            settled.notes << discardedText(folder, *discarded);
        }
    }
    return settled;
}

} // namespace

PendingPlan::Settled PendingPlan::settle(sqlite3 *db, const QString &dbPath, const QString &dataFolder)
{
    return settleOrJudge(db, dbPath, dataFolder, true);
}

PendingPlan::Settled PendingPlan::judge(sqlite3 *db, const QString &dbPath, const QString &dataFolder)
{
    return settleOrJudge(db, dbPath, dataFolder, false);
}

std::function<std::optional<QString>(sqlite3 *)> PendingPlan::settlerFor(const QString &dbPath,
                                                                         const QString &dataFolder, QStringList *notes)
{
    return [dbPath, dataFolder, notes](sqlite3 *db) -> std::optional<QString> {
        const Settled settled = settle(db, dbPath, dataFolder);
        if (notes)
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
