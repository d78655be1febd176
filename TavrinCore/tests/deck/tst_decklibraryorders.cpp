/*
 * Checks how playlists become a tree and how the lists of keys, energies and genres offered for
 * filtering are put in order. The playlist cases start from a flat list in which each entry names
 * its parent; childrenByParent groups that list and playlistNodes then builds nodes from the
 * groups, so the grouping has to come first. The remaining cases feed in small track lists and
 * compare the sorted, distinct values. Nothing is shared between cases.
 */
#include "DeckTestSupport.h"
#include "LibraryOrders.h"

#include <QTest>

using namespace DeckTest;
using Kind = RBPlaylist::Kind;

namespace {

// Reads one level only; a test that wants deeper nodes passes a node's children.
QStringList nodeIDs(const QList<PlaylistNode> &nodes)
{
    QStringList ids;
    for (const PlaylistNode &n : nodes)
        ids << n.id;
    return ids;
}

} // namespace

class TestDeckLibraryOrders : public QObject
{
    Q_OBJECT

private slots:
    void folderMembersAtAnyDepth()
    {
        // Track 2 sits in both A and B but counts once, as the result is a set. The smart playlist
        // two levels down adds its track 4 as well, although the tree built by playlistNodes
        // leaves smart playlists out.
        const QList<RBPlaylist> playlists{
            playlist("F", "root", Kind::folder),    playlist("A", "F", Kind::playlist, {"1", "2"}),
            playlist("G", "F", Kind::folder),       playlist("B", "G", Kind::playlist, {"2", "3"}),
            playlist("S", "G", Kind::smart, {"4"}),
        };
        QCOMPARE(LibraryOrders::playlistMembers(playlists, "F"), (QSet<QString>{"1", "2", "3", "4"}));
        QCOMPARE(LibraryOrders::playlistMembers(playlists, "A"), (QSet<QString>{"1", "2"}));
        // An unknown id gives an empty set and not an error.
        QCOMPARE(LibraryOrders::playlistMembers(playlists, "nope"), QSet<QString>());
    }

    void cyclicParentsEndPromptly()
    {
        // X inside Y inside X, and a folder that is its own parent.
        const QList<RBPlaylist> playlists{
            playlist("X", "Y", Kind::folder),          playlist("Y", "X", Kind::folder),
            playlist("P", "Y", Kind::playlist, {"1"}), playlist("Z", "Z", Kind::folder),
            playlist("Q", "Z", Kind::playlist, {"2"}), playlist("R", "root", Kind::playlist, {"3"}),
        };
        // Going down from X leads to Y and from there back to X, so the walk has to remember where
        // it has been or it would never end. Track 1 is still found through P.
        QCOMPARE(LibraryOrders::playlistMembers(playlists, "X"), QSet<QString>{"1"});
        QCOMPARE(LibraryOrders::playlistMembers(playlists, "Z"), QSet<QString>{"2"});
        const auto groups = LibraryOrders::childrenByParent(playlists);
        // X, Y and Z are parents only of each other or of themselves, so nothing links them to the
        // root and R is all that shows there.
        QCOMPARE(nodeIDs(LibraryOrders::playlistNodes("root", groups)), QStringList{"R"});
        // Started inside the loop, the tree shows Y with P beneath it but not X a second time. In
        // the same way Z does not list itself among its own children.
        const QList<PlaylistNode> underX = LibraryOrders::playlistNodes("X", groups);
        QCOMPARE(nodeIDs(underX), QStringList{"Y"});
        QCOMPARE(nodeIDs(underX.first().children), QStringList{"P"});
        QCOMPARE(nodeIDs(LibraryOrders::playlistNodes("Z", groups)), QStringList{"Q"});
    }

    void treeDropsSmartAndEmptyFolders()
    {
        // F holds nothing but a smart playlist, so it counts as empty and goes. G holds only the
        // folder H, yet stays, because H leads to the ordinary playlist P.
        const QList<RBPlaylist> playlists{
            playlist("F", "root", Kind::folder, {}, 1), playlist("S", "F", Kind::smart),
            playlist("G", "root", Kind::folder, {}, 2), playlist("H", "G", Kind::folder),
            playlist("P", "H", Kind::playlist),
        };
        const QList<PlaylistNode> tree =
            LibraryOrders::playlistNodes("root", LibraryOrders::childrenByParent(playlists));
        QCOMPARE(nodeIDs(tree), QStringList{"G"});
        QCOMPARE(nodeIDs(tree.first().children), QStringList{"H"});
        QCOMPARE(tree.first().children.first().children.first().kind, Kind::playlist);
    }

