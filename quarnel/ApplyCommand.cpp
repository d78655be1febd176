#include "ApplyCommand.h"

#include "AtomicFileWriter.h"
#include "BackupWriter.h"
#include "ChangeApplier.h"
#include "DryRunLook.h"
#include "FileTagWriter.h"
#include "JournalReader.h"
#include "LibraryDatabase.h"
#include "PendingPlan.h"
#include "RealPath.h"
#include "RekordboxSchema.h"
#include "RowImages.h"
#include "WriteSession.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>

#include <optional>

#include <sys/stat.h>

namespace quarnel {

namespace {

const QString kUsage = QStringLiteral(
    "usage: quarnel apply --db <db> --journal <file> [--dry-run] [--write-file-tags] [--undo-dir <dir>]");

struct Options {
    QString db, journal, undoDir;
    bool dryRun = false;
    bool writeFileTags = false;
};

std::expected<Options, QString> parse(const QStringList &args)
{
    Options o;
    QStringList seen;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (seen.contains(a))
            return std::unexpected(QStringLiteral("%1 (%2 given twice)").arg(kUsage, a));
        seen << a;
        if (a == QLatin1String("--dry-run")) {
            o.dryRun = true;
        } else if (a == QLatin1String("--write-file-tags")) {
            o.writeFileTags = true;
        } else if (a == QLatin1String("--db") || a == QLatin1String("--journal") || a == QLatin1String("--undo-dir")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return std::unexpected(QStringLiteral("%1 (%2 needs a value)").arg(kUsage, a));
            QString &target = a == QLatin1String("--db")        ? o.db
                              : a == QLatin1String("--journal") ? o.journal
                                                                : o.undoDir;
            target = args[++i];
        } else {
            return std::unexpected(QStringLiteral("%1 (unexpected argument \"%2\")").arg(kUsage, a));
        }
    }
    if (o.db.isEmpty())
        return std::unexpected(QStringLiteral("%1 (--db is missing)").arg(kUsage));
    if (o.journal.isEmpty())
        return std::unexpected(QStringLiteral("%1 (--journal is missing)").arg(kUsage));
    return o;
}

Bridge::Result finish(QJsonObject report)
{
    const bool ok = report.value(QStringLiteral("ok")).toBool();
    return {std::move(report), ok ? 0 : 1};
}

// The report's warnings: each sentence, and beside it under "warningCodes"
// (same order, same length) the code the application counts it under.
struct Warnings {
    QStringList texts;
    QStringList codes;

