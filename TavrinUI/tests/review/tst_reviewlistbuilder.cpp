// The review list: grouping and order, removals, rows by table, names and times.
#include "ReviewCopy.h"
#include "ReviewListBuilder.h"

#include <QtTest>

#include <ctime>

namespace {

// Shared by all tests in the process, so the minute an entry gets depends on how many were made
// before it. The tests therefore compare with entry.ts and do not expect a fixed time.
int serial = 0;

// Makes a track entry with a fresh id, so two entries with the same content can still be told
// apart.
JournalEntry entry(const QString &trackID, JournalOp op, const QString &value = {}, const QString &prev = {})
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    // The minute is padded to two digits, 7 giving "07", and starts again after 59. Past 60
    // entries the times no longer rise, so "newest" in these tests means the later place in the
    // list, not the later time.
    e.ts = QStringLiteral("2026-03-01T09:%1:00Z").arg(serial++ % 60, 2, 10, QLatin1Char('0'));
    e.trackID = trackID;
    e.op = op;
    e.value = value;
    e.prev = prev;
    // "Stored" marks texts carried by the entry itself, while track() uses "Title" and "Artist". A
    // failed comparison shows which source was taken.
    e.trackTitle = QStringLiteral("Stored ") + trackID;
    e.trackArtist = QStringLiteral("Stored Artist");
    return e;
}

// Makes an entry that belongs to no track: the track ID is null and the stored title and artist
// are cleared again. tagID is optional because some rows need to test an entry without one.
JournalEntry libraryEntry(JournalOp op, const std::optional<QString> &tagID, const QString &value,
                          const QString &prev = {})
{
    JournalEntry e = entry(QString(), op, value, prev);
    e.trackTitle.clear();
    e.trackArtist.clear();
    e.tagID = tagID;
    return e;
}

// The default location is an absolute path, and hasLocalFile and fileType keep their defaults.
// Tests change one of them at a time to see when a row stops touching a file.
Track track(const QString &id, const QString &location = QStringLiteral("/music/a.mp3"))
{
    Track t;
    t.id = id;
    t.title = QStringLiteral("Title ") + id;
    t.artist = QStringLiteral("Artist ") + id;
    t.location = location;
    return t;
}

// Runs the builder with one known tag, colour, category and playlist, so that any other ID shows
// the fallback text. The playlist lookup answers "#" plus the ID for anything but p1.
ReviewListModel build(const QList<JournalEntry> &entries, const QHash<QString, Track> &tracks = {},
                      bool writeFileTags = true)
{
    const QHash<QString, QString> tags{{QStringLiteral("7"), QStringLiteral("Warmup")}};
    const QHash<QString, QString> colors{{QStringLiteral("3"), QStringLiteral("Orange")}};
    const QHash<QString, QString> categories{{QStringLiteral("c1"), QStringLiteral("Mood")}};
    return ReviewListBuilder::build(
        entries, tracks, tags, colors,
        [](const QString &id) { return id == u"p1" ? QStringLiteral("Peak") : u'#' + id; }, writeFileTags, categories);
}

// Describes a single entry with the same tag, colour and playlist names as build(), so its result
// can be held against a row that the builder made. Category names are left out unless the caller
// passes them.
QString describe(const JournalEntry &e, const QHash<QString, QString> &categories = {})
{
    const QHash<QString, QString> tags{{QStringLiteral("7"), QStringLiteral("Warmup")}};
    const QHash<QString, QString> colors{{QStringLiteral("3"), QStringLiteral("Orange")}};
    return ReviewCopy::entryDescription(
        e, tags, colors, [](const QString &id) { return id == u"p1" ? QStringLiteral("Peak") : u'#' + id; },
        categories);
}

} // namespace

// The tests make journal entries with the helpers above, run them through build() and check which
// of three lists they land in: library changes, track groups or removals. Others check row texts,
// symbols and tints, the name tables and the time format directly. The position of an entry in the
// input decides the order, so the sequence in each entry list is part of the test.
class TestReviewListBuilder : public QObject
{
    Q_OBJECT

private slots:
    void emptyChangeList()
    {
        const ReviewListModel model = build({});
        // The model counts as empty when no entries come in, and no Dropbox path can be affected.
        QVERIFY(model.isEmpty());
        QVERIFY(!model.dropboxAffected);
    }

