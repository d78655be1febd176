/*
 * Builds bare tracks and playlists for the deck's tests and stands in for the real filter lookups
 * with sets that a test fills by hand. The fixtures hold plain values and do no checking of their
 * own, so a test can set up odd data such as repeated ids or folders that contain each other.
 */
#pragma once

#include "FilterLookups.h"
#include "RBPlaylist.h"
#include "Snapshot.h"
#include "Track.h"

#include <QHash>
#include <QSet>
#include <QString>

// Small fixtures for the deck's tests.
namespace DeckTest {

inline Track track(const QString &id, const QString &title = QStringLiteral("Title"))
{
    Track t;
    t.id = id;
    t.title = title;
    t.location = QStringLiteral("/Music/") + id + QStringLiteral(".mp3");
    return t;
}

// An empty name falls back to the id, so tests that compare ids need not name anything, while the
// sort tests pass a name of their own.
inline RBPlaylist playlist(const QString &id, const QString &parentID,
                           RBPlaylist::Kind kind = RBPlaylist::Kind::playlist, const QList<QString> &trackIDs = {},
                           std::optional<int> seq = std::nullopt, const QString &name = {})
{
    RBPlaylist p;
    p.id = id;
    p.name = name.isEmpty() ? id : name;
    p.parentID = parentID;
    p.kind = kind;
    p.trackIDs = trackIDs;
    p.seq = seq;
    return p;
}

// Fixed answers, counting how often each is asked for.
class FakeLookups : public FilterLookups
{
public:
    QHash<QString, QSet<QString>> playlists;
    QHash<QString, QSet<QString>> categories;
    QSet<QString> anyPlaylist;
    QSet<QString> duplicates;
    int duplicateCalls = 0;

    // An id with no entry gives an empty set, because QHash::value falls back to a
    // default-constructed one.
    QSet<QString> playlistMembers(const QString &id) override { return playlists.value(id); }
    QSet<QString> categoryTagIDs(const QString &id) override { return categories.value(id); }
    QSet<QString> tracksInAnyPlaylist() override { return anyPlaylist; }
    QSet<QString> duplicateIDs() override
    {
        ++duplicateCalls;
        return duplicates;
    }
};

} // namespace DeckTest
