/*
 * Writes a small library database and one stub audio file into a folder, and builds by hand the
 * snapshot a reader should produce from them. The two halves share no data beyond the folder and
 * its path helpers, so each row changed in write() needs its counterpart changed in expected().
 * write() works in one transaction and gathers the result of each writer call, looking at them
 * only after the commit. Rows marked deleted, links to them and rows inserted out of order appear
 * in the first half, while the second half holds what remains after filtering, sorting and unit
 * conversion.
 */
#include "FixtureLibrary.h"

#include "RekordboxSchema.h"
#include "RekordboxWriter.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>

using quarnel::ContentRow;
using quarnel::CueRow;
using quarnel::RekordboxWriter;

namespace {

// The ids must match rows inserted below: t1, g1 and t3. The genre condition stands between the
// two myTag ones, and expected() lists only t1 and t3 for this playlist, so a reader has to pass
// over conditions on other properties and keep the order of the rest.
const QString kSmartList =
    QStringLiteral("<NODE Id=\"9001\" LogicalOperator=\"2\" AutomaticUpdate=\"1\">"
                   "<CONDITION PropertyName=\"myTag\" Operator=\"1\" ValueUnit=\"\" ValueLeft=\"t1\" ValueRight=\"\"/>"
                   "<CONDITION PropertyName=\"genre\" Operator=\"1\" ValueUnit=\"\" ValueLeft=\"g1\" ValueRight=\"\"/>"
                   "<CONDITION PropertyName=\"myTag\" Operator=\"1\" ValueUnit=\"\" ValueLeft=\"t3\" ValueRight=\"\"/>"
                   "</NODE>");

} // namespace

