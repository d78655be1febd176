#include "Bridge.h"

#include "ApplyCommand.h"
#include "AtomicFileWriter.h"
#include "CipherVfs.h"
#include "FileTagWriter.h"
#include "LibraryDatabase.h"
#include "LibraryLocator.h"
#include "ProcessScanner.h"
#include "ResolveCommand.h"
#include "RealPath.h"
#include "SideFiles.h"
#include "SnapshotExporter.h"
#include "UndoCommand.h"

#include "model/JournalOp.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>

#include <sys/stat.h>

namespace quarnel {

namespace {

const QString kOk = QStringLiteral("ok");
const QString kError = QStringLiteral("error");

struct Usage {
    QString command;
    QStringList options; // value-taking options, all required
    QString text;
};

const QList<Usage> &usages()
{
    static const QList<Usage> list{
        {QStringLiteral("locate"), {}, QStringLiteral("usage: quarnel locate")},
        {QStringLiteral("snapshot"),
         {QStringLiteral("--db"), QStringLiteral("--out")},
         QStringLiteral("usage: quarnel snapshot --db <db> --out <path>")},
        {QStringLiteral("check"), {QStringLiteral("--db")}, QStringLiteral("usage: quarnel check --db <db>")},
    };
    return list;
}

QString allUsages()
{
    QStringList lines;
    for (const Usage &u : usages())
        lines << u.text.mid(QStringLiteral("usage: ").size());
    return QStringLiteral("usage: ") + lines.join(QStringLiteral(" | "));
}

Bridge::Result usageError(const QString &command, const QString &message)
{
    QJsonObject report{{kOk, false}, {kError, message}};
    if (command == QLatin1String("locate")) {
        // Every key a locate report requires, so the app can still read it.
        LibraryLocation empty;
        report = empty.toJson(false);
        report.remove(QStringLiteral("agentRunning"));
        report.insert(kError, message);
    }
    return {report, 2};
}

Bridge::Result finish(QJsonObject report)
{
    const bool ok = report.value(kOk).toBool();
    return {std::move(report), ok ? 0 : 1};
}

qint64 mtimeNanoseconds(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

QString readerVersion()
{
    return QStringLiteral("quarnel %1 (SQLite %2)")
        .arg(Bridge::bridgeVersion)
        .arg(QString::fromLatin1(sqlite3_libversion()));
}

QJsonArray supportedOps()
{
    QJsonArray ops;
    for (JournalOp op : allJournalOps)
        ops.append(rawValue(op));
    return ops;
}

// The working copy goes straight into the file that replaces the old one.
class FileSink final : public SnapshotSink
{
public:
    explicit FileSink(AtomicFileWriter &writer) : m_writer(writer) {}
    void append(std::string_view bytes) override { m_writer.append(bytes); }
    void overwrite(size_t offset, std::string_view bytes) override { m_writer.overwrite(offset, bytes); }

private:
    AtomicFileWriter &m_writer;
};

bool sameFile(const QString &a, const QString &b)
{
    struct stat x, y;
    if (::stat(QFile::encodeName(a).constData(), &x) != 0 || ::stat(QFile::encodeName(b).constData(), &y) != 0)
        return false;
    return x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

} // namespace

QString Bridge::generatedAt(const QString &dbPath, const QDateTime &now)
{
    qint64 latest = now.toMSecsSinceEpoch() * 1'000'000;
    latest = std::max(latest, mtimeNanoseconds(dbPath));
    // SQLite keeps the -wal beside the real file a link leads to.
    latest = std::max(latest, mtimeNanoseconds(realPath(dbPath) + QStringLiteral("-wal")));
    const qint64 seconds = latest / 1'000'000'000 + (latest % 1'000'000'000 > 0 ? 1 : 0);
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC).toString(Qt::ISODate);
}

Bridge::Result Bridge::run(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return usageError({}, allUsages());
    const QString command = arguments.first();
    // The writing commands take flags and parse their own options.
    if (command == QLatin1String("apply"))
        return ApplyCommand::run(arguments.mid(1));
    if (command == QLatin1String("undo"))
        return UndoCommand::run(arguments.mid(1));
    if (command == QLatin1String("resolve"))
        return ResolveCommand::run(arguments.mid(1));
    const Usage *usage = nullptr;
    for (const Usage &u : usages()) {
        if (u.command == command)
            usage = &u;
    }
    if (!usage)
        return usageError(command, QStringLiteral("%1 (unknown command \"%2\")").arg(allUsages(), command));

    // Options in any order; each takes the next argument verbatim.
    QHash<QString, QString> values;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &option = arguments[i];
        if (!usage->options.contains(option))
            return usageError(command, QStringLiteral("%1 (unexpected argument \"%2\")").arg(usage->text, option));
        if (values.contains(option))
            return usageError(command, QStringLiteral("%1 (%2 given twice)").arg(usage->text, option));
        if (i + 1 >= arguments.size())
            return usageError(command, QStringLiteral("%1 (%2 needs a value)").arg(usage->text, option));
        values.insert(option, arguments[++i]);
    }
    for (const QString &option : usage->options) {
        if (!values.contains(option))
            return usageError(command, QStringLiteral("%1 (%2 is missing)").arg(usage->text, option));
        if (values.value(option).isEmpty())
            return usageError(command, QStringLiteral("%1 (%2 is empty)").arg(usage->text, option));
    }

