#include "ReviewListBuilder.h"

#include "ReviewCopy.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>

namespace {

bool hasOwnPath(const Track &track)
{
    const bool streaming = track.fileType && (*track.fileType == 19 || *track.fileType == 20);
    return !streaming && track.location.startsWith(u'/');
}

// Day and month of the locale's short date, without the year.
QString dayMonthFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    static const QRegularExpression year(QStringLiteral("[^dMy]*y+[^dMy]*"));
    const QRegularExpressionMatch match = year.match(format);
    if (!match.hasMatch())
        return format;
    const bool atEnd = match.capturedEnd() == format.size();
    const bool atStart = match.capturedStart() == 0;
    QString kept = format;
    kept.remove(match.capturedStart(), match.capturedLength());
    // A year in the middle leaves one separator behind.
    if (!atEnd && !atStart) {
        const QString separators = match.captured().remove(u'y');
        kept.insert(match.capturedStart(), separators.left(separators.size() / 2 + separators.size() % 2));
    }
    // German keeps its closing dot after the month ("17.12.").
    if (atEnd && match.captured().startsWith(u'.'))
        kept += u'.';
    return kept;
}

// Formats once per build, not once per row.
struct TimeFormatter {
    QDateTime now;
    QLocale locale;
    QString timeFormat;
    QString dayFormat;

    TimeFormatter(const QDateTime &moment, const QLocale &loc)
        : now(moment.toLocalTime()), locale(loc), timeFormat(loc.timeFormat(QLocale::ShortFormat)),
          dayFormat(dayMonthFormat(loc))
    {
    }

    std::optional<QString> text(const QString &ts) const
    {
        // Date, "T", time to the second, zone: Qt's own ISO reader also takes
        // stamps without a zone, which read as local time.
        static const QRegularExpression shape(QStringLiteral(
            "^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:?\\d{2})$"));
        if (!shape.match(ts).hasMatch())
            return std::nullopt;
        const QDateTime moment = QDateTime::fromString(ts, Qt::ISODateWithMs);
        if (!moment.isValid())
            return std::nullopt;
        const QDateTime local = moment.toLocalTime();
        if (local.date() == now.date())
            return locale.toString(local.time(), timeFormat);
        return locale.toString(local.date(), dayFormat) + QStringLiteral(", ") + locale.toString(local.time(), timeFormat);
    }
};

ReviewEntryRowModel makeRow(const JournalEntry &entry, const QString &description, bool hasLocalFile,
                            bool writeFileTags, bool trackRow, const TimeFormatter &times)
{
    ReviewEntryRowModel row;
    row.entry = entry;
    row.description = description;
    row.iconName = ReviewCopy::entrySymbol(entry);
    row.iconTint = ReviewListBuilder::tint(entry.op);
    if (trackRow && entry.op == JournalOp::setColor)
        row.swatch = RBColor::swatch(entry.value.isEmpty() ? std::nullopt : std::optional<QString>(entry.value));
    row.timeText = times.text(entry.ts);
    row.touchesFile = trackRow && ReviewListBuilder::touchesFile(entry, hasLocalFile, writeFileTags);
    return row;
}

} // namespace

QString tintName(ReviewTint tint)
{
    switch (tint) {
    case ReviewTint::green: return QStringLiteral("green");
    case ReviewTint::red: return QStringLiteral("red");
    case ReviewTint::yellow: return QStringLiteral("yellow");
    case ReviewTint::orange: return QStringLiteral("orange");
    case ReviewTint::blue: return QStringLiteral("blue");
    case ReviewTint::purple: return QStringLiteral("purple");
    case ReviewTint::secondary: return QStringLiteral("secondary");
    }
    return QStringLiteral("secondary");
}

namespace ReviewListBuilder {

ReviewListModel build(const QList<JournalEntry> &entries, const QHash<QString, Track> &tracksByID,
                      const QHash<QString, QString> &tagNames, const QHash<QString, QString> &colorNames,
                      const PlaylistNameFunction &playlistName, bool writeFileTags,
                      const QHash<QString, QString> &categoryNames)
{
    ReviewListModel model;
    if (entries.isEmpty())
        return model;
    const TimeFormatter times(QDateTime::currentDateTime(), QLocale::system());

    // Library rows keep Change List order.
    for (const JournalEntry &entry : entries) {
        if (!isTagLibraryOp(entry.op))
            continue;
        const QString text = ReviewCopy::entryDescription(entry, tagNames, colorNames, playlistName, categoryNames);
        model.libraryChanges.append(makeRow(entry, text, false, writeFileTags, false, times));
    }

    // Each track's entries by position; a track's last position is its newest entry.
    struct Bucket {
        QList<qsizetype> positions;
        qsizetype last = 0;
    };
    QHash<QString, Bucket> buckets;
    QStringList order;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const JournalEntry &entry = entries.at(i);
        if (isTagLibraryOp(entry.op))
            continue;
        auto it = buckets.find(entry.trackID);
        if (it == buckets.end()) {
            it = buckets.insert(entry.trackID, Bucket{});
            order.append(entry.trackID);
        }
        it->positions.append(i);
        it->last = i;
    }
    std::sort(order.begin(), order.end(), [&](const QString &a, const QString &b) {
        return buckets.value(a).last > buckets.value(b).last;
    });