// Returns false on failure, with the message in error when error is not null. The folder passed
// here must also be passed to expected(), since the database, audio and artwork paths there are
// built from it.
bool FixtureLibrary::write(const QString &folder, QString *error)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    // mkpath creates each missing parent too, so this also makes the folder itself, and it
    // succeeds when the folders already exist.
    if (!QDir().mkpath(folder + QStringLiteral("/audio")))
        return fail(QStringLiteral("mkpath"));
    // Four bytes are enough here: the file has to exist for track 101 to be expected with
    // hasLocalFile true, while 103 points at a path that does not.
    QFile audio(audioPath(folder));
    if (!audio.open(QIODevice::WriteOnly) || audio.write("RIFF") != 4)
        return fail(QStringLiteral("audio file"));
    audio.close();

    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(dbPath(folder)).constData(), &db) != SQLITE_OK)
        return fail(QStringLiteral("open"));
    // Declared before the writer, so it is destroyed after it: the connection closes only once the
    // writer is gone, on the early returns as well.
    const auto closer = qScopeGuard([db] { sqlite3_close(db); });
    // A throw-away fixture needs no syncs.
    sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    // The tables must exist before the first insert.
    if (auto created = quarnel::RekordboxSchema::create(db); !created)
        return fail(created.error());

    RekordboxWriter w(db);
    // Tracks without a stockDate take their date added from this timestamp: 102, 103 and 104 are
    // expected with 2023-05-06. Changing the day here means changing it in expected().
    w.setTimestamp(QStringLiteral("2023-05-06 10:00:00.000 +00:00"));
    // Collects results in call order instead of checking each one, so a failed insert does not
    // stop the calls after it.
    QList<std::expected<void, QString>> results;
    results << w.begin();
    results << w.insertProperty(QStringLiteral("1234"), QStringLiteral("6000")) << w.setLocalUsn(4242);
    // The names hold quotes, a backslash, a tab and a non-ASCII letter, and must come back
    // unchanged.
    results << w.insertArtist(QStringLiteral("a1"), QStringLiteral("Ärtist \"One\""))
            << w.insertAlbum(QStringLiteral("al1"), QStringLiteral("Album\\One"))
            << w.insertGenre(QStringLiteral("g1"), QStringLiteral("Deep House"))
            << w.insertLabel(QStringLiteral("l1"), QStringLiteral("Label\tOne"))
            << w.insertKey(QStringLiteral("k1"), QStringLiteral("Am"), 1);
    // Track 102 refers to this deleted artist: it is expected to keep the artistID a9 but to have
    // no artist name.
    results << w.insert(
        "djmdArtist",
        {{"ID", QStringLiteral("a9")}, {"Name", QStringLiteral("Gone")}, {"rb_local_deleted", qint64(1)}});
    // The id is the position plus one, so Orange at index 2 gets id 3, the colour of track 101.
    // The same list stands in expected() and must keep the same order.
    const QStringList colors{QStringLiteral("Pink"),   QStringLiteral("Red"),   QStringLiteral("Orange"),
                             QStringLiteral("Yellow"), QStringLiteral("Green"), QStringLiteral("Aqua"),
                             QStringLiteral("Blue"),   QStringLiteral("Purple")};
    for (int i = 0; i < colors.size(); ++i)
        results << w.insertColor(QString::number(i + 1), i + 1, colors[i]);
    // A ninth colour that is deleted, so the expected list still ends at 8.
    results << w.insert("djmdColor", {{"ID", QStringLiteral("9")},
                                      {"SortKey", qint64(9)},
                                      {"Commnt", QStringLiteral("Gone")},
                                      {"rb_local_deleted", qint64(1)}});

    // Inserted against their sequence numbers: c2 before c1, and t2 before t1. The snapshot is
    // expected in sequence order, so a reader that returns rows as inserted fails.
    results << w.insertMyTag(QStringLiteral("c2"), 2, QStringLiteral("Situation"), 1, QStringLiteral("root"))
            << w.insertMyTag(QStringLiteral("c1"), 1, QStringLiteral("Genre"), 1, QStringLiteral("root"))
            << w.insertMyTag(QStringLiteral("t2"), 2, QStringLiteral("Techno"), 0, QStringLiteral("c1"))
            << w.insertMyTag(QStringLiteral("t1"), 1, QStringLiteral("House 🏠"), 0, QStringLiteral("c1"))
            << w.insertMyTag(QStringLiteral("t3"), 1, QStringLiteral("Peak Time"), 0, QStringLiteral("c2"));
    // A deleted tag in a live category. It must be missing from c1 and also from track 103, which
    // is linked to it below.
    results << w.insert("djmdMyTag", {{"ID", QStringLiteral("t4")},
                                      {"Seq", qint64(3)},
                                      {"Name", QStringLiteral("Gone")},
                                      {"Attribute", qint64(0)},
                                      {"ParentID", QStringLiteral("c1")},
                                      {"rb_local_deleted", qint64(1)}});

    ContentRow full;
    full.id = QStringLiteral("101");
    full.title = QStringLiteral("Title \"One\" / Ünïcode\n");
    full.artistID = QStringLiteral("a1");
    full.albumID = QStringLiteral("al1");
    full.genreID = QStringLiteral("g1");
    full.labelID = QStringLiteral("l1");
    full.keyID = QStringLiteral("k1");
    full.colorID = QStringLiteral("3");
    // Stored in hundredths: 12850 is expected as 128.5, and 9000 on track 103 as 90.
    full.bpm = 12850;
    full.length = 245;
    full.commnt = QStringLiteral("Warm-up - 7");
    full.fileType = 11;
    // Each star counts 51: 204 is expected as 4, 51 as 1 and 255 as 5.
    full.rating = 204;
    full.releaseYear = 2019;
    // Given a stockDate, the track is expected with this date and not the day of the writer's
    // timestamp.
    full.stockDate = QStringLiteral("2024-03-01");
    full.djPlayCount = 12;
    full.folderPath = audioPath(folder);
    // Stored from the root of the share folder. expected() puts the folder's share path in front
    // of this and of the analysis path.
    full.imagePath = QStringLiteral("/PIONEER/Artwork/00001/a101.jpg");
    full.analysisDataPath = QStringLiteral("/PIONEER/USBANLZ/abc/def-101/ANLZ0000.DAT");
    full.isrc = QStringLiteral("DEABC1900001");
    full.uuid = QStringLiteral("uuid-101");
    results << w.insertContent(full);

    ContentRow bare; // nothing but the id
    bare.id = QStringLiteral("102");
    // Expected as no colour: expected() sets no colorID for this track.
    bare.colorID = QStringLiteral("0");
    bare.artistID = QStringLiteral("a9"); // a deleted artist
    results << w.insertContent(bare);

    ContentRow missing;
    missing.id = QStringLiteral("103");
    missing.title = QStringLiteral("Gone File");
    missing.folderPath = QStringLiteral("/nonexistent/folder/gone.mp3");
    missing.fileType = 1;
    missing.rating = 51;
    missing.bpm = 9000;
    // A zero year counts as none, so expected() sets no year.
    missing.releaseYear = 0;
    results << w.insertContent(missing);

    // The location is not a file path. expected() passes it through unchanged and, unlike for 103,
    // does not set hasLocalFile.
    ContentRow streaming;
    streaming.id = QStringLiteral("104");
    streaming.title = QStringLiteral("Streamed");
    streaming.folderPath = QStringLiteral("tidal:tracks:123");
    streaming.fileType = 20;
    streaming.rating = 255;
    results << w.insertContent(streaming);

    // Must be missing from the tracks and also from playlist p1, which lists it below.
    ContentRow deleted;
    deleted.id = QStringLiteral("105");
    deleted.title = QStringLiteral("Deleted");
    deleted.deleted = true;
    results << w.insertContent(deleted);

    // Track 101 is expected with t3 before t1, the order of its links and not of the categories.
    // For 103 the link to the deleted t4 drops out and only t2 remains.
    results << w.insertSongMyTag(QStringLiteral("sm1"), QStringLiteral("t3"), QStringLiteral("101"))
            << w.insertSongMyTag(QStringLiteral("sm2"), QStringLiteral("t1"), QStringLiteral("101"))
            << w.insertSongMyTag(QStringLiteral("sm3"), QStringLiteral("t4"), QStringLiteral("103"))
            << w.insertSongMyTag(QStringLiteral("sm4"), QStringLiteral("t2"), QStringLiteral("103"));

    // Builds cues for track 101 only. An empty out stands for a cue without an end, and an empty
    // colorIndex for one without a colour.
    const auto cue = [](const char *id, qint64 in, qint64 kind, std::optional<qint64> out,
                        std::optional<qint64> colorIndex, const QString &comment, bool deleted) {
        CueRow row;
        row.id = QString::fromLatin1(id);
        row.contentID = QStringLiteral("101");
        row.inMsec = in;
        row.kind = kind;
        row.outMsec = out;
        row.colorTableIndex = colorIndex;
        row.comment = comment;
        row.deleted = deleted;
        return row;
    };
    // Inserted as q3, q1, q2 but expected by rising start: 1000, 32000, 64000. The deleted q4
    // starts at 5 and would come first if it were not filtered out.
    results << w.insertCue(cue("q3", 64000, 2, 72000, 1, QStringLiteral("Loop"), false))
            << w.insertCue(cue("q1", 1000, 0, std::nullopt, std::nullopt, QString(), false))
            << w.insertCue(cue("q2", 32000, 1, std::nullopt, 22, QStringLiteral("Drop"), false))
            << w.insertCue(cue("q4", 5, 0, std::nullopt, std::nullopt, QString(), true));
    // Inserted by column because the helper above sets no ActiveLoop, which is expected as true on
    // track 103.
    results << w.insert("djmdCue", {{"ID", QStringLiteral("q5")},
                                    {"ContentID", QStringLiteral("103")},
                                    {"InMsec", qint64(500)},
                                    {"OutMsec", qint64(900)},
                                    {"Kind", qint64(3)},
                                    {"ActiveLoop", qint64(1)}});

    // Expected as p1, f1, p2, s1: the root's children by sequence number, then the folder's. The
    // rows go in as f1, s1, p2, p1, so neither level is inserted in its final order.
    results << w.insertPlaylist(QStringLiteral("f1"), 2, QStringLiteral("Folder"), 1, QStringLiteral("root"))
            << w.insertPlaylist(QStringLiteral("s1"), 2, QStringLiteral("Smart"), 4, QStringLiteral("f1"), kSmartList)
            << w.insertPlaylist(QStringLiteral("p2"), 1, QStringLiteral("Inner"), 0, QStringLiteral("f1"))
            << w.insertPlaylist(QStringLiteral("p1"), 1, QStringLiteral("Top"), 0, QStringLiteral("root"));
    results << w.insert("djmdPlaylist", {{"ID", QStringLiteral("p3")},
                                         {"Seq", qint64(3)},
                                         {"Name", QStringLiteral("Gone")},
                                         {"Attribute", qint64(0)},
                                         {"ParentID", QStringLiteral("root")},
                                         {"rb_local_deleted", qint64(1)}});
    // The last number is the position in the playlist. Sorted, p1 holds 103, 101, 105, 101. The
    // deleted 105 drops out and the repeated 101 stays twice, which leaves 103, 101, 101.
    results << w.insertSongPlaylist(QStringLiteral("sp1"), QStringLiteral("p1"), QStringLiteral("101"), 2)
            << w.insertSongPlaylist(QStringLiteral("sp2"), QStringLiteral("p1"), QStringLiteral("103"), 1)
            << w.insertSongPlaylist(QStringLiteral("sp3"), QStringLiteral("p1"), QStringLiteral("105"), 3)
            << w.insertSongPlaylist(QStringLiteral("sp4"), QStringLiteral("p1"), QStringLiteral("101"), 4)
            << w.insertSongPlaylist(QStringLiteral("sp5"), QStringLiteral("p2"), QStringLiteral("102"), 1);
    // The commit's own result joins the list, so a failed commit makes write() fail like a failed
    // insert.
    results << w.commit();
    // Reports the first failure in call order, which is the one nearest the cause when later calls
    // fail because of it.
    for (const auto &r : results) {
        if (!r)
            return fail(r.error());
    }
    return true;
}

