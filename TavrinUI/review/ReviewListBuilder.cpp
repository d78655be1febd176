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

// Formats once per build, not once per row. Stamps are parsed by hand and
// the zone offset is looked up once per hour of UTC: parsing and converting
// each stamp through QDateTime costs more than the rest of a row.
struct TimeFormatter {
    QDateTime now;
    QDate today;
    QLocale locale;
    QString timeFormat;
    QString dayFormat;
    mutable QHash<qint64, int> offsetByHour;  // UTC hour (seconds since epoch / 3600) -> local offset
    mutable QHash<int, QString> clockTexts;   // minute of the day -> its text
    mutable QHash<qint64, QString> dayTexts;  // Julian day -> its text

    TimeFormatter(const QDateTime &moment, const QLocale &loc)
        : now(moment.toLocalTime()), today(now.date()), locale(loc), timeFormat(loc.timeFormat(QLocale::ShortFormat)),
          dayFormat(dayMonthFormat(loc))
    {
    }

    static int digits(QStringView text, qsizetype from, qsizetype count)
    {
        int value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    }

    // Date, "T", time to the second, an optional fraction, a zone ("Z" or
    // ±hh:mm / ±hhmm). Qt's own ISO reader also takes stamps without a zone.
    static std::optional<QDateTime> parse(QStringView ts)
    {
        if (ts.size() < 20 || ts[4] != u'-' || ts[7] != u'-' || ts[10] != u'T' || ts[13] != u':' || ts[16] != u':')
            return std::nullopt;
        const int year = digits(ts, 0, 4), month = digits(ts, 5, 2), day = digits(ts, 8, 2);
        const int hour = digits(ts, 11, 2), minute = digits(ts, 14, 2), second = digits(ts, 17, 2);
        if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
            return std::nullopt;
        qsizetype i = 19;
        if (i < ts.size() && ts[i] == u'.') {
            ++i;
            const qsizetype start = i;
            while (i < ts.size() && ts[i].isDigit())
                ++i;
            if (i == start)
                return std::nullopt;
        }
        int offsetSeconds = 0;
        if (i < ts.size() && ts[i] == u'Z' && i + 1 == ts.size()) {
            offsetSeconds = 0;
        } else if (i < ts.size() && (ts[i] == u'+' || ts[i] == u'-')) {
            const QStringView zone = ts.mid(i + 1);
            int zh = -1, zm = -1;
            if (zone.size() == 5 && zone[2] == u':') {
                zh = digits(zone, 0, 2);
                zm = digits(zone, 3, 2);
            } else if (zone.size() == 4) {
                zh = digits(zone, 0, 2);
                zm = digits(zone, 2, 2);
            }
            if (zh < 0 || zm < 0 || zh > 23 || zm > 59)
                return std::nullopt;
            offsetSeconds = (zh * 3600 + zm * 60) * (ts[i] == u'-' ? -1 : 1);
        } else {
            return std::nullopt;
        }
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    }

    std::optional<QString> text(const QString &ts) const
    {
        const std::optional<QDateTime> utc = parse(ts);
        if (!utc)
            return std::nullopt;
        const qint64 seconds = utc->toSecsSinceEpoch();
        const qint64 hour = seconds >= 0 ? seconds / 3600 : (seconds - 3599) / 3600;
        auto it = offsetByHour.constFind(hour);
        if (it == offsetByHour.constEnd())
            it = offsetByHour.insert(hour, utc->toLocalTime().offsetFromUtc());
        // The local wall time, carried in a UTC value so no zone is asked again.
        const QDateTime local = utc->addSecs(*it);
        const QTime time = local.time();
        const int minute = time.hour() * 60 + time.minute();
        auto clock = clockTexts.constFind(minute);
        if (clock == clockTexts.constEnd())
            clock = clockTexts.insert(minute, locale.toString(QTime(time.hour(), time.minute()), timeFormat));
        const QDate date = local.date();
        if (date == today)
            return *clock;
        auto day = dayTexts.constFind(date.toJulianDay());
        if (day == dayTexts.constEnd())
            day = dayTexts.insert(date.toJulianDay(), locale.toString(date, dayFormat) + QStringLiteral(", "));
        return *day + *clock;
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
    // Newest entry first; no two tracks share a position.
    std::vector<std::pair<qsizetype, QString>> byLast;
    byLast.reserve(order.size());
    for (const QString &id : std::as_const(order))
        byLast.emplace_back(buckets.constFind(id)->last, id);
    std::sort(byLast.begin(), byLast.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    model.groups.reserve(byLast.size());

    const QHash<QString, QString> noCategories;
    for (const auto &[last, trackID] : byLast) {
        const Bucket &bucket = *buckets.constFind(trackID);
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
        if (track)
            group.track = trackWithPendingArtwork(*track, trackEntries);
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