    if (command == QLatin1String("locate"))
        return locate();
    if (command == QLatin1String("snapshot"))
        return snapshot(values.value(QStringLiteral("--db")), values.value(QStringLiteral("--out")));
    return check(values.value(QStringLiteral("--db")));
}

Bridge::Result Bridge::locate()
{
    return finish(LibraryLocator::locate(QDir::homePath()).toJson(true));
}

Bridge::Result Bridge::snapshot(const QString &db, const QString &out)
{
    const auto failed = [](const QString &message) { return finish({{kOk, false}, {kError, message}}); };
    if (sameFile(db, out) || sameFile(realPath(db) + QStringLiteral("-wal"), out))
        return failed(QStringLiteral("The working copy cannot be written over the database \"%1\".").arg(db));

    for (int attempt = 1;; ++attempt) {
        auto library = LibraryDatabase::openReadOnly(db);
        if (!library)
            return failed(library.error().text);
        auto writer = AtomicFileWriter::create(out);
        if (!writer)
            return failed(writer.error());
        FileSink sink(*writer);
        // Stamped after the export: the app refreshes when the database is newer.
        auto exported = SnapshotExporter(*library, db).write(sink, [&db] {
            return generatedAt(db, QDateTime::currentDateTimeUtc());
        });
        const QString damage = library->encrypted() ? CipherVfs::damage(db) : QString();
        // The library renamed over the file read meanwhile (a commit of ours
        // makes the old one unreadable): the new one is read instead.
        if ((!exported || !damage.isEmpty()) && attempt < LibraryDatabase::kAttempts && library->replacedSinceOpened())
            continue;
        // A damaged page of an encrypted library fails the export, whichever
        // read met it, and is named rather than shown as an I/O error.
        if (!damage.isEmpty())
            return failed(damage);
        // Our own write held the library: asked again, it answers.
        if (!exported && library->metOurWriter())
            return failed(QStringLiteral("bridge_busy"));
        if (!exported)
            return failed(exported.error());
        if (auto written = writer->commit(); !written)
            return failed(written.error());
        return finish(
            {{kOk, true}, {QStringLiteral("out"), out}, {QStringLiteral("trackCount"), exported->trackCount}});
    }
}

Bridge::Result Bridge::check(const QString &db)
{
    QJsonObject report{
        {QStringLiteral("bridgeVersion"), bridgeVersion},
        {QStringLiteral("pyrekordboxVersion"), readerVersion()},
        {QStringLiteral("supportedOps"), supportedOps()},
        // Tags really go into the audio files.
        {QStringLiteral("mutagenVersion"), FileTagWriter::version()},
        {QStringLiteral("rekordboxRunning"), ProcessScanner::isRunning(QStringLiteral("rekordbox"))},
    };
    auto library = LibraryDatabase::openReadOnly(db);
    if (!library) {
        report.insert(kOk, false);
        report.insert(kError,
                      library.error().kind == OpenError::Kind::busy ? QStringLiteral("db_busy") : library.error().text);
        return finish(report);
    }
    const QString version = library->dbVersion();
    const qint64 usn = library->localUsn();
    const qint64 tracks = library->trackCount();
    // Damage met on the way is reported rather than a count it cut short.
    if (const auto &failed = library->failedRead()) {
        report.insert(kOk, false);
        report.insert(kError, *failed);
        return finish(report);
    }
    report.insert(kOk, true);
    report.insert(QStringLiteral("dbVersion"), version);
    report.insert(QStringLiteral("localUsn"), usn);
    report.insert(QStringLiteral("trackCount"), tracks);
    return finish(report);
}

} // namespace quarnel
