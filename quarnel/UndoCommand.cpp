/*
 * Undoes an applied change plan: it puts the database rows back from their saved images, then the
 * audio files and the files in the Trash. Control runs one way: arguments, plan, write session and
 * backup, conflict check, row restore, commit, and only then the files. A dry run takes the same
 * path through the rows on a copy of the library and stops short of the commit, the backup and the
 * files. Both runs share one database handle, so the row code need not know which it serves.
 * Failures up to the commit abandon the undo; later ones become warnings in the report.
 */
#include "UndoCommand.h"

#include "BackupWriter.h"
#include "DryRunLook.h"
#include "FileTagWriter.h"
#include "JournalReader.h"
#include "LibraryDatabase.h"
#include "PendingPlan.h"
#include "RealPath.h"
#include "RekordboxSchema.h"
#include "RowImages.h"
#include "TrashRestore.h"
#include "WriteSession.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <functional>
#include <optional>

namespace quarnel {

namespace {

const QString kUsage =
    QStringLiteral("usage: quarnel undo --db <db> --plan <undo-plan.json> --journal <applied archive> [--dry-run]");

// Reads "ok" before the report is moved into the result, as it would be gone afterwards. A report
// without "ok" counts as a failure, since toBool() then gives false.
Bridge::Result finish(QJsonObject report)
{
    const bool ok = report.value(QStringLiteral("ok")).toBool();
    return {std::move(report), ok ? 0 : 1};
}

Bridge::Result failed(const QString &error)
{
    return finish({{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}});
}

// Both sides are resolved first, so a link or a ".." cannot make a path look as if it lay in the
// folder. The added slash keeps a sibling out: "/a/undo2/x" starts with "/a/undo" but not with
// "/a/undo/". The folder itself does not count as inside.
bool inside(const QString &path, const QString &folder)
{
    const QString p = realPath(path);
    const QString f = realPath(folder);
    return p.startsWith(f + u'/');
}

} // namespace

// Ends with code 2 for a wrong command line, 1 for an undo that failed and 0 for one that went
// through, even if it skipped entries or gathered warnings.
Bridge::Result UndoCommand::run(const QStringList &args)
{
    QString db, planPath, journalPath;
    bool dryRun = false;
    QStringList seen;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // Only option names get here, because the value after an option is consumed with it below.
        // Two options may therefore have the same value, but no option may come twice.
        if (seen.contains(a))
            return {{{QStringLiteral("ok"), false},
                     {QStringLiteral("error"), QStringLiteral("%1 (%2 given twice)").arg(kUsage, a)}},
                    2};
        seen << a;
        if (a == QLatin1String("--dry-run")) {
            dryRun = true;
        } else if (a == QLatin1String("--db") || a == QLatin1String("--plan") || a == QLatin1String("--journal")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return {{{QStringLiteral("ok"), false},
                         {QStringLiteral("error"), QStringLiteral("%1 (%2 needs a value)").arg(kUsage, a)}},
                        2};
            (a == QLatin1String("--db") ? db : a == QLatin1String("--plan") ? planPath : journalPath) = args[++i];
        } else {
            return {{{QStringLiteral("ok"), false},
                     {QStringLiteral("error"), QStringLiteral("%1 (unexpected argument \"%2\")").arg(kUsage, a)}},
                    2};
        }
    }
    if (db.isEmpty() || planPath.isEmpty() || journalPath.isEmpty())
        return {{{QStringLiteral("ok"), false},
                 {QStringLiteral("error"), QStringLiteral("%1 (an option is missing)").arg(kUsage)}},
                2};

