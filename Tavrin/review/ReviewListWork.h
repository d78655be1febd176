#pragma once

#include "ReviewListBuilder.h"
#include "model/JournalEntry.h"
#include "model/PendingSummary.h"
#include "model/Snapshot.h"
#include "model/TagCategory.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

// One item of the review's flat list: a card's header, one of its rows, or its end.
struct ReviewListItem {
    enum class Kind {
        libraryHeader,
        libraryRow,
        libraryEnd,
        removalsHeader,
        removalRow,
        removalsEnd,
        trackHeader,
        trackRow,
        trackEnd
    };
    Kind kind = Kind::trackRow;
    QString key;     // unique in the list, stable across rebuilds
    QString cardKey; // "library", "removals" or "track:<id>"
    QString entryID; // rows of entries: the entry's id text
    QString trackID;
    QString title; // headers: the card's title; removal rows: the track's title
    QString artist;
    QString text; // rows: the description; removals header: the detail line
    QString iconName;
    QString tint;
    QString swatch; // "#rrggbb" of setColor rows, else empty
    QString timeText;
    bool touchesFile = false;
    int count = 0;  // headers: rows in the card
    QString reason; // removal rows: the reason's name, empty for none
    QString path;
    bool hasLocalFile = false;
    int otherChanges = 0;
    QString artworkPath;   // track headers: with pending artwork applied
    bool hasTrack = false; // track headers: the track is in the working copy
    bool firstInCard = false;
    bool lastInCard = false;
    // Hashes of the key and of everything shown, made off the main thread so
    // the model's update compares numbers, not texts.
    size_t keyHash = 0;
    size_t contentHash = 0;

    void computeHashes();
    bool operator==(const ReviewListItem &) const = default;
};

// What the main thread hands the build: cheap copies of shared data only.
struct ReviewBuildInputs {
    QList<JournalEntry> entries;
    std::shared_ptr<const Snapshot> snapshot;
    QHash<QString, const Track *> tracksByID; // points into `snapshot`
    QList<TagCategory> resolvedCategories;
    bool writeFileTags = true;
    bool trashFilesOnRemove = true;
};

// The list and the counts, built off the main thread.
struct ReviewBuildResult {
    ReviewListModel list;
    PendingSummary summary;
    QList<ReviewListItem> items;
    qint64 entryCount = 0;
    qint64 trackCount = 0; // distinct track ids among the entries
};

namespace ReviewListWork {

// A pending entry's track as the list reads it: the working copy's own value
// (null: not in the library), its local file checked again on disk
// (streaming tracks and relative paths keep their own flag). Reads the disk,
// so never on the main thread.
[[nodiscard]] ReviewListBuilder::ReviewTrackRef checkedTrack(const ReviewBuildInputs &inputs, const QString &trackID);
// How many distinct tracks the entries touch.
[[nodiscard]] qint64 trackCount(const QList<JournalEntry> &entries);
// Names playlists by id as the working copy does: its first playlist with
// that id, else "#" and the id.
[[nodiscard]] ReviewListBuilder::PlaylistNameFunction playlistNames(const Snapshot *snapshot);
// The whole build: reads files (the re-check), so never on the main thread.
[[nodiscard]] ReviewBuildResult build(const ReviewBuildInputs &inputs);
// Frees a result on a worker thread: a large one takes longer to free than a frame lasts.
void releaseInBackground(ReviewBuildResult &&result);
// The flat items of a list, cards in the tab's order.
[[nodiscard]] QList<ReviewListItem> flatten(const ReviewListModel &list, bool trashFilesOnRemove);

} // namespace ReviewListWork
