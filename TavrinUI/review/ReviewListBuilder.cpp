/*
 * Turns journal entries into the rows and cards of the review list. build splits them in two: tag
 * library ops become rows in list order, the rest are gathered by track into a group with its rows
 * or, for a track marked for removal, a single removal row. Each card's slot is fixed before any
 * card is filled, which lets ReviewChunks fill them on several threads. makeRow puts a row
 * together, with its time text from a TimeFormatter that caches its work during a build. The
 * functions after build make the name lookups it takes and answer questions about single ops,
 * stamps and entries.
 */
#include "ReviewListBuilder.h"

#include "ReviewChunks.h"
#include "ReviewCopy.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// File types 19 and 20 count as streaming and have no path of their own, whatever the location
// says. For other tracks, and those without a type, only an absolute path counts, so an empty
// location fails too.
bool hasOwnPath(const Track &track)
{
    const bool streaming = track.fileType && (*track.fileType == 19 || *track.fileType == 20);
    return !streaming && track.location.startsWith(u'/');
}

// Day and month of the locale's short date, without the year.
QString dayMonthFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Matches the year along with the separators on both sides. "M/d/yy" loses "/yy" and leaves
    // "M/d"; "yyyy-MM-dd" loses "yyyy-" and leaves "MM-dd"; "dd.MM.yy" leaves "dd.MM" and gets its
    // dot back at the end.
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
        // Without its y's the match holds the separators of both sides, and the first half,
        // rounded up, goes back in: "d/yyyy/M" has "//", keeps one "/" and becomes "d/M".
        const QString separators = match.captured().remove(u'y');
        kept.insert(match.capturedStart(), separators.left(separators.size() / 2 + separators.size() % 2));
    }
    // German keeps its closing dot after the month ("17.12.").
    if (atEnd && match.captured().startsWith(u'.'))
        kept += u'.';
    return kept;
}

// Hours and minutes of the locale's short time: some locales (C, POSIX) write
// seconds in their short format, which a row's time never shows.
QString hourMinuteFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Takes the separator before the seconds and a fraction after them along: "HH:mm:ss" becomes
    // "HH:mm". The letters of hours, minutes and the day half are excluded from the separator, so
    // the match can't eat into them. A format without seconds stays as it is.
    static const QRegularExpression seconds(QStringLiteral("[^HhmAapt]*s+(\\.z+)?"));
    format.remove(seconds);
    return format;
}

// Formats once per build, not once per row. Stamps are parsed by hand and
// the zone offset is looked up once per hour of UTC: parsing and converting
// each stamp through QDateTime costs more than the rest of a row.
struct TimeFormatter {
    static constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01
    static constexpr qint64 kSecondsPerDay = 86400;
    QDateTime now;
    // The local day of `now`, fixed for the formatter's life, so a build that runs past midnight
    // treats all its rows alike.
    QDate today;
    QLocale locale;
    QString timeFormat;
    QString dayFormat;
    // The caches are filled from const methods and have no lock, so one formatter must not be used
    // by two threads at once. build gives each chunk a copy of its own.
    mutable QHash<qint64, int> offsetByHour; // UTC hour (seconds since epoch / 3600) -> local offset
    mutable QHash<int, QString> clockTexts;  // minute of the day -> its text
    // Every minute's text, made ahead for a large list: shared by the parts
    // of the build that run side by side, whose own caches would each miss.
    std::shared_ptr<const std::vector<QString>> clockTable;
    mutable QHash<qint64, QString> dayTexts; // Julian day -> its text

    // Members are set in the order they are declared, so `now` is ready when `today` is taken from
    // it.
    TimeFormatter(const QDateTime &moment, const QLocale &loc)
        : now(moment.toLocalTime()), today(now.date()), locale(loc), timeFormat(hourMinuteFormat(loc)),
          dayFormat(dayMonthFormat(loc))
    {}

    static constexpr int kMinutesPerDay = 24 * 60;

    void makeClockTable()
    {
        auto table = std::make_shared<std::vector<QString>>(size_t(kMinutesPerDay));
        QString *texts = table->data();
        // The 1440 minutes make 6 chunks of 240, each writing only its own part of the table
        // through the plain pointer.
        ReviewChunks::forEach(kMinutesPerDay, 240, [this, texts](qsizetype begin, qsizetype end) {
            for (qsizetype minute = begin; minute < end; ++minute)
                texts[minute] = locale.toString(QTime(int(minute / 60), int(minute % 60)), timeFormat);
        });
        // Set only after forEach has returned, when each text is in place. From here on the table
        // is const, and copies of the formatter share it.
        clockTable = std::move(table);
    }

