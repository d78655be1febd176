/*
 * Turns directory listings and modification times into dates and counts. ApplyTrail::scan() asks
 * newestBackupDate() for the backups, then walks the data folder once and hands the newest journal
 * to entryCount(). databaseModifiedAt() stands apart and shares just the date helper. A failed
 * step gives an empty optional instead of an error, and nothing is remembered between calls.
 */
#include "ApplyTrail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>

namespace {
std::optional<QDateTime> modified(const QFileInfo &info)
{
    const QDateTime date = info.lastModified();
    if (!date.isValid())
        return std::nullopt;
    return date;
}
} // namespace

std::optional<QDateTime> ApplyTrail::newestBackupDate(const QString &folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return std::nullopt;
    std::optional<QDateTime> newest;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        if (!entry.isDir())
            continue;
        // The name holds wall-clock time without a zone, so "2024-03-05T14-30-00" becomes 14:30 in
        // the system zone. A name with anything extra, such as a "-copy" suffix, does not parse
        // and falls back to the folder's modification time.
        QDateTime date = QDateTime::fromString(entry.fileName(), QStringLiteral("yyyy-MM-dd'T'HH-mm-ss"));
        if (date.isValid())
            date.setTimeZone(QTimeZone::systemTimeZone());
        else if (const auto m = modified(entry))
            date = *m;
        else
            continue;
        if (!newest || date > *newest)
            newest = date;
    }
    return newest;
}

std::optional<qint64> ApplyTrail::entryCount(const QString &filePath)
{
    const QFileInfo info(filePath);
    // Checked before reading, because readAll() below loads the whole file into memory. A file of
    // exactly the limit is still counted.
    if (!info.exists() || info.size() > maxCountedBytes)
        return std::nullopt;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    // "a\nb" has one newline and counts as 2 lines, "a\nb\n" also as 2, and an empty file as 0.
    qint64 lines = data.count('\n');
    if (!data.isEmpty() && !data.endsWith('\n'))
        ++lines;
    return lines;
}

ApplyTrail ApplyTrail::scan(const QString &dataFolder, const QString &backupsFolder, const QDateTime &now)
{
    ApplyTrail trail;
    trail.newestBackup = newestBackupDate(backupsFolder);
    const QDir dir(dataFolder);
    if (dataFolder.isEmpty() || !dir.exists())
        return trail;
    // 2592000 seconds are 30 days of 86400. A journal dated exactly at the cutoff still counts.
    const QDateTime cutoff = now.addSecs(-2592000);
    std::optional<std::pair<QDateTime, QString>> newest;
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        const QString name = entry.fileName();
        if (!name.startsWith(QLatin1String("applied-")) || !name.endsWith(QLatin1String(".jsonl")))
            continue;
        const auto date = modified(entry);
        if (!date)
            continue;
        if (*date >= cutoff)
            ++trail.appliedJournalsLast30Days;
        // The strict comparison keeps the earlier name when two journals share a date, since the
        // listing is sorted by name.
        if (!newest || *date > newest->first)
            newest = {*date, entry.filePath()};
    }
    if (newest) {
        trail.newestAppliedJournal = newest->first;
        trail.newestAppliedEntries = entryCount(newest->second);
    }
    return trail;
}

std::optional<QDateTime> databaseModifiedAt(const QString &path)
{
    if (path.isEmpty())
        return std::nullopt;
    std::optional<QDateTime> latest;
    // With write-ahead logging a commit can sit in the "-wal" file while the main file stays
    // untouched, so the main file's date alone could be too old.
    for (const QString &candidate : {path, path + QStringLiteral("-wal")}) {
        const QFileInfo info(candidate);
        if (!info.exists())
            continue;
        if (const auto date = modified(info); date && (!latest || *date > *latest))
            latest = date;
    }
    return latest;
}
