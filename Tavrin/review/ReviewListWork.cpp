#include "ReviewListWork.h"

#include "ReviewCopy.h"

#include <QColor>
#include <QFile>
#include <QStringBuilder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <sys/stat.h>

namespace {

QString colorText(const SrgbColor &color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue)).name();
}

ReviewListItem rowItem(ReviewListItem::Kind kind, const QString &cardKey, const QString &trackID,
                       const ReviewEntryRowModel &row)
{
    ReviewListItem item;
    item.kind = kind;
    item.entryID = row.entry.idText();
    item.key = cardKey % u'|' % item.entryID;
    item.cardKey = cardKey;
    item.trackID = trackID;
    item.text = row.description;
    item.iconName = row.iconName;
    item.tint = tintName(row.iconTint);
    item.swatch = row.swatch ? colorText(*row.swatch) : QString();
    item.timeText = row.timeText.value_or(QString());
    item.touchesFile = row.touchesFile;
    return item;
}

void markEnds(QList<ReviewListItem> &items, qsizetype firstRow)
{
    if (firstRow < items.size()) {
        items[firstRow].firstInCard = true;
        items.last().lastInCard = true;
    }
}

} // namespace

void ReviewListItem::computeHashes()
{
    keyHash = qHash(key, 0x9e3779b9u);
    // The card, the entry and the track follow from the key.
    contentHash = qHashMulti(keyHash, int(kind), title, artist, text, iconName, tint, swatch, timeText, touchesFile,
                             count, reason, path, hasLocalFile, otherChanges, artworkPath, hasTrack, firstInCard,
                             lastInCard);
}