    // minute must lie in 0 to 1439, as the table is read without a range check. text takes it from
    // a floored remainder, which keeps it in that range for stamps before 1970 too.
    QString clockText(int minute) const
    {
        if (clockTable)
            return (*clockTable)[size_t(minute)];
        auto clock = clockTexts.constFind(minute);
        if (clock == clockTexts.constEnd())
            clock = clockTexts.insert(minute, locale.toString(QTime(minute / 60, minute % 60), timeFormat));
        return *clock;
    }

    // Reads exactly count ASCII digits and gives -1 for anything else, a sign or a digit of
    // another script included. The caller makes sure that the range lies inside the text; with at
    // most 4 digits per call the int can't overflow.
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
    static std::optional<qint64> parse(QStringView ts)
    {
        // 20 characters is the shortest full stamp, as in "2024-05-01T12:30:00Z". The size is
        // tested first, because the fixed positions after it are read without another check.
        if (ts.size() < 20 || ts[4] != u'-' || ts[7] != u'-' || ts[10] != u'T' || ts[13] != u':' || ts[16] != u':')
            return std::nullopt;
        const int year = digits(ts, 0, 4), month = digits(ts, 5, 2), day = digits(ts, 8, 2);
        const int hour = digits(ts, 11, 2), minute = digits(ts, 14, 2), second = digits(ts, 17, 2);
        if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
            return std::nullopt;
        qsizetype i = 19;
        // A fraction is skipped and not rounded: "12:30:59.9" counts as 12:30:59. A dot without a
        // digit behind it makes the stamp unreadable.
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
            // A zone of any other length or shape leaves both at -1 and is turned away by the
            // range test below.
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
        // Catches what the digit tests let through, such as February 30, hour 24 or second 60.
        const QDate date(year, month, day);
        if (!date.isValid() || !QTime::isValid(hour, minute, second))
            return std::nullopt;
        // The offset says how far the stamp's clock is ahead of UTC, so it is subtracted: 12:30 at
        // +02:00 is 10:30 UTC. 1970-01-02T00:00:10Z is one day and 10 seconds, 86410. The day
        // difference is 64 bits wide, which keeps the product from overflowing an int.
        return (date.toJulianDay() - kEpochJulianDay) * kSecondsPerDay + hour * 3600 + minute * 60 + second
               - offsetSeconds;
    }

    // Rounds down where plain division rounds toward zero; b must be positive. floorDiv(-1, 3600)
    // is -1, while -1 / 3600 is 0 and would put the last hour before 1970 into the cache slot of
    // the first hour after it.
    static qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : (a - b + 1) / b; }

    std::optional<QString> text(const QString &ts) const
    {
        const std::optional<qint64> utc = parse(ts);
        if (!utc)
            return std::nullopt;
        // Plain arithmetic from here: the zone is asked once per hour of UTC.
        const qint64 hour = floorDiv(*utc, 3600);
        auto it = offsetByHour.constFind(hour);
        if (it == offsetByHour.constEnd())
            it = offsetByHour.insert(hour, QDateTime::fromSecsSinceEpoch(*utc, Qt::UTC).toLocalTime().offsetFromUtc());
        // The offset is added before the split into day and minute, so a late UTC evening lands on
        // the next local day. 1970-01-02 23:00 UTC is 169200; with an offset of 7200 it becomes
        // 176400, which is day 2 after the epoch and minute 60, so 01:00 on January 3.
        const qint64 local = *utc + *it;
        const qint64 julianDay = floorDiv(local, kSecondsPerDay) + kEpochJulianDay;
        const int minute = int((local - floorDiv(local, kSecondsPerDay) * kSecondsPerDay) / 60);
        // Today's stamps show the time alone. Other days, future ones too, get day and month in
        // front, with no year.
        if (julianDay == today.toJulianDay())
            return clockText(minute);
        auto day = dayTexts.constFind(julianDay);
        if (day == dayTexts.constEnd())
            day = dayTexts.insert(julianDay,
                                  locale.toString(QDate::fromJulianDay(julianDay), dayFormat) + QStringLiteral(", "));
        return *day + clockText(minute);
    }
};