    void libraryRowsKeepOrderAndNeverGroup()
    {
        const QList<JournalEntry> entries{
            libraryEntry(JournalOp::deleteTag, QStringLiteral("9"), {}, QStringLiteral("Old")),
            libraryEntry(JournalOp::createTag, std::nullopt, QStringLiteral(R"({"categoryID":"c1","name":"Dark"})")),
        };
        const ReviewListModel model = build(entries);
        QVERIFY(model.groups.isEmpty());
        QVERIFY(model.removals.isEmpty());
        QCOMPARE(model.libraryChanges.size(), 2);
        // Library rows come in the order of the input, whereas track groups show the newest first.
        QCOMPARE(model.libraryChanges[0].entry.id, entries[0].id);
        // The value of a createTag entry is JSON; its categoryID c1 is looked up and gives "Mood".
        QCOMPARE(model.libraryChanges[1].description, QString::fromUtf8("New tag “Dark” in Mood"));
        QVERIFY(!model.libraryChanges[1].touchesFile);
    }

    void newestTrackFirstRowsOldestFirst()
    {
        // A has entries at 0 and 3, B has one at 1. A's newest entry is later than B's, so A comes
        // first although both began in the same order. The library entry between them belongs to
        // neither group.
        const QList<JournalEntry> entries{
            entry("A", JournalOp::setRating, "3"),
            entry("B", JournalOp::setRating, "2"),
            libraryEntry(JournalOp::moveTag, QStringLiteral("7"), "2", "1"),
            entry("A", JournalOp::setGenre, "House"),
        };
        const ReviewListModel model = build(entries, {{"A", track("A")}, {"B", track("B")}});
        QCOMPARE(model.groups.size(), 2);
        QCOMPARE(model.groups[0].id, QStringLiteral("A"));
        QCOMPARE(model.groups[1].id, QStringLiteral("B"));
        QCOMPARE(model.groups[0].rows.size(), 2);
        // Inside a group the order is the opposite of the groups: oldest first, here entries 0 and
        // 3.
        QCOMPARE(model.groups[0].rows[0].entry.id, entries[0].id);
        QCOMPARE(model.groups[0].rows[1].entry.id, entries[3].id);
        QVERIFY(!model.groups[0].hasRemoval);
    }

    void removalRowsReplaceGroups()
    {
        Track a = track("A", QStringLiteral("/Users/dj/Library/CloudStorage/Dropbox/a.mp3"));
        const QList<JournalEntry> entries{
            entry("A", JournalOp::setRating, "3"),
            entry("A", JournalOp::removeTrack, "duplicate"),
            entry("A", JournalOp::removeTrack, ""), // an empty value does not clear the mark
            entry("B", JournalOp::removeTrack, "obsolete"),
        };
        const ReviewListModel model = build(entries, {{"A", a}});
        QVERIFY(model.groups.isEmpty());
        QCOMPARE(model.removals.size(), 2);
        // Removals are also listed newest first, and B's entry is the last of all.
        QCOMPARE(model.removals[0].trackID, QStringLiteral("B"));
        // "obsolete" is not one of the known reasons. The track is still a removal, only without a
        // reason.
        QCOMPARE(model.removals[0].reason, std::nullopt);
        // B is not in the track table, so its title comes from the entry, its path is empty and it
        // has no local file.
        QCOMPARE(model.removals[0].title, QStringLiteral("Stored B"));
        QCOMPARE(model.removals[0].path, QString());
        QVERIFY(!model.removals[0].hasLocalFile);
        QCOMPARE(model.removals[1].reason, std::optional(RemovalReason::duplicate));
        // A has three entries and the one that marks it is not counted. The rating and the later
        // empty removal make 2.
        QCOMPARE(model.removals[1].otherChanges, 2);
        QCOMPARE(model.removals[1].path, a.location);
        // One removed track with a local file in Dropbox is enough to set the flag.
        QVERIFY(model.dropboxAffected);

        a.hasLocalFile = false; // the same path without a file does not count
        QVERIFY(!build(entries, {{"A", a}}).dropboxAffected);
    }

