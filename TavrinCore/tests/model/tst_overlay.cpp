/*
 * Checks two uses of a list of journal entries: laying them over a track with JournalOverlay, and
 * counting them into a PendingSummary. The overlay rows start from the track of baseTrack(), apply
 * the entries in list order and compare whole tracks or just the tag ids. A resolved tag library,
 * holding deleted ids and aliases, can be passed as a third argument and acts after the entries.
 * The summary rows look up the track id of an entry in a small hash of tracks and count removals
 * and file writes from what they find there. The summary is also checked for its JSON form and for
 * whether it touches files at all.
 */
#include "model/JournalOverlay.h"
#include "model/PendingSummary.h"

#include <QJsonDocument>
#include <QTest>

using IDMap = QHash<QString, QString>;
using Entries = QList<JournalEntry>;

namespace {

// Builds an entry whose track id defaults to "1", the id of baseTrack(). The timestamp is the same
// for every entry, so in these tests "newest" can only mean the later place in the list. The UUID
// is fresh on each call, so a test that expects the same entry back has to reuse the object
// instead of calling this twice.
JournalEntry entry(JournalOp op, const QString &value, const QString &trackID = QStringLiteral("1"))
{
    return JournalEntry{QUuid::createUuid(),
                        QStringLiteral("2026-01-01T00:00:00Z"),
                        trackID,
                        op,
                        value,
                        {},
                        {},
                        {},
                        std::nullopt,
                        std::nullopt,
                        std::nullopt};
}

// Gives the fields that the set-style ops change a non-empty start value, so that clearing one
// shows up in a comparison. The rating 2 doubles as the value expected when a rating text is
// refused, and the tags 5 and 9 are the starting list for the tag rows.
Track baseTrack()
{
    Track track;
    track.id = QStringLiteral("1");
    track.title = QStringLiteral("Old Title");
    track.artist = QStringLiteral("Old Artist");
    track.artistID = QStringLiteral("11");
    track.genre = QStringLiteral("Techno");
    track.genreID = QStringLiteral("12");
    track.album = QStringLiteral("Old Album");
    track.rating = 2;
    track.colorID = QStringLiteral("3");
    track.artworkPath = QStringLiteral("/PIONEER/art.jpg");
    track.location = QStringLiteral("/music/a.mp3");
    track.tagIDs = {QStringLiteral("5"), QStringLiteral("9")};
    return track;
}

} // namespace

// QCOMPARE finds this overload by argument-dependent lookup and prints it when two summaries
// differ. It therefore stands outside the unnamed namespace, beside the type. The numbers appear
// in the order used by the PendingSummary{...} initialisers in the rows. QTest::toString allocates
// the text and the test framework frees it.
char *toString(const PendingSummary &s)
{
    return QTest::toString(QStringLiteral("{%1, %2, %3, %4, %5}")
                               .arg(s.count)
                               .arg(s.removals)
                               .arg(s.removalsWithFile)
                               .arg(s.fileTagWrites)
                               .arg(s.artworkWrites));
}

class TestOverlay : public QObject
{
    Q_OBJECT

private slots:
    void perEntry_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<Track>("expected");
        const Track base = baseTrack();
        // Copies the base track before changing it, so a row names only the fields that should
        // differ and the comparison of whole tracks catches any other change.
        auto changed = [&](auto change) {
            Track track = base;
            change(track);
            return track;
        };

