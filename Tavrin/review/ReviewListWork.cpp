#include "ReviewListWork.h"

#include "ReviewChunks.h"
#include "ReviewCopy.h"

#include <QColor>
#include <QFile>
#include <QSet>
#include <QStringBuilder>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <sys/stat.h>

namespace {

QString colorText(const SrgbColor &color)
{
    return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue)).name();
}

void fillRow(ReviewListItem &item, ReviewListItem::Kind kind, const QString &cardKey, const QString &trackID,
             const ReviewEntryRowModel &row)
{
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
}

} // namespace

void ReviewListItem::computeHashes()
{
    keyHash = qHash(key, 0x9e3779b9u);
    // The card, the entry and the track follow from the key.
    contentHash =
        qHashMulti(keyHash, int(kind), title, artist, text, iconName, tint, swatch, timeText, touchesFile, count,
                   reason, path, hasLocalFile, otherChanges, artworkPath, hasTrack, firstInCard, lastInCard);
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

ReviewListBuilder::ReviewTrackRef checkedTrack(const ReviewBuildInputs &inputs, const QString &trackID)
{
    ReviewListBuilder::ReviewTrackRef ref{inputs.tracksByID.value(trackID, nullptr), std::nullopt};
    if (ref.track && hasOwnPath(*ref.track))
        ref.hasLocalFile = fileExists(ref.track->location);
    return ref;
}

qint64 trackCount(const QList<JournalEntry> &entries)
{
    QSet<QStringView> ids; // views into `entries`
    ids.reserve(entries.size());
    for (const JournalEntry &entry : entries)
        if (!entry.trackID.isEmpty())
            ids.insert(QStringView(entry.trackID));
    return ids.size();
}

ReviewListBuilder::PlaylistNameFunction playlistNames(const Snapshot *snapshot)
{
    QHash<QString, QString> names; // the first playlist of an id names it
    if (snapshot)
        for (const RBPlaylist &playlist : snapshot->playlists)
            if (!names.contains(playlist.id))
                names.insert(playlist.id, playlist.name);
    return [names = std::move(names)](const QString &id) {
        const auto it = names.constFind(id);
        return it != names.constEnd() ? *it : QStringLiteral("#") + id;
    };
}

ReviewBuildResult build(const ReviewBuildInputs &inputs)
{
    ReviewBuildResult result;
    const Snapshot *snapshot = inputs.snapshot.get();
    // The summary reads the tracks' own file flags, as the model's does, so
    // it and the count run beside the list.
    QFuture<PendingSummary> summary = QtConcurrent::run([&inputs] {
        return PendingSummary::of(
            inputs.entries,
            [&inputs](const QString &id) {
                const Track *track = inputs.tracksByID.value(id, nullptr);
                return track && track->isLocalFileAvailable();
            },
            inputs.writeFileTags);
    });
    QFuture<qint64> tracks = QtConcurrent::run([&inputs] { return trackCount(inputs.entries); });

    const QList<TagCategory> snapshotCategories = snapshot ? snapshot->categories : QList<TagCategory>();
    result.list = ReviewListBuilder::build(
        inputs.entries,
        // Each card reads its track where it lives, never copied, and checks
        // its file again on disk: one system call per file, made by the
        // cards that run side by side.
        [&inputs](const QString &id) { return checkedTrack(inputs, id); },
        ReviewListBuilder::tagNames(snapshotCategories, inputs.resolvedCategories),
        ReviewListBuilder::colorNames(snapshot), playlistNames(snapshot), inputs.writeFileTags,
        ReviewListBuilder::categoryNames(inputs.resolvedCategories));
    result.items = flatten(result.list, inputs.trashFilesOnRemove);
    result.summary = summary.result();
    result.entryCount = inputs.entries.size();
    result.trackCount = tracks.result();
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
    // Where each card starts: the library card, the removals card, then one
    // card per track. The cards are then filled side by side in place.
    const qsizetype cardCount = 2 + list.groups.size();
    std::vector<qsizetype> starts(size_t(cardCount + 1), 0);
    auto cardSize = [](qsizetype rows) { return rows > 0 ? rows + 2 : 0; };
    starts[1] = cardSize(list.libraryChanges.size());
    starts[2] = starts[1] + cardSize(list.removals.size());
    for (qsizetype g = 0; g < list.groups.size(); ++g)
        starts[size_t(g + 3)] = starts[size_t(g + 2)] + list.groups.at(g).rows.size() + 2;
    QList<ReviewListItem> items(starts.back());
    ReviewListItem *out = items.data();

    auto edge = [](ReviewListItem &item, Kind kind, const QString &cardKey, QStringView suffix) {
        item.kind = kind;
        item.cardKey = cardKey;
        item.key = cardKey % suffix;
    };
    auto markEnds = [](ReviewListItem *first, qsizetype rows) {
        if (rows > 0) {
            first[0].firstInCard = true;
            first[rows - 1].lastInCard = true;
        }
    };
    static const QString libraryCard = QStringLiteral("library");
    static const QString removalsCard = QStringLiteral("removals");

    auto fillLibrary = [&](ReviewListItem *at) {
        const qsizetype rows = list.libraryChanges.size();
        edge(at[0], Kind::libraryHeader, libraryCard, u"|header");
        at[0].title = QStringLiteral("Library changes");
        at[0].count = int(rows);
        for (qsizetype r = 0; r < rows; ++r)
            fillRow(at[r + 1], Kind::libraryRow, libraryCard, QString(), list.libraryChanges.at(r));
        markEnds(at + 1, rows);
        edge(at[rows + 1], Kind::libraryEnd, libraryCard, u"|end");
    };
    auto fillRemovals = [&](ReviewListItem *at) {
        const qsizetype rows = list.removals.size();
        edge(at[0], Kind::removalsHeader, removalsCard, u"|header");
        at[0].title = QStringLiteral("Sorted Out");
        at[0].count = int(rows);
        qint64 withFile = 0;
        for (const RemovalRowModel &removal : list.removals)
            withFile += removal.hasLocalFile ? 1 : 0;
        at[0].text = ReviewCopy::removalsDetail(withFile, trashFilesOnRemove);
        for (qsizetype r = 0; r < rows; ++r) {
            const RemovalRowModel &removal = list.removals.at(r);
            ReviewListItem &item = at[r + 1];
            item.kind = Kind::removalRow;
            item.cardKey = removalsCard;
            item.key = removalsCard % u'|' % removal.trackID;
            item.trackID = removal.trackID;
            item.title = removal.title;
            item.artist = removal.artist;
            item.reason = removal.reason ? rawValue(*removal.reason) : QString();
            item.path = removal.path;
            item.hasLocalFile = removal.hasLocalFile;
            item.otherChanges = removal.otherChanges;
        }
        markEnds(at + 1, rows);
        edge(at[rows + 1], Kind::removalsEnd, removalsCard, u"|end");
    };
    auto fillGroup = [&](ReviewListItem *at, const ReviewTrackGroup &group) {
        const qsizetype rows = group.rows.size();
        const QString card = QStringLiteral("track:") % group.id;
        ReviewListItem &header = at[0];
        edge(header, Kind::trackHeader, card, u"|header");
        header.trackID = group.id;
        header.title = group.title;
        header.artist = group.artist;
        header.count = int(rows);
        header.artworkPath = group.track ? group.track->artworkPath.value_or(QString()) : QString();
        header.hasTrack = bool(group.track);
        for (qsizetype r = 0; r < rows; ++r)
            fillRow(at[r + 1], Kind::trackRow, card, group.id, group.rows.at(r));
        markEnds(at + 1, rows);
        ReviewListItem &end = at[rows + 1];
        edge(end, Kind::trackEnd, card, u"|end");
        end.trackID = group.id;
    };

    ReviewChunks::forEach(cardCount, 512, [&](qsizetype begin, qsizetype end) {
        for (qsizetype c = begin; c < end; ++c) {
            ReviewListItem *at = out + starts[size_t(c)];
            const qsizetype size = starts[size_t(c + 1)] - starts[size_t(c)];
            if (size == 0)
                continue;
            if (c == 0)
                fillLibrary(at);
            else if (c == 1)
                fillRemovals(at);
            else
                fillGroup(at, list.groups.at(c - 2));
            for (qsizetype k = 0; k < size; ++k)
                at[k].computeHashes();
        }
    });
    return items;
}

} // namespace ReviewListWork