    // Enough tracks that the cards are made in several parts side by side
    // and the times come from a table made ahead: the order, every card's
    // rows and their times are those of one pass.
    void manyTracksKeepOrder()
    {
        QList<JournalEntry> entries;
        QHash<QString, Track> tracks;
        for (int i = 0; i < 6000; ++i) {
            // 7919 and 2500 share no factor, so the first 2500 steps hit every ID once in a
            // scattered order, and then the sequence repeats. After 6000 entries each ID has two
            // or three of them, far apart in the list.
            const QString id = QString::number((i * 7919) % 2500);
            if (!tracks.contains(id) && i % 3 != 0)
                tracks.insert(id, track(id));
            // 2500 is a multiple of 4, so i % 4 is the same for all entries of an ID. A marked
            // track thus consists of removal entries alone.
            const bool mark = id.toInt() % 11 == 0 && i % 4 == 0;
            entries.append(mark ? entry(id, JournalOp::removeTrack, "duplicate")
                                : entry(id, JournalOp::setGenre, QStringLiteral("Genre %1").arg(i)));
        }
        // The reference: tracks by their newest entry, newest first.
        QHash<QString, QList<qsizetype>> positions;
        // Positions are appended in list order, so each list rises and its last() is the track's
        // newest entry.
        for (qsizetype i = 0; i < entries.size(); ++i)
            positions[entries[i].trackID].append(i);
        // The keys of a hash come in no fixed order. No two tracks share a newest position, so the
        // sort has exactly one possible result.
        QStringList order = positions.keys();
        std::sort(order.begin(), order.end(),
                  [&](const QString &a, const QString &b) { return positions[a].last() > positions[b].last(); });
        // One removal entry anywhere in the history is enough to move the whole track from the
        // groups to the removals.
        auto marked = [&](const QString &id) {
            return std::any_of(positions[id].cbegin(), positions[id].cend(),
                               [&](qsizetype p) { return entries[p].op == JournalOp::removeTrack; });
        };

        const ReviewListModel model = build(entries, tracks);
        QStringList groupIDs, removalIDs;
        for (const ReviewTrackGroup &group : model.groups)
            groupIDs.append(group.id);
        for (const RemovalRowModel &removal : model.removals)
            removalIDs.append(removal.trackID);
        QStringList expectedGroups, expectedRemovals;
        // Splitting the sorted list in one pass keeps the newest-first order in both halves.
        for (const QString &id : order)
            (marked(id) ? expectedRemovals : expectedGroups).append(id);
        QCOMPARE(groupIDs, expectedGroups);
        QCOMPARE(removalIDs, expectedRemovals);
        // Two empty lists would compare equal as well, so this makes sure there were removals to
        // check.
        QVERIFY(!expectedRemovals.isEmpty());
        for (const ReviewTrackGroup &group : model.groups) {
            // The positions of a track, oldest first, are exactly the order in which its rows must
            // appear.
            const QList<qsizetype> &at = positions[group.id];
            QCOMPARE(group.rows.size(), at.size());
            for (qsizetype r = 0; r < at.size(); ++r) {
                // The whole entry is compared, so a row that ended up in the wrong group or place
                // is noticed even if its text looks right.
                QCOMPARE(group.rows[r].entry, entries[at[r]]);
                QCOMPARE(group.rows[r].description, describe(entries[at[r]]));
                // The time prepared in the builder must equal the one worked out singly for the
                // same timestamp.
                QCOMPARE(group.rows[r].timeText, ReviewListBuilder::timeText(entries[at[r]].ts));
            }
            QCOMPARE(group.track.has_value(), tracks.contains(group.id));
            // The title comes from the track table if the ID is there, and from the entry if not.
            QCOMPARE(group.title,
                     tracks.contains(group.id) ? QStringLiteral("Title ") + group.id : "Stored " + group.id);
        }
        // One entry is the removal being shown, the remaining ones are the other changes: three
        // entries give 2.
        for (const RemovalRowModel &removal : model.removals)
            QCOMPARE(removal.otherChanges, positions[removal.trackID].size() - 1);
    }

    void unmarkedOnlyEntryIsARow()
    {
        // An empty value is no removal mark. With no earlier mark to keep, the track becomes an
        // ordinary group with this entry as its row.
        const ReviewListModel model = build({entry("A", JournalOp::removeTrack, "")}, {{"A", track("A")}});
        QCOMPARE(model.groups.size(), 1);
        const ReviewEntryRowModel &row = model.groups[0].rows[0];
        QCOMPARE(row.description, QString::fromUtf8("Remove · Unmarked"));
        QCOMPARE(row.iconName, QStringLiteral("trash"));
        QCOMPARE(row.iconTint, ReviewTint::red);
        QVERIFY(!row.touchesFile);
    }