        QTest::newRow("nothing") << Entries{} << base;
        // An empty value is kept as an empty title, whereas for genre, artist, album, colour and
        // artwork it means no value at all.
        QTest::newRow("title may become empty")
            << Entries{entry(JournalOp::setTitle, "")} << changed([](Track &t) { t.title = ""; });
        // This row and the next hold the same two entries in opposite order. The later one
        // decides, so clearing is not final and a genre set afterwards comes back.
        QTest::newRow("genre then empty: no genre")
            << Entries{entry(JournalOp::setGenre, "House"), entry(JournalOp::setGenre, "")}
            << changed([](Track &t) { t.genre = std::nullopt; });
        QTest::newRow("empty then genre: genre")
            << Entries{entry(JournalOp::setGenre, ""), entry(JournalOp::setGenre, "House")}
            << changed([](Track &t) { t.genre = "House"; });
        // Only the names go away: artistID stays "11", because the expected track differs from the
        // base in artist and album alone.
        QTest::newRow("artist and album cleared, ids kept")
            << Entries{entry(JournalOp::setArtist, ""), entry(JournalOp::setAlbum, "")}
            << changed([](Track &t) { t.artist = t.album = std::nullopt; });
        QTest::newRow("colour set and cleared")
            << Entries{entry(JournalOp::setColor, "8")} << changed([](Track &t) { t.colorID = "8"; });
        QTest::newRow("no colour") << Entries{entry(JournalOp::setColor, "")}
                                   << changed([](Track &t) { t.colorID = std::nullopt; });
        QTest::newRow("artwork") << Entries{entry(JournalOp::setArtwork, "/data/enrich-staging/x.png")}
                                 << changed([](Track &t) { t.artworkPath = "/data/enrich-staging/x.png"; });
        QTest::newRow("no artwork") << Entries{entry(JournalOp::setArtwork, "")}
                                    << changed([](Track &t) { t.artworkPath = std::nullopt; });

        // A rating text counts only if all of it is a whole number that fits 32 bits, with one
        // optional sign. "007" gives 7 and "-1" gives -1, so the number is not clamped to a range
        // of stars. "4.5", " 4" and 3000000000, which is above 2147483647, are refused and leave
        // the base rating 2. The last row is the Arabic-Indic digit four, which is refused as
        // well.
        for (const auto &[value, rating] : QList<std::pair<QString, int>>{{"4", 4},
                                                                          {"+4", 4},
                                                                          {"-1", -1},
                                                                          {"0", 0},
                                                                          {"007", 7},
                                                                          {"4.5", 2},
                                                                          {" 4", 2},
                                                                          {"4 ", 2},
                                                                          {"four", 2},
                                                                          {"", 2},
                                                                          {"+", 2},
                                                                          {"--1", 2},
                                                                          {"3000000000", 2},
                                                                          {"99999999999999999999", 2},
                                                                          {QString::fromUtf8("\u0664"), 2}}) {
            // The init-capture copies the rating, since a structured binding could not be captured
            // directly before C++20. The lambda runs at once inside changed(), so nothing refers
            // to the loop variables later.
            QTest::addRow("rating '%s'", qPrintable(value))
                << Entries{entry(JournalOp::setRating, value)} << changed([r = rating](Track &t) { t.rating = r; });
        }