namespace ReviewListWork {

namespace {

bool fileExists(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

bool hasOwnPath(const Track &track)
{
    const bool streaming = track.fileType && (*track.fileType == 19 || *track.fileType == 20);
    return !streaming && track.location.startsWith(u'/');
}

} // namespace

QHash<QString, PendingTrack> pendingTracks(const ReviewBuildInputs &inputs)
{
    QHash<QString, PendingTrack> tracks;
    tracks.reserve(inputs.entries.size());
    for (const JournalEntry &entry : inputs.entries) {
        if (entry.trackID.isEmpty() || tracks.contains(entry.trackID))
            continue;
        tracks.insert(entry.trackID, PendingTrack{inputs.tracksByID.value(entry.trackID, nullptr), std::nullopt});
    }
    return tracks;
}

void recheckLocalFiles(QHash<QString, PendingTrack> &tracks)
{
    std::vector<PendingTrack *> toCheck;
    toCheck.reserve(size_t(tracks.size()));
    for (PendingTrack &pending : tracks)
        if (pending.track && hasOwnPath(*pending.track))
            toCheck.push_back(&pending);
    // One system call per file, most of the build's time: they run side by
    // side (the waiting thread takes its share, so a busy pool cannot stall it).
    QtConcurrent::blockingMap(toCheck, [](PendingTrack *pending) {
        pending->hasLocalFile = fileExists(pending->track->location);
    });
}

QString playlistName(const Snapshot *snapshot, const QString &playlistID)
{
    if (snapshot)
        for (const RBPlaylist &playlist : snapshot->playlists)
            if (playlist.id == playlistID)
                return playlist.name;
    return QStringLiteral("#") + playlistID;
}

ReviewBuildResult build(const ReviewBuildInputs &inputs)
{
    ReviewBuildResult result;
    const Snapshot *snapshot = inputs.snapshot.get();
    // The library's tracks are read where they are, never copied; the summary
    // reads their own file flags, as the model's does, the list the flags
    // checked again on disk.
    QHash<QString, PendingTrack> tracks = pendingTracks(inputs);
    result.summary = PendingSummary::of(
        inputs.entries,
        [&tracks](const QString &id) {
            const auto it = tracks.constFind(id);
            return it != tracks.constEnd() && it->track && it->track->isLocalFileAvailable();
        },
        inputs.writeFileTags);
    recheckLocalFiles(tracks);
    result.entryCount = inputs.entries.size();
    result.trackCount = tracks.size();

    QHash<QString, QString> playlists;  // the first playlist of an id names it
    if (snapshot)
        for (const RBPlaylist &playlist : snapshot->playlists)
            if (!playlists.contains(playlist.id))
                playlists.insert(playlist.id, playlist.name);
    const QList<TagCategory> snapshotCategories = snapshot ? snapshot->categories : QList<TagCategory>();
    result.list = ReviewListBuilder::build(
        inputs.entries,
        [&tracks](const QString &id) {
            const auto it = tracks.constFind(id);
            return it != tracks.constEnd() ? ReviewListBuilder::ReviewTrackRef{it->track, it->hasLocalFile}
                                           : ReviewListBuilder::ReviewTrackRef{};
        },
        ReviewListBuilder::tagNames(snapshotCategories, inputs.resolvedCategories),
        ReviewListBuilder::colorNames(snapshot),
        [&playlists](const QString &id) {
            const auto it = playlists.constFind(id);
            return it != playlists.constEnd() ? *it : QStringLiteral("#") + id;
        },
        inputs.writeFileTags, ReviewListBuilder::categoryNames(inputs.resolvedCategories));
    result.items = flatten(result.list, inputs.trashFilesOnRemove);
    return result;
}

void releaseInBackground(ReviewBuildResult &&result)
{
    if (result.items.isEmpty() && result.list.isEmpty())
        return;
    auto held = std::make_shared<ReviewBuildResult>(std::move(result));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

QList<ReviewListItem> flatten(const ReviewListModel &list, bool trashFilesOnRemove)
{
    using Kind = ReviewListItem::Kind;
    QList<ReviewListItem> items;
    qsizetype total = 2 * list.groups.size() + list.libraryChanges.size() + list.removals.size() + 6;
    for (const ReviewTrackGroup &group : list.groups)
        total += group.rows.size();
    items.reserve(total);

    auto edge = [&](Kind kind, const QString &cardKey, const QString &suffix) {
        ReviewListItem item;
        item.kind = kind;
        item.cardKey = cardKey;
        item.key = cardKey % suffix;
        return item;
    };

    if (!list.libraryChanges.isEmpty()) {
        const QString card = QStringLiteral("library");
        ReviewListItem header = edge(Kind::libraryHeader, card, QStringLiteral("|header"));
        header.title = QStringLiteral("Library changes");
        header.count = int(list.libraryChanges.size());
        items.append(header);
        const qsizetype first = items.size();
        for (const ReviewEntryRowModel &row : list.libraryChanges)
            items.append(rowItem(Kind::libraryRow, card, QString(), row));
        markEnds(items, first);
        items.append(edge(Kind::libraryEnd, card, QStringLiteral("|end")));
    }
    if (!list.removals.isEmpty()) {
        const QString card = QStringLiteral("removals");
        ReviewListItem header = edge(Kind::removalsHeader, card, QStringLiteral("|header"));
        header.title = QStringLiteral("Sorted Out");
        header.count = int(list.removals.size());
        qint64 withFile = 0;
        for (const RemovalRowModel &removal : list.removals)
            withFile += removal.hasLocalFile ? 1 : 0;
        header.text = ReviewCopy::removalsDetail(withFile, trashFilesOnRemove);
        items.append(header);
        const qsizetype first = items.size();
        for (const RemovalRowModel &removal : list.removals) {
            ReviewListItem item;
            item.kind = Kind::removalRow;
            item.cardKey = card;
            item.key = card % u'|' % removal.trackID;
            item.trackID = removal.trackID;
            item.title = removal.title;
            item.artist = removal.artist;
            item.reason = removal.reason ? rawValue(*removal.reason) : QString();
            item.path = removal.path;
            item.hasLocalFile = removal.hasLocalFile;
            item.otherChanges = removal.otherChanges;
            items.append(item);
        }
        markEnds(items, first);
        items.append(edge(Kind::removalsEnd, card, QStringLiteral("|end")));
    }
    for (const ReviewTrackGroup &group : list.groups) {
        const QString card = QStringLiteral("track:") % group.id;
        ReviewListItem header = edge(Kind::trackHeader, card, QStringLiteral("|header"));
        header.trackID = group.id;
        header.title = group.title;
        header.artist = group.artist;
        header.count = int(group.rows.size());
        header.artworkPath = group.track ? group.track->artworkPath.value_or(QString()) : QString();
        header.hasTrack = bool(group.track);
        items.append(header);
        const qsizetype first = items.size();
        for (const ReviewEntryRowModel &row : group.rows)
            items.append(rowItem(Kind::trackRow, card, group.id, row));
        markEnds(items, first);
        ReviewListItem end = edge(Kind::trackEnd, card, QStringLiteral("|end"));
        end.trackID = group.id;
        items.append(end);
    }
    for (ReviewListItem &item : items)
        item.computeHashes();
    return items;
}

} // namespace ReviewListWork
