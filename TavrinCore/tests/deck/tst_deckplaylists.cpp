/*
 * Checks which playlists a track belongs to, how the list of recently used ones is kept, and which
 * ones are suggested for a track. Memberships join the snapshot's playlists with pending journal
 * entries, so both sources are set up together. The recent list is pure list editing, with ids
 * resolved against the snapshot in a separate step. Suggestions also need an index of track
 * pointers, which must be built once the snapshot's track list is complete.
 */
#include "DeckTestSupport.h"
#include "PlaylistMemberships.h"

#include <QTest>

using namespace DeckTest;
using Kind = RBPlaylist::Kind;

namespace {

// For this operation the entry's value carries the playlist id.
JournalEntry addTo(const QString &trackID, const QString &playlistID)
{
    JournalEntry e;
    e.id = QUuid::createUuid();
    e.trackID = trackID;
    e.op = JournalOp::addToPlaylist;
    e.value = playlistID;
    return e;
}

// Returns ids, in the order given, since those are what the expected lists hold.
QStringList names(const QList<RBPlaylist> &playlists)
{
    QStringList list;
    for (const RBPlaylist &p : playlists)
        list << p.id;
    return list;
}

} // namespace

class TestDeckPlaylists : public QObject
{
    Q_OBJECT

private slots:
    void memberships()
    {
        Snapshot snapshot;
        // Track t is listed in P, F and S, but a folder and a smart playlist do not count as
        // memberships, which leaves P.
        snapshot.playlists = {playlist("P", "root", Kind::playlist, {"t"}), playlist("F", "root", Kind::folder, {"t"}),
                              playlist("S", "root", Kind::smart, {"t"}), playlist("Q", "root", Kind::playlist, {"u"})};
        // The entry for P repeats what the snapshot already says and must not count twice. An
        // entry for a playlist the snapshot does not know still counts, and the one for track u
        // must not leak into the answer for t.
        const QList<JournalEntry> entries{addTo("t", "P"), addTo("t", "unknown"), addTo("u", "Q2")};
        QCOMPARE(PlaylistMemberships::playlistMemberships(&snapshot, entries, "t"), (QSet<QString>{"P", "unknown"}));
        // Without a snapshot the pending entries alone give the answer, so P now comes from its
        // entry.
        QCOMPARE(PlaylistMemberships::playlistMemberships(nullptr, entries, "t"), (QSet<QString>{"P", "unknown"}));
        QCOMPARE(PlaylistMemberships::playlistMemberships(&snapshot, {}, "none"), QSet<QString>());
    }

    void noteRecent_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("new to empty") << QStringList{} << "a" << QStringList{"a"};
        // The noted id moves to the front and its old place closes up, with the others keeping
        // their order.
        QTest::newRow("third moves up") << QStringList{"a", "b", "c", "d"} << "c" << QStringList{"c", "a", "b", "d"};
        QTest::newRow("already first") << QStringList{"a", "b"} << "a" << QStringList{"a", "b"};
        // The list holds at most eight: putting 9 in front makes nine entries, so the last one, 8,
        // falls off.
        QTest::newRow("ninth drops oldest") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"} << "9"
                                            << QStringList{"9", "1", "2", "3", "4", "5", "6", "7"};
        // Repeats already in the input are cleaned up too, with the first a kept and the later one
        // dropped.
        QTest::newRow("repeats in a stored list") << QStringList{"a", "b", "a"} << "c" << QStringList{"c", "a", "b"};
    }

    void noteRecent()
    {
        QFETCH(QStringList, before);
        QFETCH(QString, id);
        QFETCH(QStringList, after);
        QCOMPARE(PlaylistMemberships::notingRecentPlaylist(before, id), after);
    }

    void recentSkipsGoneAndFolders()
    {
        Snapshot snapshot;
        snapshot.playlists = {playlist("A", "root"), playlist("F", "root", Kind::folder),
                              playlist("S", "root", Kind::smart), playlist("B", "root")};
        // The result follows the order of the recent ids, B before A, and not that of the
        // snapshot. Ids that are gone, folders and smart playlists are passed over.
        QCOMPARE(names(PlaylistMemberships::recentPlaylists(&snapshot, {"B", "gone", "F", "S", "A"})),
                 (QStringList{"B", "A"}));
        QCOMPARE(PlaylistMemberships::recentPlaylists(nullptr, {"A"}).size(), 0);
    }

    void suggestions()
    {
        Snapshot snapshot;
        QHash<QString, const Track *> byID;
        // Adds tracks to the shared snapshot and returns their ids for use as a playlist's
        // content. Each call needs its own prefix, or ids would repeat and the index built later
        // would keep one track for each.
        const auto addTracks = [&](const QString &prefix, int count, const QString &genre) {
            QList<QString> ids;
            for (int i = 0; i < count; ++i) {
                Track t = track(prefix + QString::number(i));
                t.genre = genre;
                snapshot.tracks << t;
                ids << t.id;
            }
            return ids;
        };
        const QList<QString> me = addTracks("me", 1, "Deep House");
        // The spellings differ in case, hyphen, accent and punctuation but have to count as the
        // same genre.
        snapshot.playlists = {
            playlist("five", "root", Kind::playlist, addTracks("a", 5, "deep-house")),
            playlist("nine", "root", Kind::playlist, addTracks("b", 9, QString::fromUtf8("DÉEP HOUSE"))),
            playlist("fiveB", "root", Kind::playlist, addTracks("c", 5, "Deep House")),
            playlist("seven", "root", Kind::playlist, addTracks("d", 7, "deep house!")),
            playlist("two", "root", Kind::playlist, addTracks("e", 2, "Deep House") + addTracks("f", 5, "Techno")),
            playlist("smart", "root", Kind::smart, addTracks("g", 9, "Deep House")),
        };
        // The index points into the snapshot's track list, so it is filled after the last append;
        // a later one could move the tracks and leave the pointers dangling.
        for (const Track &t : snapshot.tracks)
            byID.insert(t.id, &t);
        // Playlists rank by how many of their tracks share the genre: 9, 7, then 5. At most three
        // are returned, so of the two with five fiveB is left out. The smart playlist is skipped
        // in spite of its nine.
        QCOMPARE(names(PlaylistMemberships::suggestedPlaylists(&snapshot, byID, me.first(), {})),
                 (QStringList{"nine", "seven", "five"}));
        // With nine and five excluded, fiveB moves up. The playlist with two matches out of seven
        // is not offered even though a third place is free.
        QCOMPARE(names(PlaylistMemberships::suggestedPlaylists(&snapshot, byID, me.first(), {"nine", "five"})),
                 (QStringList{"seven", "fiveB"}));
        QCOMPARE(PlaylistMemberships::suggestedPlaylists(&snapshot, byID, "unknown", {}).size(), 0);
        QCOMPARE(PlaylistMemberships::suggestedPlaylists(nullptr, byID, me.first(), {}).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDeckPlaylists)
#include "tst_deckplaylists.moc"