// Only builds values and reads neither the database nor the disk, so it does not depend on write()
// having run.
Snapshot FixtureLibrary::expected(const QString &folder)
{
    const QString share = folder + QStringLiteral("/share");
    Snapshot s;
    s.schemaVersion = 5;
    s.dbPath = dbPath(folder);
    s.dbVersion = QStringLiteral("6000");
    s.localUsn = 4242;
    s.categories = {
        {QStringLiteral("c1"),
         QStringLiteral("Genre"),
         1,
         {{QStringLiteral("t1"), QStringLiteral("House 🏠"), 1}, {QStringLiteral("t2"), QStringLiteral("Techno"), 2}}},
        {QStringLiteral("c2"),
         QStringLiteral("Situation"),
         2,
         {{QStringLiteral("t3"), QStringLiteral("Peak Time"), 1}}},
    };
    const QStringList colors{QStringLiteral("Pink"),   QStringLiteral("Red"),   QStringLiteral("Orange"),
                             QStringLiteral("Yellow"), QStringLiteral("Green"), QStringLiteral("Aqua"),
                             QStringLiteral("Blue"),   QStringLiteral("Purple")};
    for (int i = 0; i < colors.size(); ++i)
        s.colors.append({QString::number(i + 1), colors[i]});

    Track full;
    full.id = QStringLiteral("101");
    full.title = QStringLiteral("Title \"One\" / Ünïcode\n");
    full.artist = QStringLiteral("Ärtist \"One\"");
    full.artistID = QStringLiteral("a1");
    full.genre = QStringLiteral("Deep House");
    full.genreID = QStringLiteral("g1");
    full.album = QStringLiteral("Album\\One");
    full.bpm = 128.5;
    full.rating = 4;
    full.colorID = QStringLiteral("3");
    full.comment = QStringLiteral("Warm-up - 7");
    full.key = QStringLiteral("Am");
    full.location = audioPath(folder);
    full.artworkPath = share + QStringLiteral("/PIONEER/Artwork/00001/a101.jpg");
    full.dateAdded = QStringLiteral("2024-03-01");
    full.playCount = 12;
    full.lengthSeconds = 245;
    full.tagIDs = {QStringLiteral("t3"), QStringLiteral("t1")};
    full.anlzDat = share + QStringLiteral("/PIONEER/USBANLZ/abc/def-101/ANLZ0000.DAT");
    // The kind is left at its default, to match the 0 stored for q1.
    RBCue memory;
    memory.inMsec = 1000;
    RBCue drop;
    drop.kind = 1;
    drop.inMsec = 32000;
    drop.colorTableIndex = 22;
    drop.comment = QStringLiteral("Drop");
    RBCue loop;
    loop.kind = 2;
    loop.inMsec = 64000;
    loop.outMsec = 72000;
    loop.colorTableIndex = 1;
    loop.comment = QStringLiteral("Loop");
    full.cues = QList<RBCue>{memory, drop, loop};
    full.uuid = QStringLiteral("uuid-101");
    full.fileType = 11;
    full.hasLocalFile = true;
    full.label = QStringLiteral("Label\tOne");
    full.year = 2019;
    full.albumID = QStringLiteral("al1");
    full.isrc = QStringLiteral("DEABC1900001");

    Track bare;
    bare.id = QStringLiteral("102");
    bare.artistID = QStringLiteral("a9");
    bare.cues = QList<RBCue>{};
    bare.dateAdded = QStringLiteral("2023-05-06"); // from created_at

    Track missing;
    missing.id = QStringLiteral("103");
    missing.title = QStringLiteral("Gone File");
    missing.location = QStringLiteral("/nonexistent/folder/gone.mp3");
    missing.fileType = 1;
    missing.rating = 1;
    missing.bpm = 90;
    missing.tagIDs = {QStringLiteral("t2")};
    RBCue active;
    active.kind = 3;
    active.inMsec = 500;
    active.outMsec = 900;
    active.activeLoop = true;
    missing.cues = QList<RBCue>{active};
    missing.hasLocalFile = false;
    missing.dateAdded = bare.dateAdded;

    Track streaming;
    streaming.id = QStringLiteral("104");
    streaming.title = QStringLiteral("Streamed");
    streaming.location = QStringLiteral("tidal:tracks:123");
    streaming.fileType = 20;
    streaming.rating = 5;
    streaming.cues = QList<RBCue>{};
    streaming.dateAdded = bare.dateAdded;

    // In id order, without the deleted 105.
    s.tracks = {full, bare, missing, streaming};

    RBPlaylist top{QStringLiteral("p1"),
                   QStringLiteral("Top"),
                   QStringLiteral("root"),
                   RBPlaylist::Kind::playlist,
                   1,
                   {QStringLiteral("103"), QStringLiteral("101"), QStringLiteral("101")},
                   std::nullopt};
    RBPlaylist folderEntry{
        QStringLiteral("f1"), QStringLiteral("Folder"), QStringLiteral("root"), RBPlaylist::Kind::folder, 2, {},
        std::nullopt};
    RBPlaylist inner{QStringLiteral("p2"),
                     QStringLiteral("Inner"),
                     QStringLiteral("f1"),
                     RBPlaylist::Kind::playlist,
                     1,
                     {QStringLiteral("102")},
                     std::nullopt};
    // A smart playlist lists no tracks of its own. It carries the tag ids from its conditions
    // instead, where the other playlists have nullopt.
    RBPlaylist smart{QStringLiteral("s1"),
                     QStringLiteral("Smart"),
                     QStringLiteral("f1"),
                     RBPlaylist::Kind::smart,
                     2,
                     {},
                     QList<QString>{QStringLiteral("t1"), QStringLiteral("t3")}};
    s.playlists = {top, folderEntry, inner, smart};
    return s;
}
