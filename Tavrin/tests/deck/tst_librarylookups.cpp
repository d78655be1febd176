/*
 * Checks the values LibraryLookups derives from the library snapshot and the pending change list:
 * tag sets per category, playlist members, duplicates and the filter bar's lists. Tests change the
 * fake sources and ask again, which shows what is read afresh and what comes from a cache.
 * Appended changes show up on the next call, whereas playlist members stay cached until cleared
 * and the filter bar lists are renewed only when the snapshot's stamp changes.
 */
#include "DeckFixtures.h"
#include "LibraryLookups.h"

#include <QSignalSpy>
#include <QTest>

using namespace DeckFixture;
using Kind = RBPlaylist::Kind;

namespace {

// Each snapshot gets the same generatedAt and the same "Mood" category with tags 11 and 12. The
// fixed stamp is what lets a test swap the tracks without the lookups seeing a new library.
Snapshot library(const QList<Track> &tracks, const QList<RBPlaylist> &playlists = {})
{
    Snapshot s;
    s.generatedAt = QStringLiteral("2026-02-03T04:05:06Z");
    s.tracks = tracks;
    s.playlists = playlists;
    TagCategory mood;
    mood.id = "c1";
    mood.name = "Mood";
    mood.seq = 1;
    mood.tags = {TagDef{"11", "Warm", 1}, TagDef{"12", "Dark", 2}};
    s.categories = {mood};
    return s;
}

} // namespace

class TestLibraryLookups : public QObject
{
    Q_OBJECT

private slots:
    void derivedKey()
    {
        FakeDeckSources sources;
        sources.setRevision(17);
        LibraryLookups lookups(sources);
        // The parts are the snapshot stamp, the revision, the number of preview entries and the
        // preview id, with "-" for an absent stamp or id. One preview turns "0|-" into "1|" and
        // its id in upper case without braces.
        QCOMPARE(lookups.derivedCacheKey(), QStringLiteral("-|17|0|-"));
        sources.setSnapshot(library({}));
        QCOMPARE(lookups.derivedCacheKey(), QStringLiteral("2026-02-03T04:05:06Z|17|0|-"));
        JournalEntry preview = entry({}, JournalOp::createTag, "New");
        preview.id = QUuid("{0f8fad5b-d9cb-469f-a165-70867728950e}");
        lookups.setPreviewLibraryEntries({preview});
        QCOMPARE(lookups.derivedCacheKey(),
                 QStringLiteral("2026-02-03T04:05:06Z|17|1|0F8FAD5B-D9CB-469F-A165-70867728950E"));
    }

    void tagOverlayFollowsTheChangeList()
    {
        FakeDeckSources sources;
        sources.setSnapshot(library({}));
        LibraryLookups lookups(sources);
        QCOMPARE(lookups.categoryTagIDs("c1"), (QSet<QString>{"11", "12"}));
        QCOMPARE(lookups.categoryTagIDs("nope"), QSet<QString>());
        // The deletion goes into the change list and the snapshot still holds tag 12, so the
        // lookup itself has to subtract it.
        JournalEntry remove = entry({}, JournalOp::deleteTag, {});
        remove.tagID = "12";
        sources.append(remove);
        QVERIFY(lookups.resolvedTagOverlay().deletedTagIDs.contains("12"));
        QCOMPARE(lookups.categoryTagIDs("c1"), QSet<QString>{"11"});
    }

    void playlistMembersAreCached()
    {
        FakeDeckSources sources;
        LibraryLookups lookups(sources);
        QSignalSpy spy(&lookups, &LibraryLookups::playlistMembershipCacheChanged);
        QCOMPARE(lookups.playlistMembers("F"), QSet<QString>()); // no working copy: not cached
        QCOMPARE(spy.count(), 0);
        // F holds playlist A and folder G, and G holds B. The members of F are the union through
        // both levels: {1, 2} and {2, 3} give {1, 2, 3}.
        sources.setSnapshot(
            library({}, {playlist("F", "root", Kind::folder), playlist("A", "F", Kind::playlist, {"1", "2"}),
                         playlist("G", "F", Kind::folder), playlist("B", "G", Kind::playlist, {"2", "3"})}));
        QCOMPARE(lookups.playlistMembers("F"), (QSet<QString>{"1", "2", "3"}));
        QCOMPARE(lookups.playlistMembers("missing"), QSet<QString>());
        // One signal for F and one for the unknown id, whose empty result is cached as well.
        // Asking for F again adds none.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(lookups.playlistMembers("F").size(), 3);
        QCOMPARE(spy.count(), 2);
        lookups.clearAfterReload();
        QVERIFY(lookups.playlistMembershipCache().isEmpty());
        QCOMPARE(spy.count(), 3);
    }