    // An apply killed right after its commit left the plan under its pending
    // name; the writer's lock is needed to tell and finish it. A dry run only
    // looks: it reads the plan where it lies once it is known to be finished,
    // and undoes it on a copy of the library.
    QStringList resolved;
    const QString dataFolder = WriteSession::dataFolder();
    QString planRead = planPath;
    std::optional<DryRunLook> look;
    // The look judges what an earlier apply left without settling it; its notes end up among the
    // warnings, or in the error if the plan cannot be read.
    if (dryRun) {
        auto taken = DryRunLook::take(db);
        if (!taken)
            return failed(taken.error());
        look.emplace(std::move(*taken));
        resolved << look->judged().notes;
    }
    // The pending name is tried only when the plan itself is missing, and only in the plan's own
    // folder.
    if (const QString pending = QFileInfo(planPath).absolutePath() + u'/' + QLatin1String(PendingPlan::fileName);
        !QFileInfo::exists(planPath) && QFileInfo::exists(pending)) {
        // If the look did not judge this plan finished, planRead keeps the missing path and the
        // open below fails, with the notes saying why. In a real run, opening the session is what
        // settles the pending plan. That session lives only as long as this if statement, so its
        // lock is free again when the undo opens its own.
        if (look) {
            if (look->judged().finished.contains(QFileInfo(planPath).absoluteFilePath()))
                planRead = pending;
        } else if (auto session = WriteSession::open(db, {}, PendingPlan::settlerFor(db, dataFolder, &resolved));
                   !session) {
            return failed(session.error());
        }
    }