    void siblingOrder_data()
    {
        QTest::addColumn<QList<int>>("seqs"); // -1: none
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // A sequence number decides first, then the name. Names compare by the value of their
        // digits, so Set 2 precedes Set 10.
        QTest::newRow("seq beats name") << QList<int>{2, 1} << QStringList{"a", "b"} << QStringList{"b", "a"};
        QTest::newRow("no seq: by name") << QList<int>{-1, -1} << QStringList{"b", "a"} << QStringList{"a", "b"};
        QTest::newRow("names with digits")
            << QList<int>{-1, -1} << QStringList{"Set 10", "Set 2"} << QStringList{"Set 2", "Set 10"};
        QTest::newRow("equal seq: by name") << QList<int>{1, 1} << QStringList{"b", "a"} << QStringList{"a", "b"};
        // Numbered siblings come before unnumbered ones: y with 3, z with 5, then a and b by name.
        QTest::newRow("mixed: seq first")
            << QList<int>{-1, 5, -1, 3} << QStringList{"a", "z", "b", "y"} << QStringList{"y", "z", "a", "b"};
        // The two names differ only in case and count as equal, so the sort must be stable for
        // them to keep their order.
        QTest::newRow("same name keeps order")
            << QList<int>{-1, -1} << QStringList{"Mix", "mix"} << QStringList{"Mix", "mix"};
    }

    void siblingOrder()
    {
        QFETCH(QList<int>, seqs);
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        QList<RBPlaylist> siblings;
        for (qsizetype i = 0; i < seqs.size(); ++i) {
            // A table cell cannot be left empty, so a negative number is turned into a missing
            // sequence here.
            siblings << playlist(names[i], "root", Kind::playlist, {},
                                 seqs[i] < 0 ? std::nullopt : std::optional<int>(seqs[i]), names[i]);
        }
        LibraryOrders::sortSiblings(siblings);
        QStringList got;
        for (const RBPlaylist &p : siblings)
            got << p.name;
        QCOMPARE(got, expected);
    }

    void keyOrder()
    {
        QList<Track> tracks;
        // The number ranks first and the letter second, which puts 2A before 11B. The repeated 1A
        // is listed once, whereas 01B and 1B are different texts and both stay, side by side. Am
        // has no number and goes last.
        for (const char *key : {"2A", "11B", "1A", "1B", "Am", "12A", "1A", "01B"}) {
            Track t = track("t");
            t.key = QString::fromLatin1(key);
            tracks << t;
        }
        // This track has no key set, and the result has no entry for it.
        tracks << track("nokey");
        QCOMPARE(LibraryOrders::availableKeys(tracks), (QStringList{"1A", "01B", "1B", "2A", "11B", "12A", "Am"}));
    }

    void energies()
    {
        QList<Track> tracks;
        // The number after the dash is the energy. The two nines become one entry, the text
        // without a dash adds none, and the result rises from 3 to 9.
        for (const char *comment : {"x - 9", "- 3", "none", "- 9"}) {
            Track t = track("t");
            t.comment = QString::fromLatin1(comment);
            tracks << t;
        }
        QCOMPARE(LibraryOrders::availableEnergies(tracks), (QList<int>{3, 9}));
    }

    void topGenres()
    {
        QList<Track> tracks;
        // These tracks all carry the same id, so the count has to go by list entry and not by
        // distinct id.
        const auto add = [&](const QString &genre, int count) {
            for (int i = 0; i < count; ++i) {
                Track t = track("t");
                t.genre = genre;
                tracks << t;
            }
        };
        add("Disco", 3);
        add("House", 10);
        add("Techno", 10);
        // Together with the three above this makes 33 named genres, more than the 24 that are
        // returned.
        for (int i = 0; i < 30; ++i)
            add(QStringLiteral("G%1").arg(i), 1);
        // With 50 tracks the empty genre would come first if it were counted. The track after it
        // covers a genre that was never set.
        add("", 50);
        tracks << track("none");
        const QStringList top = LibraryOrders::topGenres(tracks);
        QCOMPARE(top.size(), 24);
        // House and Techno tie at ten tracks each, so the first two are compared as a set and
        // their order is left open.
        QCOMPARE(QSet<QString>(top.cbegin(), top.cbegin() + 2), (QSet<QString>{"House", "Techno"}));
        QCOMPARE(top.at(2), QStringLiteral("Disco"));
    }
};

QTEST_GUILESS_MAIN(TestDeckLibraryOrders)
#include "tst_decklibraryorders.moc"