    const QHash<QString, QString> noCategories;
    for (const QString &trackID : std::as_const(order)) {
        const Bucket &bucket = buckets[trackID];
        const JournalEntry &first = entries.at(bucket.positions.constFirst());
        const auto found = tracksByID.constFind(trackID);
        const Track *track = found != tracksByID.constEnd() ? &*found : nullptr;

        const QString title = track ? track->title : first.trackTitle;
        const QString artist = track && track->artist ? *track->artist : first.trackArtist;
        const bool pathTest = track && hasOwnPath(*track);
        const bool localFile = pathTest && track->hasLocalFile.value_or(true);

        QList<ReviewEntryRowModel> rows;
        QList<JournalEntry> trackEntries;
        rows.reserve(bucket.positions.size());
        trackEntries.reserve(bucket.positions.size());
        bool marked = false;
        std::optional<RemovalReason> reason;
        for (qsizetype position : bucket.positions) {
            const JournalEntry &entry = entries.at(position);
            trackEntries.append(entry);
            if (entry.op == JournalOp::removeTrack && !entry.value.isEmpty()) {
                marked = true;
                reason = removalReasonFromRawValue(entry.value);
            }
            if (marked)
                continue;  // a marked track shows no rows; finish its walk cheaply
            const QString text = ReviewCopy::entryDescription(entry, tagNames, colorNames, playlistName, noCategories);
            rows.append(makeRow(entry, text, localFile, writeFileTags, true, times));
        }

        if (marked) {
            RemovalRowModel removal;
            removal.trackID = trackID;
            removal.title = title;
            removal.artist = artist;
            removal.reason = reason;
            removal.path = pathTest ? track->location : QString();
            removal.hasLocalFile = localFile;
            removal.otherChanges = int(bucket.positions.size()) - 1;
            if (localFile && ReviewCopy::isDropboxPath(removal.path))
                model.dropboxAffected = true;
            model.removals.append(removal);
            continue;
        }
        ReviewTrackGroup group;
        group.id = trackID;
        group.title = title;
        group.artist = artist;
        group.track = trackWithPendingArtwork(track ? std::optional<Track>(*track) : std::nullopt, trackEntries);
        group.rows = std::move(rows);
        group.hasRemoval = false;
        model.groups.append(std::move(group));
    }
    return model;
}

QHash<QString, QString> tagNames(const QList<TagCategory> &snapshotCategories,
                                 const QList<TagCategory> &resolvedCategories)
{
    QHash<QString, QString> names;
    for (const auto *list : {&snapshotCategories, &resolvedCategories})
        for (const TagCategory &category : *list)
            for (const TagDef &tag : category.tags)
                names.insert(tag.id, tag.name);
    return names;
}

QHash<QString, QString> tagNames(const Snapshot *snapshot)
{
    return snapshot ? tagNames(snapshot->categories, {}) : QHash<QString, QString>();
}

QHash<QString, QString> categoryNames(const QList<TagCategory> &categories)
{
    QHash<QString, QString> names;
    for (const TagCategory &category : categories)
        if (!names.contains(category.id))
            names.insert(category.id, category.name);
    return names;
}

QHash<QString, QString> colorNames(const Snapshot *snapshot)
{
    QHash<QString, QString> names;
    if (!snapshot)
        return names;
    for (const RBColor &color : snapshot->colors)
        if (!names.contains(color.id))
            names.insert(color.id, color.name);
    return names;
}

ReviewTint tint(JournalOp op)
{
    switch (op) {
    case JournalOp::addTag:
    case JournalOp::createTag:
        return ReviewTint::green;
    case JournalOp::removeTag:
    case JournalOp::removeTrack:
    case JournalOp::deleteTag:
        return ReviewTint::red;
    case JournalOp::setRating:
        return ReviewTint::yellow;
    case JournalOp::setColor:
        return ReviewTint::orange;
    case JournalOp::addToPlaylist:
    case JournalOp::moveTag:
        return ReviewTint::blue;
    case JournalOp::setArtwork:
        return ReviewTint::purple;
    case JournalOp::setGenre:
    case JournalOp::setArtist:
    case JournalOp::setTitle:
    case JournalOp::setAlbum:
    case JournalOp::renameTag:
        return ReviewTint::secondary;
    }
    return ReviewTint::secondary;
}

std::optional<QString> timeText(const QString &ts)
{
    return timeText(ts, QDateTime::currentDateTime(), QLocale::system());
}

std::optional<QString> timeText(const QString &ts, const QDateTime &now, const QLocale &locale)
{
    return TimeFormatter(now, locale).text(ts);
}

bool touchesFile(const JournalEntry &entry, bool hasLocalFile, bool writeFileTags)
{
    switch (entry.op) {
    case JournalOp::setGenre:
    case JournalOp::setArtist:
    case JournalOp::setTitle:
    case JournalOp::setAlbum:
        return writeFileTags && hasLocalFile;
    case JournalOp::removeTrack:
        return !entry.value.isEmpty() && hasLocalFile;
    case JournalOp::setArtwork:
        return !entry.value.isEmpty();
    default:
        return false;
    }
}

std::optional<Track> trackWithPendingArtwork(const std::optional<Track> &track, const QList<JournalEntry> &entries)
{
    if (!track)
        return std::nullopt;
    Track result = *track;
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        if (it->op != JournalOp::setArtwork)
            continue;
        if (it->value.isEmpty())
            result.artworkPath.reset();
        else
            result.artworkPath = it->value;
        break;
    }
    return result;
}

} // namespace ReviewListBuilder