        // Tag 9 is already held, so adding it makes no second copy and does not move it.
        QTest::newRow("addTag held id") << Entries{entry(JournalOp::addTag, "9")} << base;
        // The id is taken as given, without a check that such a tag exists, and goes to the end of
        // the list.
        QTest::newRow("addTag unknown id appended")
            << Entries{entry(JournalOp::addTag, "777")} << changed([](Track &t) {
                   t.tagIDs = {"5", "9", "777"};
               });
        QTest::newRow("removeTag absent id") << Entries{entry(JournalOp::removeTag, "4")} << base;
        // Adding the held tag 5 changes nothing, so the removal works on [5, 9] and leaves [9]. A
        // list that really repeats an id is covered by duplicatesRemovedTogether().
        QTest::newRow("removeTag removes every copy, order kept")
            << Entries{entry(JournalOp::addTag, "5"), entry(JournalOp::removeTag, "5")}
            << changed([](Track &t) { t.tagIDs = {"9"}; });
        // Entries of different kinds do not disturb one another: the title ends as "B", and the
        // rating set between the two titles stays 5.
        QTest::newRow("newest set-style wins")
            << Entries{entry(JournalOp::setTitle, "A"), entry(JournalOp::setRating, "5"),
                       entry(JournalOp::setTitle, "B")}
            << changed([](Track &t) {
                   t.title = "B";
                   t.rating = 5;
               });
        // These entries carry the id of the track and still must leave it alone. Playlist
        // membership, removal and edits of the tag library are not fields of the track that the
        // overlay returns.
        QTest::newRow("ops without effect on the track")
            << Entries{entry(JournalOp::addToPlaylist, "77"), entry(JournalOp::removeTrack, "unwanted"),
                       entry(JournalOp::createTag, "{}"),     entry(JournalOp::renameTag, "x"),
                       entry(JournalOp::moveTag, "1"),        entry(JournalOp::deleteTag, "")}
            << base;
    }

    void perEntry()
    {
        QFETCH(Entries, entries);
        QFETCH(Track, expected);
        const Track track = baseTrack();
        QCOMPARE(JournalOverlay::apply(entries, track), expected);
        // An empty library must give the same result as the call without one.
        QCOMPARE(JournalOverlay::apply(entries, track, TagCategoryOverlay::Resolved{}), expected);
    }

    // The track starts with tag 5 twice, as [5, 9, 5]. One removal has to drop both copies,
    // because stopping at the first match would leave [9, 5].
    void duplicatesRemovedTogether()
    {
        Track track = baseTrack();
        track.tagIDs = {"5", "9", "5"};
        const Track result =
            JournalOverlay::apply({entry(JournalOp::addTag, "5"), entry(JournalOp::removeTag, "5")}, track);
        QCOMPARE(result.tagIDs, QList<QString>{"9"});
    }

    // The rows vary the starting tags, the entries and the two parts of the library: the ids it
    // deletes and the aliases that map one id to another.
    void withLibrary_data()
    {
        QTest::addColumn<QStringList>("tagIDs");
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<IDMap>("aliases");
        QTest::addColumn<QStringList>("expected");

        // With an empty library the list passes through untouched, repeats included.
        QTest::newRow("empty library keeps repeats")
            << QStringList{"5", "5"} << Entries{} << QStringList{} << IDMap{} << QStringList{"5", "5"};
        // The library works even with no entries. Deleting 9 from [5, 5, 9] also merges the
        // repeated 5, so the result is [5], unlike in the row above.
        QTest::newRow("library maps without entries")
            << QStringList{"5", "5", "9"} << Entries{} << QStringList{"9"} << IDMap{} << QStringList{"5"};
        // The entry has an empty track id, since it concerns the library and not one track. The
        // overlay does not act on it: tag 9 goes only when the library lists it as deleted, as the
        // next row shows.
        QTest::newRow("deleteTag entry alone changes nothing")
            << QStringList{"5", "9"} << Entries{entry(JournalOp::deleteTag, "", "")} << QStringList{} << IDMap{}
            << QStringList{"5", "9"};
        QTest::newRow("deletion through the library")
            << QStringList{"5", "9"} << Entries{entry(JournalOp::deleteTag, "", "")} << QStringList{"9"} << IDMap{}
            << QStringList{"5"};
        // The entry first gives [7, 3, t1] and the alias turns this into [7, 3, 7]. The first copy
        // wins, so the result is [7, 3] and the held tag keeps its place.
        QTest::newRow("alias onto held id keeps first place")
            << QStringList{"7", "3"} << Entries{entry(JournalOp::addTag, "t1")} << QStringList{} << IDMap{{"t1", "7"}}
            << QStringList{"7", "3"};
        // The entry appends t1 and only then does the alias replace it, giving [3, 8]. Mapping
        // before the entries would leave t1 in the list.
        QTest::newRow("alias after entries") << QStringList{"3"} << Entries{entry(JournalOp::addTag, "t1")}
                                             << QStringList{} << IDMap{{"t1", "8"}} << QStringList{"3", "8"};
    }

    void withLibrary()
    {
        QFETCH(QStringList, tagIDs);
        QFETCH(Entries, entries);
        QFETCH(QStringList, deleted);
        QFETCH(IDMap, aliases);
        QFETCH(QStringList, expected);
        Track track = baseTrack();
        track.tagIDs = tagIDs;
        TagCategoryOverlay::Resolved library;
        library.deletedTagIDs = QSet<QString>(deleted.cbegin(), deleted.cend());
        library.aliases = aliases;
        const Track result = JournalOverlay::apply(entries, track, library);
        QCOMPARE(result.tagIDs, expected);
        // Putting the input tags back lets one comparison of whole tracks cover all the other
        // fields.
        Track rest = result;
        rest.tagIDs = tagIDs;
        QCOMPARE(rest, track); // nothing else changes
    }

    // The entries of track A stay in input order although one of track B lies between them. The
    // createTag entry has an empty track id and must not form a group of its own, which leaves two
    // groups out of four entries.
    void entriesByTrack()
    {
        const JournalEntry a1 = entry(JournalOp::setTitle, "x", "A");
        const JournalEntry b1 = entry(JournalOp::setTitle, "y", "B");
        const JournalEntry a2 = entry(JournalOp::addTag, "5", "A");
        const JournalEntry created = entry(JournalOp::createTag, "{}", "");
        const auto byTrack = JournalOverlay::entriesByTrack({a1, created, b1, a2});
        QCOMPARE(byTrack.size(), 2);
        QCOMPARE(byTrack.value("A"), (Entries{a1, a2}));
        QCOMPARE(byTrack.value("B"), (Entries{b1}));
        // A null QString equals an empty one and hashes alike, so this lookup would also find a
        // group stored under "".
        QVERIFY(!byTrack.contains(QString()));
        QVERIFY(JournalOverlay::entriesByTrack({}).isEmpty());
    }

    // The track id of an entry selects one of the tracks built in summaryCounts(). The expected
    // numbers are, in order, count, removals, removalsWithFile, fileTagWrites and artworkWrites.
    void summaryCounts_data()
    {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<bool>("writeFileTags");
        QTest::addColumn<PendingSummary>("expected");

        // "local": file here; "gone": hasLocalFile false; "stream": fileType 19;
        // "rel": location not absolute; "none": not in the working copy.
        QTest::newRow("nothing") << Entries{} << true << PendingSummary{};
        // Six entries give five removals, because "local" occurs twice, the second time with an
        // empty value, and adds only one. Just "local" and "unknown" count as having a file.
        // "none" still counts as a removal although no track is found for it.
        QTest::newRow("removals") << Entries{entry(JournalOp::removeTrack, "unwanted", "local"),
                                             entry(JournalOp::removeTrack, "defective", "gone"),
                                             entry(JournalOp::removeTrack, "", "local"),
                                             entry(JournalOp::removeTrack, "duplicate", "stream"),
                                             entry(JournalOp::removeTrack, "unwanted", "none"),
                                             entry(JournalOp::removeTrack, "unwanted", "unknown")}
                                  << true << PendingSummary{6, 5, 2, 0, 0};
        // Three entries concern "local" but it counts once. "unknown" counts too, even though its
        // value is empty, and "rel" does not because its location is relative. That makes two file
        // tag writes out of five entries.
        const Entries tagWrites{entry(JournalOp::setGenre, "a", "local"), entry(JournalOp::setTitle, "b", "local"),
                                entry(JournalOp::setAlbum, "", "unknown"), entry(JournalOp::setArtist, "c", "rel"),
                                entry(JournalOp::setRating, "3", "local")};
        QTest::newRow("file tags: distinct local tracks") << tagWrites << true << PendingSummary{5, 0, 0, 2, 0};
        QTest::newRow("file tags off") << tagWrites << false << PendingSummary{5, 0, 0, 0, 0};
        // The two images for "stream" count once and the one for "none" counts although its track
        // cannot be found, which makes two. The empty value for "local" adds nothing. Artwork is
        // counted even with writeFileTags off.
        QTest::newRow("artwork: distinct, any track, non-empty value")
            << Entries{entry(JournalOp::setArtwork, "/p.png", "stream"),
                       entry(JournalOp::setArtwork, "/q.png", "stream"), entry(JournalOp::setArtwork, "", "local"),
                       entry(JournalOp::setArtwork, "/r.png", "none")}
            << false << PendingSummary{4, 0, 0, 0, 2};
    }

    void summaryCounts()
    {
        QFETCH(Entries, entries);
        QFETCH(bool, writeFileTags);
        QFETCH(PendingSummary, expected);
        QHash<QString, Track> tracks;
        // Sets an absolute location first and applies the change afterwards, so a change can
        // replace it, as "rel" does.
        auto add = [&](const QString &id, auto change) {
            Track track;
            track.id = id;
            track.location = "/music/" + id + ".mp3";
            change(track);
            tracks.insert(id, track);
        };
        // Leaves hasLocalFile at the default of Track, and the rows expect such a track to count
        // as having its file.
        add("local", [](Track &) {});
        // Here hasLocalFile is set to true outright, so the rows treat this track just like
        // "local".
        add("unknown", [](Track &t) { t.hasLocalFile = true; });
        add("gone", [](Track &t) { t.hasLocalFile = false; });
        add("stream", [](Track &t) { t.fileType = 19; });
        add("rel", [](Track &t) { t.location = "music/rel.mp3"; });
        QCOMPARE(PendingSummary::of(entries, tracks, writeFileTags), expected);
    }

    // Any of the last three counts is enough to say that files are touched. The number of entries
    // and the removals without a file do not matter, as 3, 3, 0, 0, 0 gives false.
    void touchesFiles_data()
    {
        QTest::addColumn<PendingSummary>("summary");
        QTest::addColumn<bool>("touches");
        QTest::newRow("none") << PendingSummary{} << false;
        QTest::newRow("only removals") << PendingSummary{3, 3, 0, 0, 0} << false;
        QTest::newRow("removal with file") << PendingSummary{1, 1, 1, 0, 0} << true;
        QTest::newRow("file tags") << PendingSummary{1, 0, 0, 1, 0} << true;
        QTest::newRow("artwork") << PendingSummary{1, 0, 0, 0, 1} << true;
    }

    void touchesFiles()
    {
        QFETCH(PendingSummary, summary);
        QFETCH(bool, touches);
        QCOMPARE(summary.touchesFiles(), touches);
    }

    // All five keys are needed and each bad row spoils one of them. A fraction, a text or null in
    // place of a whole number makes decoding fail instead of being rounded or read as 0.
    void summaryJson_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("decodes");
        // The five numbers differ from one another, so two swapped keys would show up in the
        // comparison.
        QTest::newRow("all five") << QByteArray(
            R"({"count":5,"removals":4,"removalsWithFile":3,"fileTagWrites":2,"artworkWrites":1})")
                                  << true;
        QTest::newRow("no artworkWrites")
            << QByteArray(R"({"count":5,"removals":4,"removalsWithFile":3,"fileTagWrites":2})") << false;
        QTest::newRow("fraction") << QByteArray(
            R"({"count":5.5,"removals":4,"removalsWithFile":3,"fileTagWrites":2,"artworkWrites":1})")
                                  << false;
        QTest::newRow("string") << QByteArray(
            R"({"count":"5","removals":4,"removalsWithFile":3,"fileTagWrites":2,"artworkWrites":1})")
                                << false;
        QTest::newRow("null") << QByteArray(
            R"({"count":null,"removals":4,"removalsWithFile":3,"fileTagWrites":2,"artworkWrites":1})")
                              << false;
    }

    void summaryJson()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, decodes);
        const auto decoded = PendingSummary::fromJson(QJsonDocument::fromJson(text).object());
        QCOMPARE(decoded.has_value(), decodes);
        // Only a row that decodes may look inside the result, because reading an empty optional is
        // undefined.
        if (decodes) {
            QCOMPARE(*decoded, (PendingSummary{5, 4, 3, 2, 1}));
            QCOMPARE(PendingSummary::fromJson(decoded->toJson()).value(), *decoded);
        }
    }
};

// Runs the tests with a QCoreApplication and no GUI. The moc file is included below because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOverlay)
#include "tst_overlay.moc"