    void titleArtistAndLocalFile_data()
    {
        QTest::addColumn<std::optional<Track>>("known");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<bool>("touches"); // a genre edit with writeFileTags on
        // An empty title is still a title and is shown empty; the stored one is used only when the
        // track itself is unknown.
        Track emptyTitle = track("A");
        emptyTitle.title.clear();
        // The artist is optional, and here it is reset, not emptied. That makes the group fall
        // back to the stored artist.
        Track noArtist = track("A");
        noArtist.artist.reset();
        // The path is absolute and hasLocalFile is untouched, so fileType alone makes the genre
        // edit touch no file.
        Track streaming = track("A");
        streaming.fileType = 20;
        Track missing = track("A");
        missing.hasLocalFile = false;
        QTest::newRow("not in library") << std::optional<Track>() << "Stored A"
                                        << "Stored Artist" << false;
        QTest::newRow("present") << std::optional(track("A")) << "Title A"
                                 << "Artist A" << true;
        QTest::newRow("empty title kept") << std::optional(emptyTitle) << ""
                                          << "Artist A" << true;
        QTest::newRow("no artist") << std::optional(noArtist) << "Title A"
                                   << "Stored Artist" << true;
        QTest::newRow("streaming") << std::optional(streaming) << "Title A"
                                   << "Artist A" << false;
        QTest::newRow("file missing") << std::optional(missing) << "Title A"
                                      << "Artist A" << false;
        // A relative path does not count as a local file, whatever hasLocalFile says.
        QTest::newRow("relative path") << std::optional(track("A", "music/a.mp3")) << "Title A"
                                       << "Artist A" << false;
    }
    void titleArtistAndLocalFile()
    {
        QFETCH(std::optional<Track>, known);
        QFETCH(QString, title);
        QFETCH(QString, artist);
        QFETCH(bool, touches);
        QHash<QString, Track> tracks;
        // For the row without a track the table stays empty, which is how the builder sees a track
        // that is not in the library.
        if (known)
            tracks.insert("A", *known);
        const ReviewListModel model = build({entry("A", JournalOp::setGenre, "House")}, tracks);
        QCOMPARE(model.groups[0].title, title);
        QCOMPARE(model.groups[0].artist, artist);
        QCOMPARE(model.groups[0].track.has_value(), known.has_value());
        QCOMPARE(model.groups[0].rows[0].touchesFile, touches);
        // With writeFileTags off, the same genre edit touches no file in any of the rows.
        QVERIFY(!build({entry("A", JournalOp::setGenre, "House")}, tracks, false).groups[0].rows[0].touchesFile);
    }

    void pendingArtwork()
    {
        // The track has no local file, and writeFileTags is off in the first build. An artwork row
        // is marked as touching the file all the same, unlike the genre rows above.
        Track a = track("A");
        a.hasLocalFile = false;
        a.artworkPath = QStringLiteral("/old.jpg");
        ReviewListModel model = build({entry("A", JournalOp::setArtwork, "/staged/new.jpg")}, {{"A", a}}, false);
        QVERIFY(model.groups[0].rows[0].touchesFile);
        // The group holds its own version of the track, with the pending picture in place of
        // "/old.jpg".
        QCOMPARE(model.groups[0].track->artworkPath, std::optional<QString>("/staged/new.jpg"));
        // The later entry decides. Its empty value discards the suggestion and leaves no artwork
        // at all; "/old.jpg" does not come back.
        model = build({entry("A", JournalOp::setArtwork, "/staged/new.jpg"), entry("A", JournalOp::setArtwork, "")},
                      {{"A", a}});
        QCOMPARE(model.groups[0].track->artworkPath, std::nullopt);
        QCOMPARE(model.groups[0].rows[1].description, QStringLiteral("Artwork suggestion discarded"));
        QVERIFY(!model.groups[0].rows[1].touchesFile);
    }

    void swatchOnlyOnTrackColorRows()
    {
        const ReviewListModel model = build({entry("A", JournalOp::setColor, "3"), entry("A", JournalOp::setColor, ""),
                                             entry("A", JournalOp::setRating, "1")});
        QCOMPARE(model.groups[0].rows[0].swatch, std::optional(RBColor::swatch(QStringLiteral("3"))));
        // Clearing the colour still gives a swatch, the one for no colour. Only rows of another
        // kind have none.
        QCOMPARE(model.groups[0].rows[1].swatch, std::optional(RBColor::swatch(std::nullopt)));
        QCOMPARE(model.groups[0].rows[2].swatch, std::nullopt);
    }