    void add(const QString &code, const QString &text)
    {
        codes << code;
        texts << text;
    }
    void putInto(QJsonObject &report) const
    {
        report.insert(QStringLiteral("warnings"), QJsonArray::fromStringList(texts));
        report.insert(QStringLiteral("warningCodes"), QJsonArray::fromStringList(codes));
    }
};

Warnings journalWarnings(const JournalReader::Result &journal)
{
    Warnings w;
    for (const QString &text : journal.warnings)
        w.add(QStringLiteral("other"), text);
    return w;
}

Bridge::Result failed(const QString &error, const Warnings &warnings = {})
{
    QJsonObject report{{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
    if (!warnings.texts.isEmpty())
        warnings.putInto(report);
    return finish(report);
}

void fillResults(QJsonObject &report, const ChangeApplier &applier, bool dryRun)
{
    QJsonArray skipped;
    for (const auto &s : applier.skipped())
        skipped.append(QJsonObject{{QStringLiteral("id"), s.id}, {QStringLiteral("reason"), s.reason}});
    report.insert(QStringLiteral("dryRun"), dryRun);
    report.insert(QStringLiteral("applied"), applier.appliedIDs().size());
    report.insert(QStringLiteral("appliedIDs"), QJsonArray::fromStringList(applier.appliedIDs()));
    report.insert(QStringLiteral("skipped"), skipped);
    report.insert(QStringLiteral("tagDeletes"), applier.tagDeletes());
    report.insert(QStringLiteral("affectedTracks"), applier.affectedTracks());
}

// A file the apply wrote into, with the copy made first.
struct FileWrite {
    QString trackID, path, backupPath, kind, sha256After;
};

void discardCopies(const QList<FileWrite> &copies)
{
    for (const FileWrite &w : copies)
        QFile::remove(w.backupPath);
}

// A file not yet written has no "sha256After": an undo puts it back from its
// copy only when it differs from it.
QJsonArray fileBackupsOf(const QList<FileWrite> &files)
{
    QJsonArray items;
    for (const FileWrite &w : files) {
        QJsonObject item{{QStringLiteral("trackID"), w.trackID},
                         {QStringLiteral("path"), w.path},
                         {QStringLiteral("backupPath"), w.backupPath},
                         {QStringLiteral("kind"), w.kind}};
        if (!w.sha256After.isEmpty())
            item.insert(QStringLiteral("sha256After"), w.sha256After);
        items.append(item);
    }
    return items;
}

Bridge::Result dryRun(const Options &o, const JournalReader::Result &journal)
{
    // What the real apply would refuse before its backup is refused here too,
    // with the same sentence and in the same order, so the user learns it
    // before confirming the apply; what it would warn of, it warns of too.
    auto look = DryRunLook::take(o.db);
    if (!look)
        return failed(look.error(), journalWarnings(journal));
    Warnings warnings = journalWarnings(journal);
    for (const QString &note : look->judged().notes)
        warnings.add(QStringLiteral("other"), note);
    sqlite3 *copy = look->db();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ChangeApplier applier(copy, o.db, WriteSession::dataFolder(), true, WriteSession::localUsn(copy),
                          RekordboxSchema::timestamp(now));
    sqlite3_exec(copy, "BEGIN", nullptr, nullptr, nullptr);
    for (const JournalEntry &e : journal.entries) {
        if (auto r = applier.apply(e); !r)
            return failed(r.error(), warnings);
    }
    WriteSession::stopForTests("dry-run-applied");
    QJsonObject report{{QStringLiteral("ok"), true}};
    fillResults(report, applier, true);
    warnings.putInto(report);
    return finish(report);
}

Bridge::Result realRun(const Options &o, const JournalReader::Result &journal)
{
    Warnings warnings = journalWarnings(journal);
    const QString dataFolder = WriteSession::dataFolder();
    if (!o.undoDir.isEmpty()
        && realPath(QFileInfo(QFileInfo(o.undoDir).absolutePath()).absolutePath()) != realPath(dataFolder))
        warnings.add(QStringLiteral("other"),
                     QStringLiteral("The undo folder is not inside the data folder %1.").arg(dataFolder));

    CancelGuard guard;
    SessionBackup sessionBackup(o.db, dataFolder);
    // An earlier run of this library that cannot be settled keeps this one
    // from writing: two plans would claim one commit.
    QStringList settled;
    auto session =
        WriteSession::open(o.db, sessionBackup.copier(), PendingPlan::settlerFor(o.db, dataFolder, &settled));
    for (const QString &note : settled)
        warnings.add(QStringLiteral("other"), note);
    if (!session)
        return failed(session.error(), warnings);
    sqlite3 *db = session->db();
    const QDateTime now = QDateTime::currentDateTime();
    const std::expected<QString, QString> backup = sessionBackup.confirm(db);
    if (!backup)
        return failed(WriteSession::cancelled() ? QStringLiteral("Stopped before anything was written.")
                                                : backup.error(),
                      warnings);
    PendingPlan::faultPoint("backup");
    const qint64 usnBefore = WriteSession::localUsn(db);
    const QString timestamp = RekordboxSchema::timestamp(now.toUTC());
    ChangeApplier applier(db, o.db, dataFolder, false, usnBefore, timestamp);
    const QString planFolder = o.undoDir.isEmpty() ? *backup : o.undoDir;
    QList<FileWrite> copies;
    const auto stop = [&](const QString &error) {
        session->rollback();
        discardCopies(copies);
        for (const QString &f : applier.createdFiles())
            QFile::remove(f);
        const QStringList &folders = applier.createdFolders();
        for (auto it = folders.crbegin(); it != folders.crend(); ++it)
            QDir().rmdir(*it);
        QFile::remove(planFolder + u'/' + QLatin1String(PendingPlan::fileName));
        QJsonObject report{
            {QStringLiteral("ok"), false}, {QStringLiteral("error"), error}, {QStringLiteral("backupPath"), *backup}};
        if (!warnings.texts.isEmpty())
            warnings.putInto(report);
        return finish(report);
    };
    for (const JournalEntry &e : journal.entries) {
        if (WriteSession::cancelled())
            return stop(QStringLiteral("Stopped before the changes were committed."));
        if (auto r = applier.apply(e); !r)
            return stop(r.error());
    }
    PendingPlan::faultPoint("entries");

    // What every changed row looks like now: an undo leaves alone rows changed since.
    QJsonArray finalRows;
    RowImages::Reader images(db);
    for (const auto &[table, id] : applier.touchedRows()) {
        auto image = images.read(table, id);
        if (!image)
            return stop(image.error());
        finalRows.append(QJsonObject{{QStringLiteral("table"), table},
                                     {QStringLiteral("id"), id},
                                     {QStringLiteral("digest"), RowImages::digest(*image)}});
    }
    const qint64 usnAfter = applier.usn() > usnBefore ? applier.usn() : usnBefore;
    if (applier.usn() > usnBefore) {
        if (auto stored = WriteSession::storeLocalUsn(db, usnAfter, timestamp); !stored)
            return stop(stored.error());
    }
    QJsonObject remap;
    for (auto it = applier.idRemap().begin(); it != applier.idRemap().end(); ++it)
        remap.insert(it.key(), it.value());

    // The audio files whose tags change, each with the copy it gets.
    if (o.writeFileTags) {
        int n = 0;
        for (auto it = applier.fileTags().begin(); it != applier.fileTags().end(); ++it) {
            const FileTagChange &change = it.value();
            struct stat info;
            if (::lstat(QFile::encodeName(change.path).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
                warnings.add(
                    QStringLiteral("tags_file_missing"),
                    QStringLiteral("The tags of \"%1\" weren't written: the file is missing.").arg(change.path));
                continue;
            }
            const QString copy =
                planFolder + QStringLiteral("/files/%1-%2").arg(++n).arg(QFileInfo(change.path).fileName());
            copies.append({it.key(), change.path, copy, QStringLiteral("tags"), {}});
        }
    }

    // The plan is on disk before anything outside the transaction is made, under
    // its pending name: a kill from here on leaves what the next run needs to
    // finish the apply or put everything back.
    QJsonObject plan{
        {QStringLiteral("planVersion"), 1},
        {QStringLiteral("createdAt"), JournalEntry::timestamp(now)},
        // Where the library really is, so a run from any folder finds it.
        {QStringLiteral("dbPath"), realPath(o.db)},
        {QStringLiteral("backupPath"), *backup},
        {QStringLiteral("appliedIDs"), QJsonArray::fromStringList(applier.appliedIDs())},
        {QStringLiteral("localUsnBefore"), usnBefore},
        {QStringLiteral("localUsnAfter"), usnAfter},
        {QStringLiteral("tombstoned"), applier.tombstoned()},
        {QStringLiteral("fileBackups"), fileBackupsOf(copies)},
        {QStringLiteral("createdFiles"), QJsonArray::fromStringList(applier.createdFiles())},
        {QStringLiteral("createdFolders"), QJsonArray::fromStringList(applier.createdFolders())},
        {QStringLiteral("shareFolder"), applier.shareFolder()},
        {QStringLiteral("trashPlan"), applier.trashPlan()},
        {QStringLiteral("idRemap"), remap},
        {QStringLiteral("changes"), applier.changes()},
        {QStringLiteral("finalRows"), finalRows},
    };
    // An encrypted library's commit is the rename of its replacement: which
    // file the library is tells whether it happened.
    if (const auto read = session->libraryFile(), replacement = session->replacementFile(); read && replacement)
        plan.insert(QStringLiteral("libraryFiles"), QJsonObject{{QStringLiteral("before"), read->toJson()},
                                                                {QStringLiteral("after"), replacement->toJson()}});
    const auto writePending = [&]() -> std::optional<QString> {
        if (auto pending = PendingPlan::write(planFolder, plan); !pending)
            return QStringLiteral("The undo plan couldn't be written, so nothing was applied: %1").arg(pending.error());
        return std::nullopt;
    };
    if (auto error = writePending())
        return stop(*error);
    PendingPlan::faultPoint("planned");

    // Copies of the audio files; the files themselves are only written once
    // the commit happened.
    if (!copies.isEmpty()) {
        QDir().mkpath(planFolder + QStringLiteral("/files"));
        QList<FileWrite> made;
        int n = 0;
        for (const FileWrite &w : copies) {
            if (WriteSession::cancelled())
                return stop(QStringLiteral("Stopped before the changes were committed."));
            QFile::remove(w.backupPath); // a leftover of a run in the same second
            if (auto copied = FileTagWriter::copyNew(w.path, w.backupPath); !copied) {
                warnings.add(QStringLiteral("tags_backup_failed"),
                             QStringLiteral("The tags of \"%1\" weren't written: %2").arg(w.path, copied.error()));
                continue;
            }
            made.append(w);
            PendingPlan::faultPoint("copy", ++n);
        }
        if (made.size() != copies.size()) {
            copies = made;
            plan.insert(QStringLiteral("fileBackups"), fileBackupsOf(copies));
            if (auto error = writePending())
                return stop(*error);
        }
    }
    PendingPlan::faultPoint("pending");
    WriteSession::stopForTests("pending");
    if (WriteSession::cancelled())
        return stop(QStringLiteral("Stopped before the changes were committed."));
    if (auto committed = session->commit(); !committed)
        return stop(committed.error());
    PendingPlan::faultPoint("commit");
    std::optional<QString> planPath;
    QString unsynced;
    if (auto finalised = PendingPlan::finalise(planFolder, &unsynced))
        planPath = *finalised;
    else
        warnings.add(QStringLiteral("undo_unavailable"),
                     QStringLiteral("The undo plan couldn't be written: %1").arg(finalised.error()));
    if (!unsynced.isEmpty())
        warnings.add(QStringLiteral("other"), unsynced);
    PendingPlan::faultPoint("final");

    // File tags, now that the plan names every copy.
    QList<FileWrite> writes;
    int n = 0;
    int notWritten = 0;
    for (FileWrite &w : copies) {
        if (WriteSession::cancelled() || !planPath) {
            ++notWritten;
            QFile::remove(w.backupPath);
            continue;
        }
        if (auto written = FileTagWriter::write(applier.fileTags().value(w.trackID)); !written) {
            (void)FileTagWriter::replaceWithCopy(w.backupPath, w.path);
            QFile::remove(w.backupPath);
            warnings.add(written.error().code, written.error().message);
            continue;
        }
        w.sha256After = FileTagWriter::sha256(w.path);
        writes.append(w);
        PendingPlan::faultPoint("tag", ++n);
    }
    if (notWritten > 0)
        warnings.add(QStringLiteral("tags_write_failed"),
                     (planPath ? QStringLiteral("The tags of %1 files weren't written: the apply was stopped.")
                               : QStringLiteral("The tags of %1 files weren't written: no undo plan names them."))
                         .arg(notWritten));
    QDir().rmdir(planFolder + QStringLiteral("/files"));
    // The plan now names only the files really written, each as it is now.
    if (planPath && !copies.isEmpty()) {
        plan.insert(QStringLiteral("fileBackups"), fileBackupsOf(writes));
        const QByteArray text = QJsonDocument(plan).toJson(QJsonDocument::Indented);
        if (auto written =
                AtomicFileWriter::write(*planPath, {std::string_view(text.constData(), size_t(text.size()))});
            !written)
            warnings.add(
                QStringLiteral("other"),
                QStringLiteral("The undo plan couldn't be updated after the tag writes: %1").arg(written.error()));
        PendingPlan::faultPoint("plan");
    }

    QJsonArray fileWrites;
    for (const FileWrite &w : writes)
        fileWrites.append(QJsonObject{{QStringLiteral("trackID"), w.trackID},
                                      {QStringLiteral("path"), w.path},
                                      {QStringLiteral("backupPath"), w.backupPath},
                                      {QStringLiteral("kind"), w.kind}});
    QJsonObject report{{QStringLiteral("ok"), true}};
    fillResults(report, applier, false);
    report.insert(QStringLiteral("backupPath"), *backup);
    report.insert(QStringLiteral("localUsnAfter"), usnAfter);
    report.insert(QStringLiteral("trashPlan"), applier.trashPlan());
    report.insert(QStringLiteral("fileWrites"), fileWrites);
    report.insert(QStringLiteral("idRemap"), remap);
    if (planPath && !o.undoDir.isEmpty())
        report.insert(QStringLiteral("undoPlan"), *planPath);
    warnings.putInto(report);
    return finish(report);
}

} // namespace

Bridge::Result ApplyCommand::run(const QStringList &arguments)
{
    auto options = parse(arguments);
    if (!options)
        return {{{QStringLiteral("ok"), false}, {QStringLiteral("error"), options.error()}}, 2};
    auto journal = JournalReader::read(options->journal);
    if (!journal)
        return failed(journal.error());
    if (options->dryRun)
        return dryRun(*options, *journal);
    return realRun(*options, *journal);
}

} // namespace quarnel
