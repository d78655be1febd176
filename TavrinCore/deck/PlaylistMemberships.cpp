/*
 * Links tracks and playlists for display: where a track is listed, which playlists were used
 * lately and which might suit it. The functions keep no state; the caller holds the recent ids,
 * updates them through notingRecentPlaylist and turns them into playlists with recentPlaylists.
 */
#include "PlaylistMemberships.h"

#include "mytag/TagSuggester.h"

QSet<QString> PlaylistMemberships::playlistMemberships(const Snapshot *snapshot, const QList<JournalEntry> &entries,
                                                       const QString &trackID)
{
    QSet<QString> ids;
    // Without a snapshot the pending entries below still count, so the result need not be empty.
    if (snapshot) {
        for (const RBPlaylist &p : snapshot->playlists) {
            if (p.kind == RBPlaylist::Kind::playlist && p.trackIDs.contains(trackID))
                ids.insert(p.id);
        }
    }
    for (const JournalEntry &entry : entries) {
        if (entry.op == JournalOp::addToPlaylist && entry.trackID == trackID)
            ids.insert(entry.value);
    }
    return ids;
}

QStringList PlaylistMemberships::notingRecentPlaylist(const QStringList &recent, const QString &id)
{
    // Starting with `id` puts it first and makes its older place a repeat: noting c in [a, b, c]
    // gives [c, a, b]. The cut comes last, so the oldest ids fall off.
    QStringList list{id};
    for (const QString &other : recent) {
        if (other != id && !list.contains(other))
            list.append(other);
    }
    return list.mid(0, recentLimit);
}

QList<RBPlaylist> PlaylistMemberships::recentPlaylists(const Snapshot *snapshot, const QStringList &recentIDs)
{
    if (!snapshot)
        return {};
    QHash<QString, const RBPlaylist *> byID;
    for (const RBPlaylist &p : snapshot->playlists) {
        // For a repeated id the first playlist wins here, whereas LibraryOrders::playlistMembers
        // takes the last.
        if (!byID.contains(p.id))
            byID.insert(p.id, &p);
    }
    QList<RBPlaylist> result;
    for (const QString &id : recentIDs) {
        const RBPlaylist *p = byID.value(id, nullptr);
        if (p && p->kind == RBPlaylist::Kind::playlist)
            result.append(*p);
    }
    return result;
}

QList<RBPlaylist> PlaylistMemberships::suggestedPlaylists(const Snapshot *snapshot,
                                                          const QHash<QString, const Track *> &tracksByID,
                                                          const QString &trackID, const QSet<QString> &excluding)
{
    if (!snapshot)
        return {};
    const Track *track = tracksByID.value(trackID, nullptr);
    if (!track || !track->genre || track->genre->isEmpty())
        return {};
    // An unknown track and one without a genre both give no value. The lambda refers to
    // `tracksByID`, so it is good for this call only.
    const auto genreOf = [&](const QString &id) -> std::optional<QString> {
        const Track *t = tracksByID.value(id, nullptr);
        return t ? t->genre : std::nullopt;
    };
    const QList<std::pair<RBPlaylist, int>> ranked =
        TagSuggester::playlistSuggestions(*track->genre, snapshot->playlists, excluding, genreOf);
    QList<RBPlaylist> result;
    for (const auto &entry : ranked) {
        // Cutting after the ranking keeps the best matches; the suggester's order is passed on as
        // it is.
        if (result.size() >= suggestionLimit)
            break;
        result.append(entry.first);
    }
    return result;
}
