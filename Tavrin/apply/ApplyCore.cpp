#include "ApplyCore.h"

#include "FreedesktopTrash.h"
#include "PlatformTerms.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace ApplyCore {

bool moveToTrash(const QString &path, QString *trashPath, QString *error)
{
    const auto moved = FreedesktopTrash::moveToTrash(path);
    if (!moved) {
        if (error)
            *error = moved.error();
        return false;
    }
    if (trashPath)
        *trashPath = *moved;
    return true;
}

TrashResult trashRemovedFiles(const QList<TrashPlanItem> &plan, const QHash<QString, QString> &removedTrackLocations,
                              const TrashMover &mover)
{
    TrashResult result;
    for (const TrashPlanItem &item : plan) {
        const auto location = removedTrackLocations.constFind(item.trackID);
        if (location == removedTrackLocations.constEnd() || *location != item.path) {
            result.warnings << QStringLiteral("Not the audio file of a track removed in this apply, not moved to "
                                              "Trash: ")
                                   + item.path;
            continue;
        }
        struct stat status {};
        if (::lstat(QFile::encodeName(item.path).constData(), &status) != 0) {
            result.warnings << QStringLiteral("File not found, not moved to Trash: ") + item.path;
            continue;
        }
        if (!S_ISREG(status.st_mode)) {
            result.warnings << QStringLiteral("Not a plain audio file, not moved to Trash: ") + item.path;
            continue;
        }
        QString trash;
        QString error;
        if (!mover(item.path, &trash, &error)) {
            result.warnings << QStringLiteral("Couldn't move file to Trash: ") + item.path + QStringLiteral(". ")
                                   + error;
            continue;
        }
        if (trash.isEmpty()) {
            // Only our own words are localized: the path is the user's and stays as it is.
            result.warnings << QStringLiteral("Trash location unknown: ") + item.path
                                   + PlatformTerms::localized(QStringLiteral(". Restore it in Finder."));
        }
        result.trashed << TrashedFile{item.trackID, item.path, trash};
    }
    return result;
}

namespace {

std::expected<QJsonObject, QString> planObject(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return std::unexpected(parseError.errorString());
    if (!document.isObject())
        return std::unexpected(QStringLiteral("The undo plan isn't in the correct format."));
    return document.object();
}

} // namespace

std::expected<QByteArray, QString> undoManifest(const QByteArray &plan, const QList<TrashedFile> &trashed,
                                                const QString &appliedJournal, qint64 removed, qint64 artworkWritten,
                                                qint64 tagsWritten, const QDateTime &now)
{
    auto parsed = planObject(plan);
    if (!parsed)
        return std::unexpected(parsed.error());
    QJsonObject manifest = *parsed;
    QJsonArray files;
    for (const TrashedFile &file : trashed) {
        files.append(QJsonObject{
            {QStringLiteral("trackID"), file.trackID},
            {QStringLiteral("original"), file.original},
            {QStringLiteral("trash"), file.trash},
        });
    }
    manifest.insert(QStringLiteral("trashed"), files);
    manifest.insert(QStringLiteral("appliedJournal"), appliedJournal);
    const QJsonValue createdAt = manifest.value(QStringLiteral("createdAt"));
    if (!createdAt.isString() || createdAt.toString().isEmpty()) {
        const QDateTime utc = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), Qt::UTC);
        manifest.insert(QStringLiteral("createdAt"), utc.toString(Qt::ISODate));
    }
    manifest.insert(QStringLiteral("macSummary"), QJsonObject{
                                                      {QStringLiteral("removed"), removed},
                                                      {QStringLiteral("artworkWritten"), artworkWritten},
                                                      {QStringLiteral("tagsWritten"), tagsWritten},
                                                  });
    // Objects keep their keys sorted, at every level.
    return QJsonDocument(manifest).toJson(QJsonDocument::Indented);
}

std::expected<QByteArray, QString> withFileCounts(const QByteArray &manifest, qint64 tagsWritten, qint64 filesWritten)
{
    auto parsed = planObject(manifest);
    if (!parsed)
        return std::unexpected(parsed.error());
    QJsonObject object = *parsed;
    QJsonObject summary = object.value(QStringLiteral("macSummary")).toObject();
    summary.insert(QStringLiteral("tagsWritten"), tagsWritten);
    summary.insert(QStringLiteral("filesWritten"), filesWritten);
    object.insert(QStringLiteral("macSummary"), summary);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

namespace {

QByteArray sha256Hex(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result().toHex();
}

// Tags sit at a file's start, so a written file usually differs in the first block read.
bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    constexpr qint64 block = 1 << 20;
    while (true) {
        const QByteArray x = first.read(block);
        const QByteArray y = second.read(block);
        if (x != y)
            return false;
        if (x.isEmpty())
            return !first.error() && !second.error();
    }
}

bool isPlainFile(const QString &path)
{
    struct stat status {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

QList<qsizetype> unwrittenFileBackups(const QJsonArray &fileBackups)
{
    QList<qsizetype> unwritten;
    for (qsizetype i = 0; i < fileBackups.size(); ++i) {
        const QJsonObject item = fileBackups.at(i).toObject();
        const QString path = item.value(QStringLiteral("path")).toString();
        const QString copy = item.value(QStringLiteral("backupPath")).toString();
        const QByteArray after = item.value(QStringLiteral("sha256After")).toString().toLatin1().toLower();
        if (!isPlainFile(path)) {
            unwritten << i;
            continue;
        }
        if (!after.isEmpty() && sha256Hex(path) == after)
            continue;
        const bool hasCopy = isPlainFile(copy);
        if ((hasCopy && sameBytes(path, copy)) || (!hasCopy && after.isEmpty()))
            unwritten << i;
    }
    return unwritten;
}

QString undoFolderName(const QDateTime &moment)
{
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(moment.toSecsSinceEpoch(), Qt::UTC);
    return utc.toString(Qt::ISODate).replace(QLatin1Char(':'), QLatin1Char('-'));
}

void removeDirectoryIfEmpty(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (!entries.isEmpty())
        return;
    (void)QDir().rmdir(folder);
}

bool removeUndoFolder(const QString &undoRoot, const QString &manifestPath, const QString &keepManifestPath)
{
    const QString root = QFileInfo(undoRoot).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(QFileInfo(manifestPath).absolutePath());
    const QFileInfo folderInfo(folder);
    const QString name = folderInfo.fileName();
    if (name.isEmpty() || name == QLatin1StringView(".") || name == QLatin1StringView(".."))
        return false;
    if (folderInfo.isSymLink() || !folderInfo.isDir())
        return false;
    if (QFileInfo(folderInfo.absolutePath()).canonicalFilePath() != root)
        return false;
    const QString target = folderInfo.canonicalFilePath();
    if (target.isEmpty() || target == root)
        return false;
    const QString keep = QFileInfo(QDir::cleanPath(QFileInfo(keepManifestPath).absolutePath())).canonicalFilePath();
    if (!keep.isEmpty() && keep == target)
        return false;
    // Removes links inside as links; never descends through one.
    return QDir(target).removeRecursively();
}

void removeItemIfPresent(const std::optional<QString> &path)
{
    if (path)
        (void)QFile::remove(*path);
}

} // namespace ApplyCore