    QFile planFile(planRead);
    if (!planFile.open(QIODevice::ReadOnly))
        return failed((QStringList{QStringLiteral("The undo plan \"%1\" could not be read.").arg(planPath)} + resolved)
                          .join(u' '));
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(planFile.readAll(), &parseError);
    planFile.close();
    const QJsonObject plan = doc.object();
    // An empty file is a parse error, and a missing "changes" is no array, so both are refused
    // here. An empty "changes" array passes and undoes nothing.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()
        || !plan.value(QStringLiteral("changes")).isArray())
        return failed(QStringLiteral("The undo plan \"%1\" is damaged.").arg(planPath));
    // Compared as resolved paths, so a library reached through a link still matches its plan.
    if (realPath(plan.value(QStringLiteral("dbPath")).toString()) != realPath(db))
        return failed(QStringLiteral("The undo plan belongs to another library (%1).")
                          .arg(plan.value(QStringLiteral("dbPath")).toString()));

    QStringList warnings = resolved;
    // The applied Change List tells which entries the app expects back.
    QSet<QString> journalIDs;
    // The archive is only a cross-check: if it cannot be read, the undo goes on with a warning,
    // and the empty set turns off the check of each entry below. IDs are compared in lower case on
    // both sides.
    if (auto journal = JournalReader::read(journalPath)) {
        for (const JournalEntry &e : journal->entries)
            journalIDs.insert(e.idText().toLower());
    } else {
        warnings << journal.error();
    }

    // Declared before the session so that it is destroyed after it: the session first rolls back
    // and gives up its lock, and then the guard ends the process with 128 plus the signal, 143 for
    // SIGTERM.
    CancelGuard guard;
    // A fresh, verified backup before anything is put back, copied as an
    // apply's is: no other program can change the library meanwhile.
    SessionBackup sessionBackup(db, dataFolder);
    std::optional<WriteSession> session;
    if (!look) {
        // An earlier run that cannot be settled keeps the undo from writing.
        auto opened =
            WriteSession::open(db, sessionBackup.copier(), PendingPlan::settlerFor(db, dataFolder, &warnings));
        if (!opened)
            return failed(opened.error());
        session.emplace(std::move(*opened));
    }
    sqlite3 *handle = look ? look->db() : session->db();
    // A session has already begun its transaction when it opens; the dry run's copy needs its own.
    if (look)
        sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr);
    std::optional<QString> backupPath;
    // The copier ran on a thread beside the integrity check, and open() joined it before
    // returning, so there is a finished copy to confirm. This must stay ahead of the first row
    // change.
    if (session) {
        const std::expected<QString, QString> backup = sessionBackup.confirm(handle);
        if (!backup)
            return failed(WriteSession::cancelled() ? QStringLiteral("Stopped before anything was written.")
                                                    : backup.error());
        backupPath = *backup;
    }

    // Rows changed since the apply are left alone, with the entries that wrote them.
    QSet<QString> conflicting;
    // All digests are compared before the first row is restored, because restoring changes rows
    // and would make the undo's own work look like someone else's edit.
    for (const QJsonValue &v : plan.value(QStringLiteral("finalRows")).toArray()) {
        const QJsonObject row = v.toObject();
        const QString table = row.value(QStringLiteral("table")).toString();
        const QString id = row.value(QStringLiteral("id")).toString();
        auto now = RowImages::read(handle, table, id);
        if (!now)
            return failed(now.error());
        if (RowImages::digest(*now) != row.value(QStringLiteral("digest")).toString())
            conflicting.insert(RowImages::key(table, id));
    }

    const QString timestamp = RekordboxSchema::timestamp(QDateTime::currentDateTimeUtc());
    qint64 usn = WriteSession::localUsn(handle);
    const qint64 usnBefore = usn;
    QJsonArray skipped;
    int reverted = 0;
    int restoredRows = 0;
    const QJsonArray changes = plan.value(QStringLiteral("changes")).toArray();
    // Newest change first, and the rows within each change backwards too. If one change took a row
    // from A to B and a later one from B to C, their images are A and B: going backwards writes B,
    // then A, while going forwards would leave B.
    for (qsizetype i = changes.size() - 1; i >= 0; --i) {
        if (WriteSession::cancelled())
            return failed(QStringLiteral("Stopped before the undo was committed."));
        const QJsonObject change = changes[i].toObject();
        const QString entryID = change.value(QStringLiteral("id")).toString();
        const QJsonArray rows = change.value(QStringLiteral("rows")).toArray();
        bool conflict = false;
        // One conflicting row holds back the whole change, so an entry is never half undone: with
        // R1 untouched and R2 edited since, both stay as they are.
        for (const QJsonValue &r : rows)
            conflict = conflict
                       || conflicting.contains(RowImages::key(r.toObject().value(QStringLiteral("table")).toString(),
                                                              r.toObject().value(QStringLiteral("id")).toString()));
        if (conflict) {
            skipped.append(
                QJsonObject{{QStringLiteral("id"), entryID}, {QStringLiteral("reason"), QStringLiteral("conflict")}});
            continue;
        }
        if (!journalIDs.isEmpty() && !journalIDs.contains(entryID.toLower()))
            warnings << QStringLiteral("Entry %1 isn't in the applied Change List; it was undone anyway.").arg(entryID);
        for (qsizetype r = rows.size() - 1; r >= 0; --r) {
            const QJsonObject row = rows[r].toObject();
            const QString table = row.value(QStringLiteral("table")).toString();
            const QString id = row.value(QStringLiteral("id")).toString();
            const QJsonValue before = row.value(QStringLiteral("before"));
            // Leaving here drops the session, whose destructor rolls back, so the rows restored so
            // far are undone as well.
            if (auto restored = RowImages::restore(handle, table, id, before); !restored)
                return failed(restored.error());
            ++restoredRows;
            // A row without an image from before the apply gets no number, nor does a table
            // without the column.
            if (before.isObject() && RowImages::columns(handle, table).contains(QStringLiteral("rb_local_usn"))) {
                // A restored row is a change like any other: a new number and time, together.
                const bool dated = RowImages::columns(handle, table).contains(QStringLiteral("updated_at"));
                const QByteArray sql = "UPDATE \"" + table.toLatin1() + "\" SET rb_local_usn = ?"
                                       + (dated ? ", updated_at = ?" : "") + " WHERE ID = ?";
                Statement st(handle, sql.constData());
                const QByteArray key = id.toUtf8();
                const QByteArray when = timestamp.toUtf8();
                int n = 1;
                // Each row takes the next number: with the counter at 500, three such rows get
                // 501, 502 and 503, and 503 is stored below. The ID is bound as parameter 3 in a
                // dated table and as 2 otherwise, which n keeps track of.
                sqlite3_bind_int64(st.get(), n++, ++usn);
                if (dated)
                    sqlite3_bind_text(st.get(), n++, when.constData(), int(when.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(st.get(), n, key.constData(), int(key.size()), SQLITE_TRANSIENT);
                if (!st.ok() || st.step() != SQLITE_DONE)
                    return failed(QStringLiteral("%1 could not be restored.").arg(table));
            }
        }
        ++reverted;
    }
    // Stored in the same transaction as the rows, so the counter and the numbers given out are
    // committed together or not at all.
    if (usn != usnBefore) {
        if (auto stored = WriteSession::storeLocalUsn(handle, usn, timestamp); !stored)
            return failed(stored.error());
    }
    // A dry run's copy is never written back.
    if (look)
        WriteSession::stopForTests("dry-run-applied");
    if (session) {
        if (auto committed = session->commit(); !committed)
            return failed(committed.error());
    }

    int restoredFiles = 0;
    int untrashed = 0;
    // Files wait for the commit, so a refused commit leaves them untouched. From here on the rows
    // are back for good, and a file that cannot be restored only adds a warning.
    if (!dryRun) {
        const QString undoFolder = QFileInfo(planPath).absolutePath();
        for (const QJsonValue &v : plan.value(QStringLiteral("fileBackups")).toArray()) {
            const QJsonObject item = v.toObject();
            const QString path = item.value(QStringLiteral("path")).toString();
            const QString copy = item.value(QStringLiteral("backupPath")).toString();
            const QString backupFolder = plan.value(QStringLiteral("backupPath")).toString();
            if (!(inside(copy, undoFolder) || (!backupFolder.isEmpty() && inside(copy, backupFolder)))) {
                warnings << QStringLiteral("The copy of \"%1\" isn't where the apply left it; the file stays as it is.")
                                .arg(path);
                continue;
            }
            // Without a hash the apply stopped around its tag write: whatever the
            // file holds now, its copy is what it was.
            const QString after = item.value(QStringLiteral("sha256After")).toString();
            // The file already equals its copy, so there is nothing to put back, count or warn
            // about.
            if (after.isEmpty() && FileTagWriter::sha256(path) == FileTagWriter::sha256(copy))
                continue;
            // With a hash, the file is replaced only while it still holds what the apply wrote; a
            // later edit would otherwise be lost.
            if (!after.isEmpty() && FileTagWriter::sha256(path) != after) {
                warnings << QStringLiteral("\"%1\" changed after the apply; it stays as it is.").arg(path);
                continue;
            }
            if (auto restored = FileTagWriter::replaceWithCopy(copy, path); !restored) {
                warnings << restored.error();
                continue;
            }
            ++restoredFiles;
        }
        // Artwork copies the apply made for the library, and their folders.
        PendingPlan::removeCreatedArtwork(handle, plan, db);
        // Files moved to the Trash: only the removed tracks' own files go back.
        QHash<QString, QString> planned;
        for (const QJsonValue &v : plan.value(QStringLiteral("trashPlan")).toArray())
            planned.insert(v.toObject().value(QStringLiteral("trackID")).toString(),
                           v.toObject().value(QStringLiteral("path")).toString());
        for (const QJsonValue &v : plan.value(QStringLiteral("trashed")).toArray()) {
            const QJsonObject item = v.toObject();
            const QString original = item.value(QStringLiteral("original")).toString();
            const QString trackID = item.value(QStringLiteral("trackID")).toString();
            // The track and the path must both match the plan. contains() is asked as well because
            // value() gives an empty string for an unknown track, which would equal an entry
            // without an original path.
            if (!planned.contains(trackID) || planned.value(trackID) != original) {
                warnings << QStringLiteral("\"%1\" wasn't planned for the Trash by this apply; it stays in the Trash.")
                                .arg(original);
                continue;
            }
            if (auto restored = TrashRestore::restore(original, item.value(QStringLiteral("trash")).toString());
                !restored) {
                warnings << restored.error();
                continue;
            }
            ++untrashed;
        }
    }

    // A dry run reports the counter as it was, since the numbers it gave out exist only in the
    // copy; its two file counts stay 0.
    QJsonObject report{{QStringLiteral("ok"), true},
                       {QStringLiteral("reverted"), reverted},
                       {QStringLiteral("restoredRows"), restoredRows},
                       {QStringLiteral("restoredFiles"), restoredFiles},
                       {QStringLiteral("untrashed"), untrashed},
                       {QStringLiteral("skipped"), skipped},
                       {QStringLiteral("warnings"), QJsonArray::fromStringList(warnings)},
                       {QStringLiteral("localUsnAfter"), dryRun ? usnBefore : usn}};
    if (backupPath)
        report.insert(QStringLiteral("backupPath"), *backupPath);
    return finish(report);
}

} // namespace quarnel