// trackRow is false for tag library rows, which get no colour swatch and never count as touching a
// file.
ReviewEntryRowModel makeRow(const JournalEntry &entry, QString description, bool hasLocalFile, bool writeFileTags,
                            bool trackRow, const TimeFormatter &times)
{
    ReviewEntryRowModel row;
    row.entry = entry;
    row.description = std::move(description);
    row.iconName = ReviewCopy::entrySymbol(entry);
    row.iconTint = ReviewListBuilder::tint(entry.op);
    // An empty colour value is handed on as nullopt, so that no colour isn't looked up as an id.
    if (trackRow && entry.op == JournalOp::setColor)
        row.swatch = RBColor::swatch(entry.value.isEmpty() ? std::nullopt : std::optional<QString>(entry.value));
    row.timeText = times.text(entry.ts);
    row.touchesFile = trackRow && ReviewListBuilder::touchesFile(entry, hasLocalFile, writeFileTags);
    return row;
}

} // namespace

// The return after the switch covers values outside the listed tints. Having no default lets the
// compiler warn when a new tint lacks a name.
QString tintName(ReviewTint tint)
{
    switch (tint) {
    case ReviewTint::green:
        return QStringLiteral("green");
    case ReviewTint::red:
        return QStringLiteral("red");
    case ReviewTint::yellow:
        return QStringLiteral("yellow");
    case ReviewTint::orange:
        return QStringLiteral("orange");
    case ReviewTint::blue:
        return QStringLiteral("blue");
    case ReviewTint::purple:
        return QStringLiteral("purple");
    case ReviewTint::secondary:
        return QStringLiteral("secondary");
    }
    return QStringLiteral("secondary");
}

namespace ReviewListBuilder {

// Wraps the hash in a lookup so that both overloads run the same code. The refs point into
// tracksByID, which must not change during the build. Their empty second field says that nothing
// newer is known about the file, so the track's own hasLocalFile decides.
ReviewListModel build(const QList<JournalEntry> &entries, const QHash<QString, Track> &tracksByID,
                      const QHash<QString, QString> &tagNames, const QHash<QString, QString> &colorNames,
                      const PlaylistNameFunction &playlistName, bool writeFileTags,
                      const QHash<QString, QString> &categoryNames)
{
    return build(
        entries,
        [&tracksByID](const QString &id) {
            const auto found = tracksByID.constFind(id);
            return ReviewTrackRef{found != tracksByID.constEnd() ? &*found : nullptr, std::nullopt};
        },
        tagNames, colorNames, playlistName, writeFileTags, categoryNames);
}

// With more than 128 cards, tracksByID and playlistName may be called from several threads at the
// same time, so both must allow that. A track pointer returned by the lookup has to stay valid
// while its card is filled.
ReviewListModel build(const QList<JournalEntry> &entries, const TrackLookup &tracksByID,
                      const QHash<QString, QString> &tagNames, const QHash<QString, QString> &colorNames,
                      const PlaylistNameFunction &playlistName, bool writeFileTags,
                      const QHash<QString, QString> &categoryNames)
{
    ReviewListModel model;
    if (entries.isEmpty())
        return model;
    TimeFormatter times(QDateTime::currentDateTime(), QLocale::system());
    // From 2880 entries on, all clock texts are made ahead. This has to come before the copy into
    // freshTimes, so that each chunk's copy shares the table.
    if (entries.size() >= 2 * TimeFormatter::kMinutesPerDay)
        times.makeClockTable();
    const TimeFormatter freshTimes = times; // empty caches: each part of the cards starts from a copy

    // Library rows keep Change List order.
    for (const JournalEntry &entry : entries) {
        // Library ops are handled only here; the loop over the tracks skips them by the same test,
        // so no entry shows up twice.
        if (!isTagLibraryOp(entry.op))
            continue;
        model.libraryChanges.append(
            makeRow(entry, ReviewCopy::entryDescription(entry, tagNames, colorNames, playlistName, categoryNames),
                    false, writeFileTags, false, times));
    }

    // Each track's entries by position, chained through `next` so no track
    // needs a list of its own; a track's last position is its newest entry.
    struct Bucket {
        // Points into `entries`, which stays unchanged for the whole build.
        const QString *id;
        qsizetype first;
        qsizetype last;
        qsizetype count;
    };
    std::vector<Bucket> buckets;
    // next[i] is the position of the same track's following entry, or -1 at the end. Tracks A, B,
    // A at positions 0, 1, 2 give {2, -1, -1}: A runs from 0 to 2 with a count of 2, B starts and
    // ends at 1.
    std::vector<qsizetype> next(size_t(entries.size()), -1);
    QHash<QStringView, qsizetype> bucketOf; // views into `entries`, which outlives the map
    bucketOf.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const JournalEntry &entry = entries.at(i);
        if (isTagLibraryOp(entry.op))
            continue;
        const auto it = bucketOf.constFind(QStringView(entry.trackID));
        if (it == bucketOf.constEnd()) {
            // The map keeps an index, because push_back may move the buckets and a pointer would
            // then dangle.
            bucketOf.insert(QStringView(entry.trackID), qsizetype(buckets.size()));
            buckets.push_back(Bucket{&entry.trackID, i, i, 1});
        } else {
            Bucket &bucket = buckets[size_t(*it)];
            next[size_t(bucket.last)] = i;
            bucket.last = i;
            ++bucket.count;
        }
    }
    // Newest entry first; no two tracks share a position.
    std::vector<const Bucket *> byLast;
    // The pointers are taken only now that no more buckets are added, so they hold until the end
    // of the build.
    byLast.reserve(buckets.size());
    for (const Bucket &bucket : buckets)
        byLast.push_back(&bucket);
    std::sort(byLast.begin(), byLast.end(), [](const Bucket *a, const Bucket *b) { return a->last > b->last; });