    void rowTexts_data()
    {
        QTest::addColumn<JournalEntry>("e");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("symbol");
        // The tint is stored as an int, so the table needs no column of the enum type; rowTexts
        // casts the builder's result in the same way.
        QTest::addColumn<int>("tint");
        // Shortens the rows below and decodes their texts as UTF-8, which the arrows, dots and
        // curly quotes need.
        const auto row = [](const char *name, const JournalEntry &e, const char *text, const char *symbol,
                            ReviewTint t) {
            QTest::newRow(name) << e << QString::fromUtf8(text) << QString::fromUtf8(symbol) << int(t);
        };
        row("addTag", entry("A", JournalOp::addTag, "7"), "+ Warmup", "tag.fill", ReviewTint::green);
        // Tag 8 is not in the name table, so its ID is shown. The sign in front is a true minus,
        // not a hyphen.
        row("removeTag unknown", entry("A", JournalOp::removeTag, "8"), "− Tag #8", "tag.fill", ReviewTint::red);
        // The previous value is empty and reads as 0.
        row("rating empty prev", entry("A", JournalOp::setRating, "4"), "Rating 0 → 4", "star.fill",
            ReviewTint::yellow);
        row("rating cleared", entry("A", JournalOp::setRating, "", "5"), "Rating 5 → 0", "star.fill",
            ReviewTint::yellow);
        row("color named", entry("A", JournalOp::setColor, "3"), "Color → Orange", "paintpalette", ReviewTint::orange);
        // An empty value means the colour is taken away, while an unknown ID such as 9 is shown
        // with its number.
        row("color none", entry("A", JournalOp::setColor, ""), "Color → none", "paintpalette", ReviewTint::orange);
        row("color unknown", entry("A", JournalOp::setColor, "9"), "Color → Color #9", "paintpalette",
            ReviewTint::orange);
        row("genre", entry("A", JournalOp::setGenre, "House"), "Genre → House", "pencil", ReviewTint::secondary);
        row("artist", entry("A", JournalOp::setArtist, "X"), "Artist → X", "pencil", ReviewTint::secondary);
        row("title", entry("A", JournalOp::setTitle, "Y"), "Title → Y", "pencil", ReviewTint::secondary);
        row("playlist", entry("A", JournalOp::addToPlaylist, "p1"), "→ Playlist “Peak”", "text.badge.plus",
            ReviewTint::blue);
        // For this operation prev carries the marker "dup-ok" instead of an earlier value. The
        // name "#p2" is what the playlist lookup returns for an unknown ID.
        row("playlist dup", entry("A", JournalOp::addToPlaylist, "p2", "dup-ok"),
            "→ Playlist “#p2” (duplicate confirmed)", "text.badge.plus", ReviewTint::blue);
        row("remove defective", entry("A", JournalOp::removeTrack, "defective"), "Remove · Defective",
            "exclamationmark.triangle", ReviewTint::red);
        row("remove duplicate", entry("A", JournalOp::removeTrack, "duplicate"), "Remove · Duplicate", "doc.on.doc",
            ReviewTint::red);
        row("remove unwanted", entry("A", JournalOp::removeTrack, "unwanted"), "Remove · Unwanted", "trash",
            ReviewTint::red);
        // A reason outside the known ones is shown as written, without a capital, and gets the
        // trash symbol.
        row("remove other", entry("A", JournalOp::removeTrack, "obsolete"), "Remove · obsolete", "trash",
            ReviewTint::red);
        // An empty album means removal and has its own wording, not an arrow pointing to nothing.
        row("album removed", entry("A", JournalOp::setAlbum, ""), "Album removed", "pencil", ReviewTint::secondary);
        row("album", entry("A", JournalOp::setAlbum, "LP"), "Album → LP", "pencil", ReviewTint::secondary);
        row("artwork", entry("A", JournalOp::setArtwork, "/a.jpg"), "New artwork (online)", "photo",
            ReviewTint::purple);
        // The value is not JSON, so no name or category can be read and only the bare text
        // remains.
        row("create bad", libraryEntry(JournalOp::createTag, std::nullopt, "nope"), "New tag", "plus.circle.fill",
            ReviewTint::green);
        // The name is readable but c9 is not in the table, so the category appears by its ID.
        row("create unknown category",
            libraryEntry(JournalOp::createTag, std::nullopt, R"({"categoryID":"c9","name":"N"})"),
            "New tag “N” in Category #c9", "plus.circle.fill", ReviewTint::green);
        // Both names come from the entry, prev before value. The table calls tag 7 "Warmup", and
        // that plays no part here.
        row("rename tag", libraryEntry(JournalOp::renameTag, QStringLiteral("7"), "B", "A"), "Tag “A” → “B”", "pencil",
            ReviewTint::secondary);
        row("rename no id", libraryEntry(JournalOp::renameTag, std::nullopt, "B", "A"), "Tag “A” → “B”", "pencil",
            ReviewTint::secondary);
        // The name comes from the table, and the two positions are taken from prev and value as
        // they stand.
        row("move", libraryEntry(JournalOp::moveTag, QStringLiteral("7"), "3", "1"), "“Warmup” · Position 1 → 3",
            "arrow.up.arrow.down", ReviewTint::blue);
        row("move no id", libraryEntry(JournalOp::moveTag, std::nullopt, "3", "1"), "“Tag #?” · Position 1 → 3",
            "arrow.up.arrow.down", ReviewTint::blue);
        // Four rows walk down the fallbacks for a deleted tag: the name stored in prev, then the
        // table, then "#" with the ID, and last "#?" when there is no ID. Here prev wins although
        // tag 7 is known.
        row("delete prev", libraryEntry(JournalOp::deleteTag, QStringLiteral("7"), "", "Gone"), "Delete tag “Gone”",
            "trash", ReviewTint::red);
        row("delete known", libraryEntry(JournalOp::deleteTag, QStringLiteral("7"), ""), "Delete tag “Warmup”", "trash",
            ReviewTint::red);
        row("delete #77", libraryEntry(JournalOp::deleteTag, QStringLiteral("77"), ""), "Delete tag “#77”", "trash",
            ReviewTint::red);
        row("delete no id", libraryEntry(JournalOp::deleteTag, std::nullopt, ""), "Delete tag “#?”", "trash",
            ReviewTint::red);
    }
    void rowTexts()
    {
        QFETCH(JournalEntry, e);
        QFETCH(QString, text);
        QFETCH(QString, symbol);
        QFETCH(int, tint);
        // No category names are passed here, which is why "c9" above can only appear by its ID.
        QCOMPARE(describe(e), text);
        QCOMPARE(ReviewCopy::entrySymbol(e), symbol);
        QCOMPARE(int(ReviewListBuilder::tint(e.op)), tint);
    }

