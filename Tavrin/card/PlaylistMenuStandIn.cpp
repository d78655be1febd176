/*
 * Builds the rows of a card's playlist menu from the library snapshot and finds a single plain
 * playlist by its id. Both functions read the snapshot afresh on each call and keep nothing
 * between calls; with no snapshot yet, the answer is an empty list or nullopt.
 */
#include "PlaylistMenuStandIn.h"

#include "AppState.h"

#include <algorithm>

namespace PlaylistMenuStandIn {

QVariantList items(const AppState &state, const QString &trackID)
{
    QVariantList out;
    const auto snapshot = state.snapshotStore()->snapshot();
    if (!snapshot)
        return out;
    const QSet<QString> members = state.playlistMemberships(trackID);
    const auto item = [&members](const RBPlaylist &p, bool recent) {
        return QVariantMap{{QStringLiteral("id"), p.id}, {QStringLiteral("name"), p.name},
                           {QStringLiteral("isMember"), members.contains(p.id)}, {QStringLiteral("recent"), recent}};
    };
    // A recent playlist can turn up again among the plain ones below, so an id may occur twice;
    // the recent flag tells the two rows apart.
    for (const RBPlaylist &p : state.recentPlaylists())
        out << item(p, true);
    QList<RBPlaylist> plain;
    for (const RBPlaylist &p : snapshot->playlists)
        if (p.kind == RBPlaylist::Kind::playlist)
            plain << p;
    // Stable, so playlists whose names compare equal keep their snapshot order.
    std::stable_sort(plain.begin(), plain.end(), [](const RBPlaylist &a, const RBPlaylist &b) {
        return a.name.localeAwareCompare(b.name) < 0;
    });
    for (const RBPlaylist &p : plain)
        out << item(p, false);
    return out;
}

std::optional<RBPlaylist> playlist(const AppState &state, const QString &playlistID)
{
    const auto snapshot = state.snapshotStore()->snapshot();
    if (!snapshot)
        return std::nullopt;
    for (const RBPlaylist &p : snapshot->playlists)
        if (p.id == playlistID && p.kind == RBPlaylist::Kind::playlist)
            return p;
    return std::nullopt;
}

} // namespace PlaylistMenuStandIn