    // A marked track shows no rows, only a removal row. Its mark decides
    // which list the track goes to, so the slots are known before any card
    // is made and the cards can be made side by side.
    struct Card {
        const Bucket *bucket;
        const JournalEntry *mark;    // the marking removeTrack entry, else null
        const JournalEntry *artwork; // the newest setArtwork entry
        qsizetype slot;              // in the groups or in the removals
    };
    std::vector<Card> cards;
    cards.reserve(byLast.size());
    qsizetype groupCount = 0, removalCount = 0;
    for (const Bucket *bucket : byLast) {
        Card card{bucket, nullptr, nullptr, 0};
        // The chain runs from oldest to newest, so a later match replaces an earlier one.
        for (qsizetype position = bucket->first; position >= 0; position = next[size_t(position)]) {
            const JournalEntry &entry = entries.at(position);
            if (entry.op == JournalOp::removeTrack && !entry.value.isEmpty())
                card.mark = &entry;
            else if (entry.op == JournalOp::setArtwork)
                card.artwork = &entry;
        }
        // Groups and removals count their slots separately. Both counters follow byLast, so both
        // lists end up with the newest entry first.
        card.slot = card.mark ? removalCount++ : groupCount++;
        cards.push_back(card);
    }
    // The lists get their full size before the raw pointers are taken. data() detaches here, on
    // one thread, and the chunks then write by slot without calling into the lists. Growing a list
    // later would leave the pointers dangling.
    model.groups.resize(groupCount);
    model.removals.resize(removalCount);
    ReviewTrackGroup *groups = model.groups.data();
    RemovalRowModel *removals = model.removals.data();