    void renameCategoryUsesCategoryNames()
    {
        // Renaming a category uses the same operation as renaming a tag. What tells them apart is
        // that the ID in tagID is found among the category names.
        const JournalEntry e = libraryEntry(JournalOp::renameTag, QStringLiteral("c1"), "Vibe", "Mood");
        QCOMPARE(describe(e, {{"c1", "Mood"}}), QString::fromUtf8("Category “Mood” → “Vibe”"));
        // Track rows get no category names: a createTag is a library row only.
        const ReviewListModel model = build({e});
        // build() passes its category table on to library rows, so the same text must come out
        // without naming the table here.
        QCOMPARE(model.libraryChanges[0].description, QString::fromUtf8("Category “Mood” → “Vibe”"));
    }

    void nameTables()
    {
        TagCategory snapshotCat{
            QStringLiteral("c1"), QStringLiteral("Mood"), 0, {TagDef{QStringLiteral("1"), QStringLiteral("Old"), 0}}};
        TagCategory resolved{QStringLiteral("c1"),
                             QStringLiteral("Renamed"),
                             0,
                             {TagDef{QStringLiteral("1"), QStringLiteral("New"), 0}}};
        // For tags the later argument wins: ID 1 is "Old" in the snapshot and "New" in the
        // resolved list.
        QCOMPARE(ReviewListBuilder::tagNames({snapshotCat}, {resolved}).value("1"), QStringLiteral("New"));
        // For categories the first entry with an ID wins instead, so "Renamed" is ignored.
        QCOMPARE(ReviewListBuilder::categoryNames({snapshotCat, resolved}).value("c1"), QStringLiteral("Mood"));
        Snapshot snapshot;
        // Two colours share ID 1, and the first one is kept.
        snapshot.colors = {RBColor{"1", "Pink"}, RBColor{"1", "Other"}};
        QCOMPARE(ReviewListBuilder::colorNames(&snapshot).value("1"), QStringLiteral("Pink"));
        // A null pointer gives an empty table, so these can be called before there is a snapshot.
        QVERIFY(ReviewListBuilder::colorNames(nullptr).isEmpty());
        QVERIFY(ReviewListBuilder::tagNames(nullptr).isEmpty());
    }

