/*
 * Checks which smart playlists refer to a tag, both as a map from tag id to playlist names and as
 * a list for one tag. Both lookups run over the same small library, whose entries each bring in
 * one special case. Given a snapshot, they return nothing at schema version 4 and an answer at 5,
 * so "unknown" stays distinct from "no references".
 */
#include "mytag/SmartPlaylistReferences.h"

#include <QTest>

namespace {

// Without tagIDs the playlist has no known references, which is not the same as an empty list.
RBPlaylist smart(const QString &id, const QString &name, const std::optional<QList<QString>> &tagIDs,
                 RBPlaylist::Kind kind = RBPlaylist::Kind::smart)
{
    RBPlaylist p;
    p.id = id;
    p.name = name;
    p.parentID = QStringLiteral("root");
    p.kind = kind;
    p.referencedTagIDs = tagIDs;
    return p;
}

Snapshot snapshot(int schemaVersion, const QList<RBPlaylist> &playlists)
{
    Snapshot s;
    s.schemaVersion = schemaVersion;
    s.playlists = playlists;
    return s;
}

// The id goes in front because several playlists share a name, and names alone would not show
// their order.
QStringList names(const QList<RBPlaylist> &playlists)
{
    QStringList list;
    for (const RBPlaylist &p : playlists)
        list << p.id + u':' + p.name;
    return list;
}

// Tag 7 is also referenced by a plain playlist and a folder, which must not be reported. Id 0
// stands last on purpose, to tell list order from id order.
const QList<RBPlaylist> library{
    smart("1", "Deep 10", QList<QString>{"7", "8"}),
    smart("2", "Deep 9", QList<QString>{"7", "7"}),
    smart("3", "deep 9", QList<QString>{"7"}),
    smart("4", "Old", std::nullopt),
    smart("5", "Plain", QList<QString>{"7"}, RBPlaylist::Kind::playlist),
    smart("6", "Folder", QList<QString>{"7"}, RBPlaylist::Kind::folder),
    smart("0", "Deep 9", QList<QString>{"7"}),
};

} // namespace

class TestSmartPlaylistReferences : public QObject
{
    Q_OBJECT

private slots:
    void namesByTag()
    {
        // Version 4 gives no map at all; version 5 without playlists gives a map that is present
        // but empty.
        QVERIFY(!SmartPlaylistReferences::namesByTag(snapshot(4, library)));
        QCOMPARE(SmartPlaylistReferences::namesByTag(snapshot(5, {})), (QHash<QString, QList<QString>>{}));

        const auto map = SmartPlaylistReferences::namesByTag(snapshot(5, library));
        QVERIFY(map);
        QCOMPARE(map->keys().size(), 2);
        // Numbers by value, case ignored, equal names in playlist order, a repeated id once.
        QCOMPARE(map->value("7"), (QList<QString>{"Deep 9", "deep 9", "Deep 9", "Deep 10"}));
        QCOMPARE(map->value("8"), QList<QString>{"Deep 10"});
    }

    void playlistsReferencing()
    {
        // Equal names are ordered by id here, not by place in the list as in namesByTag, so
        // playlist 0 moves ahead of 2 and 3.
        QCOMPARE(names(SmartPlaylistReferences::playlists("7", library)),
                 (QStringList{"0:Deep 9", "2:Deep 9", "3:deep 9", "1:Deep 10"}));
        // With a plain list there is no version to check, so an unreferenced tag simply gives an
        // empty list.
        QVERIFY(SmartPlaylistReferences::playlists("99", library).isEmpty());
        QVERIFY(!SmartPlaylistReferences::playlists("7", snapshot(4, library)));
        QCOMPARE(names(*SmartPlaylistReferences::playlists("8", snapshot(5, library))), QStringList{"1:Deep 10"});
    }
};

QTEST_GUILESS_MAIN(TestSmartPlaylistReferences)
#include "tst_smartplaylistreferences.moc"