    // entryDescription reads category names only for createTag and renameTag, so track rows get an
    // empty map.
    const QHash<QString, QString> noCategories;
    // 300 cards make 3 chunks of 128, 128 and 44. What is captured by reference is shared between
    // threads: a chunk may read it, but may write only to the slots of its own cards.
    ReviewChunks::forEach(qsizetype(cards.size()), 128, [&](qsizetype begin, qsizetype end) {
        const TimeFormatter chunkTimes = freshTimes; // its caches are its own
        for (qsizetype c = begin; c < end; ++c) {
            const Card &card = cards[size_t(c)];
            const Bucket *bucket = card.bucket;
            const QString &trackID = *bucket->id;
            const JournalEntry &first = entries.at(bucket->first);
            const ReviewTrackRef ref = tracksByID(trackID);
            const Track *track = ref.track;

            // For a track that isn't found, title and artist come from its oldest entry. The
            // artist also falls back to it when the track has none.
            const QString &title = track ? track->title : first.trackTitle;
            const QString &artist = track && track->artist ? *track->artist : first.trackArtist;
            const bool pathTest = track && hasOwnPath(*track);
            // A track without a path of its own never has a local file. Otherwise the lookup's
            // answer comes first, then the track's own, and a file nothing is known about counts
            // as present.
            const bool localFile =
                pathTest && (ref.hasLocalFile ? *ref.hasLocalFile : track->hasLocalFile.value_or(true));

            if (card.mark) {
                RemovalRowModel &removal = removals[card.slot];
                removal.trackID = trackID;
                removal.title = title;
                removal.artist = artist;
                removal.reason = removalReasonFromRawValue(card.mark->value);
                // Stays empty for streaming tracks, so the Dropbox test at the end never sees a
                // location that isn't a path.
                removal.path = pathTest ? track->location : QString();
                removal.hasLocalFile = localFile;
                // The count covers all entries of the track, so the mark itself is taken off: a
                // mark and 3 edits give 3.
                removal.otherChanges = int(bucket->count) - 1;
                continue;
            }
            ReviewTrackGroup &group = groups[card.slot];
            group.id = trackID;
            group.title = title;
            group.artist = artist;
            if (track) {
                // A copy, so the changes below leave the caller's track as it was.
                group.track = *track;
                if (ref.hasLocalFile)
                    group.track->hasLocalFile = *ref.hasLocalFile;
                // Shows the pending artwork as if it were applied already; an empty value clears
                // the path. trackWithPendingArtwork does the same for a single track.
                if (card.artwork) {
                    if (card.artwork->value.isEmpty())
                        group.track->artworkPath.reset();
                    else
                        group.track->artworkPath = card.artwork->value;
                }
            }
            group.rows.reserve(bucket->count);
            // Rows within a card run oldest first, while the cards themselves run newest first.
            for (qsizetype position = bucket->first; position >= 0; position = next[size_t(position)]) {
                const JournalEntry &entry = entries.at(position);
                group.rows.append(makeRow(
                    entry, ReviewCopy::entryDescription(entry, tagNames, colorNames, playlistName, noCategories),
                    localFile, writeFileTags, true, chunkTimes));
            }
            group.hasRemoval = false;
        }
    });
    // Runs after forEach has returned, so all removals are filled. One file in Dropbox is enough
    // to set the flag; as_const keeps the loop from detaching the list.
    for (const RemovalRowModel &removal : std::as_const(model.removals))
        if (removal.hasLocalFile && ReviewCopy::isDropboxPath(removal.path)) {
            model.dropboxAffected = true;
            break;
        }
    return model;
}

QHash<QString, QString> tagNames(const QList<TagCategory> &snapshotCategories,
                                 const QList<TagCategory> &resolvedCategories)
{
    QHash<QString, QString> names;
    // insert replaces an existing name, so the order matters: the resolved categories come second,
    // and their name wins where both lists have the tag.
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
    // The first category with an id wins here, while in tagNames the last name does.
    for (const TagCategory &category : categories)
        if (!names.contains(category.id))
            names.insert(category.id, category.name);
    return names;
}

QHash<QString, QString> colorNames(const Snapshot *snapshot)
{
    QHash<QString, QString> names;
    // Without a snapshot the map is empty, and entryDescription then shows colours by their id.
    // Where an id repeats, the first colour keeps its name.
    if (!snapshot)
        return names;
    for (const RBColor &color : snapshot->colors)
        if (!names.contains(color.id))
            names.insert(color.id, color.name);
    return names;
}

// An op without a case of its own gets the secondary tint.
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
    // Reads the clock and the system locale on each call, so the same stamp can lose its bare time
    // once the day changes.
    return timeText(ts, QDateTime::currentDateTime(), QLocale::system());
}

std::optional<QString> timeText(const QString &ts, const QDateTime &now, const QLocale &locale)
{
    // Makes a formatter for a single stamp, so its caches bring nothing here; build uses one
    // formatter for many rows.
    return TimeFormatter(now, locale).text(ts);
}

// The four text fields need both the setting and a local file. A removal needs the file and a
// non-empty mark, as taking a mark back leaves the file alone. Artwork depends on neither
// argument, only on having a value.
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
    // Searches from the newest entry back and stops at the first setArtwork, so older ones have no
    // say. Track ids are not compared: the caller passes only the entries of this track.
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
