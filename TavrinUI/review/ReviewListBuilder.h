#pragma once

#include "model/JournalEntry.h"
#include "model/RBColor.h"
#include "model/RemovalReason.h"
#include "model/Snapshot.h"
#include "model/TagCategory.h"
#include "model/Track.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

// The named colours of the review's rows; the views map them to the theme.
enum class ReviewTint { green, red, yellow, orange, blue, purple, secondary };

// The theme's name of a tint ("green", ..., "secondary").
[[nodiscard]] QString tintName(ReviewTint tint);

// One pending entry as a row of the review.
struct ReviewEntryRowModel {
    JournalEntry entry;
    QString description;
    QString iconName; // platform symbol name
    ReviewTint iconTint = ReviewTint::secondary;
    std::optional<SrgbColor> swatch; // setColor rows of a track only
    std::optional<QString> timeText;
    bool touchesFile = false;

    bool operator==(const ReviewEntryRowModel &) const = default;
};

// One track with its pending entries, oldest first.
struct ReviewTrackGroup {
    QString id;
    QString title;
    QString artist;
    std::optional<Track> track;
    QList<ReviewEntryRowModel> rows;
    bool hasRemoval = false;

    bool operator==(const ReviewTrackGroup &) const = default;
};

// One track marked for removal.
struct RemovalRowModel {
    QString trackID;
    QString title;
    QString artist;
    std::optional<RemovalReason> reason;
    QString path; // empty unless the track has a path of its own
    bool hasLocalFile = false;
    int otherChanges = 0;

    bool operator==(const RemovalRowModel &) const = default;
};

// The Change List as the review shows it.
struct ReviewListModel {
    QList<ReviewTrackGroup> groups;  // most recently changed track first
    QList<RemovalRowModel> removals; // same order
    bool dropboxAffected = false;
    QList<ReviewEntryRowModel> libraryChanges; // Change List order

    [[nodiscard]] bool isEmpty() const { return groups.isEmpty() && removals.isEmpty() && libraryChanges.isEmpty(); }
    bool operator==(const ReviewListModel &) const = default;
};

// Builds the review's list from the Change List and the library. Pure: reads
// no file and no global state, so it runs on any thread. A large list's
// track cards are made side by side on the global thread pool, so the track
// lookup and the playlist names may be asked from several threads at once.
namespace ReviewListBuilder {

using PlaylistNameFunction = std::function<QString(const QString &playlistID)>;

// A track as the list reads it: the library's own value, not copied, and its
// local-file flag when that was checked again on disk.
struct ReviewTrackRef {
    const Track *track = nullptr; // null: not in the library
    std::optional<bool> hasLocalFile;
};
using TrackLookup = std::function<ReviewTrackRef(const QString &trackID)>;

[[nodiscard]] ReviewListModel build(const QList<JournalEntry> &entries, const QHash<QString, Track> &tracksByID,
                                    const QHash<QString, QString> &tagNames, const QHash<QString, QString> &colorNames,
                                    const PlaylistNameFunction &playlistName, bool writeFileTags,
                                    const QHash<QString, QString> &categoryNames);

// The same over tracks looked up where they live; a checked flag stands in
// for the track's own `hasLocalFile`, in the group's track too.
[[nodiscard]] ReviewListModel build(const QList<JournalEntry> &entries, const TrackLookup &tracksByID,
                                    const QHash<QString, QString> &tagNames, const QHash<QString, QString> &colorNames,
                                    const PlaylistNameFunction &playlistName, bool writeFileTags,
                                    const QHash<QString, QString> &categoryNames);

// Every tag of the first list, then of the second; a later id wins.
[[nodiscard]] QHash<QString, QString> tagNames(const QList<TagCategory> &snapshotCategories,
                                               const QList<TagCategory> &resolvedCategories);
[[nodiscard]] QHash<QString, QString> tagNames(const Snapshot *snapshot);
// The first occurrence of an id wins.
[[nodiscard]] QHash<QString, QString> categoryNames(const QList<TagCategory> &categories);
[[nodiscard]] QHash<QString, QString> colorNames(const Snapshot *snapshot);

[[nodiscard]] ReviewTint tint(JournalOp op);
// The time of an entry's stamp in the user's locale: the time alone today,
// day, month and time on any other day; nothing for a stamp that is not a
// full date and time with seconds and a zone.
[[nodiscard]] std::optional<QString> timeText(const QString &ts);
[[nodiscard]] std::optional<QString> timeText(const QString &ts, const QDateTime &now, const QLocale &locale);
[[nodiscard]] bool touchesFile(const JournalEntry &entry, bool hasLocalFile, bool writeFileTags);
[[nodiscard]] std::optional<Track> trackWithPendingArtwork(const std::optional<Track> &track,
                                                           const QList<JournalEntry> &entries);

} // namespace ReviewListBuilder