    void timeText_data()
    {
        QTest::addColumn<QString>("tz");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("ts");
        QTest::addColumn<QString>("expected"); // "-": no text
        // "now" is 2026-03-01 12:00 UTC.
        QTest::newRow("today utc en") << "UTC"
                                      << "en_US"
                                      << "2026-03-01T09:15:42Z"
                                      << "9:15 AM";
        // Another day than "now" puts day and month in front of the time, without a year.
        QTest::newRow("other day en") << "UTC"
                                      << "en_US"
                                      << "2026-02-27T21:05:00Z"
                                      << "2/27, 9:05 PM";
        QTest::newRow("other day de") << "UTC"
                                      << "de_DE"
                                      << "2026-02-27T21:05:00Z"
                                      << "27.02., 21:05";
        QTest::newRow("today de") << "UTC"
                                  << "de_DE"
                                  << "2026-03-01T09:15:42Z"
                                  << "09:15";
        // Their short time format carries seconds; a row's time does not.
        QTest::newRow("today C") << "UTC"
                                 << "C"
                                 << "2026-03-01T09:15:42Z"
                                 << "09:15";
        QTest::newRow("today POSIX") << "UTC"
                                     << "POSIX"
                                     << "2026-03-01T21:05:42Z"
                                     << "21:05";
        // The day is the local one: 1 March in Tokyo is today there, 28 February in New York is not.
        QTest::newRow("zone moves day") << "Asia/Tokyo"
                                        << "de_DE"
                                        << "2026-02-28T20:00:00Z"
                                        << "05:00";
        // 03:00 UTC is 22:00 of the day before in New York, five hours behind in winter, so the
        // date is shown.
        QTest::newRow("zone keeps day") << "America/New_York"
                                        << "de_DE"
                                        << "2026-03-01T03:00:00Z"
                                        << "28.02., 22:00";
        // An offset in the timestamp is honoured: 11:00 at +02:00 is 9:00 UTC.
        QTest::newRow("offset zone") << "UTC"
                                     << "en_US"
                                     << "2026-03-01T11:00:00+02:00"
                                     << "9:00 AM";
        // Without a zone the moment is not fixed, so there is no text rather than a guess.
        QTest::newRow("no zone") << "UTC"
                                 << "en_US"
                                 << "2026-03-01T09:15:42"
                                 << "-";
        // Seconds are required in the timestamp, although they are not shown.
        QTest::newRow("no seconds") << "UTC"
                                    << "en_US"
                                    << "2026-03-01T09:15Z"
                                    << "-";
        QTest::newRow("date only") << "UTC"
                                   << "en_US"
                                   << "2026-03-01"
                                   << "-";
        QTest::newRow("garbage") << "UTC"
                                 << "en_US"
                                 << "yesterday"
                                 << "-";
    }
    void timeText()
    {
        QFETCH(QString, tz);
        QFETCH(QString, locale);
        QFETCH(QString, ts);
        QFETCH(QString, expected);
        // The local zone is read from the environment, and tzset makes the C library pick up the
        // new value before the time is converted.
        qputenv("TZ", tz.toUtf8());
        tzset();
        // "Now" is passed in as a fixed moment, so the today rows do not depend on the day the
        // test runs.
        const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        const std::optional<QString> text = ReviewListBuilder::timeText(ts, now, QLocale(locale));
        if (expected == u"-") {
            QCOMPARE(text, std::nullopt);
        } else {
            QVERIFY(text.has_value());
            // Qt may write a narrow no-break space before AM/PM.
            QString got = *text;
            got.replace(QChar(0x202F), u' ');
            QCOMPARE(got, expected);
        }
        // The variable holds for the whole process, so it is removed and the zone read again
        // before the next row or test.
        qunsetenv("TZ");
        tzset();
    }
};

// No window is needed for building lists and texts, so a QCoreApplication will do.
QTEST_GUILESS_MAIN(TestReviewListBuilder)
#include "tst_reviewlistbuilder.moc"