    void anyPlaylistWithPendingAdds()
    {
        FakeDeckSources sources;
        // Track 1 hangs on the folder itself and must not count; the smart and the plain playlist
        // both do.
        sources.setSnapshot(
            library({}, {playlist("F", "root", Kind::folder, {"1"}), playlist("S", "root", Kind::smart, {"2"}),
                         playlist("P", "root", Kind::playlist, {"3"})}));
        LibraryLookups lookups(sources);
        QCOMPARE(lookups.tracksInAnyPlaylist(), (QSet<QString>{"2", "3"}));
        // A pending add counts before it is applied, even for a track the snapshot does not list.
        sources.append(entry("9", JournalOp::addToPlaylist, "P"));
        QCOMPARE(lookups.tracksInAnyPlaylist(), (QSet<QString>{"2", "3", "9"}));
    }

    void duplicates_data()
    {
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<int>("secondLength");
        QTest::addColumn<bool>("grouped");
        // The first track is 300 s long, so 302 is 2 s apart and still grouped, while 303 is 3 s
        // apart and is not.
        QTest::newRow("2 s apart") << "Intro"
                                   << "DJ X" << 302 << true;
        QTest::newRow("3 s apart") << "Intro"
                                   << "DJ X" << 303 << false;
        // Equal titles and lengths are not enough: without an artist the tracks stay apart, unless
        // the title itself carries one as in the next row.
        QTest::newRow("no artist") << "Intro"
                                   << "" << 300 << false;
        QTest::newRow("artist in title") << "DJ X - Intro"
                                         << "" << 300 << true;
    }

    void duplicates()
    {
        QFETCH(QString, firstTitle);
        QFETCH(QString, artist);
        QFETCH(int, secondLength);
        QFETCH(bool, grouped);
        Track a = track("a", {}, firstTitle);
        if (!artist.isEmpty())
            a.artist = artist;
        a.lengthSeconds = 300;
        Track b = a;
        b.id = "b";
        b.lengthSeconds = secondLength;
        FakeDeckSources sources;
        sources.setSnapshot(library({a, b}));
        LibraryLookups lookups(sources);
        // Reading the cache does not compute anything; duplicateIDs() fills it. Afterwards it has
        // a value in every row, including those where no duplicates are found.
        QCOMPARE(lookups.duplicateIDsCache(), std::nullopt);
        QCOMPARE(lookups.duplicateIDs().contains("a"), grouped);
        QVERIFY(lookups.duplicateIDsCache().has_value());
    }

    void filterBarListsFollowTheStamp()
    {
        Track a = track("a");
        a.key = "2A";
        a.genre = "House";
        Track b = track("b");
        b.key = "1A";
        // The energy is read from the comment text: "- 5" yields 5.
        b.comment = "- 5";
        FakeDeckSources sources;
        sources.setSnapshot(library({a, b}));
        LibraryLookups lookups(sources);
        lookups.refreshDerivedFilterCaches();
        // The keys come out sorted, not in track order: a has 2A and comes first in the library.
        QCOMPARE(lookups.availableKeys(), (QStringList{"1A", "2A"}));
        QCOMPARE(lookups.availableEnergies(), QList<int>{5});
        QCOMPARE(lookups.topGenres(), QStringList{"House"});
        Snapshot same = library({b}); // same generatedAt: nothing recomputed
        sources.setSnapshot(same);
        lookups.refreshDerivedFilterCaches();
        QCOMPARE(lookups.availableKeys().size(), 2);
        // Losing the snapshot clears the lists and the stamp, unlike a snapshot with an unchanged
        // stamp, which keeps both keys although track a is gone.
        sources.setSnapshot(std::nullopt);
        lookups.refreshDerivedFilterCaches();
        QVERIFY(lookups.availableKeys().isEmpty());
        QCOMPARE(lookups.derivedCacheStamp(), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestLibraryLookups)
#include "tst_librarylookups.moc"
