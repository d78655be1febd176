/*
 * Collects the smart playlists that name a tag, either for one tag or as a map over all named
 * tags. Both read the ids through the same helper and sort with the same collator. The snapshot
 * versions check the schema version first, so a caller can tell "unknown" from "no playlist".
 */
#include "SmartPlaylistReferences.h"

#include "StandardCollator.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

namespace SmartPlaylistReferences {

namespace {

QList<QString> referencedIDs(const RBPlaylist &playlist)
{
    // A playlist without recorded references counts as naming no tag.
    return playlist.referencedTagIDs.value_or(QList<QString>());
}

} // namespace

std::optional<QHash<QString, QList<QString>>> namesByTag(const Snapshot &snapshot)
{
    if (snapshot.schemaVersion < minimumSchemaVersion)
        return std::nullopt;
    QHash<QString, QList<QString>> names;
    for (const RBPlaylist &playlist : snapshot.playlists) {
        if (playlist.kind != RBPlaylist::Kind::smart)
            continue;
        const QList<QString> ids = referencedIDs(playlist);
        // The set makes a playlist that names a tag twice appear once under it. Its random order
        // does no harm, as each id has its own list.
        for (const QString &id : QSet<QString>(ids.cbegin(), ids.cend()))
            names[id].append(playlist.name);
    }
    const QCollator collator = standardCollator();
    for (QList<QString> &list : names)
        std::stable_sort(list.begin(), list.end(),
                         [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

QList<RBPlaylist> playlists(const QString &tagID, const QList<RBPlaylist> &playlists)
{
    QList<RBPlaylist> found;
    for (const RBPlaylist &playlist : playlists) {
        if (playlist.kind == RBPlaylist::Kind::smart && referencedIDs(playlist).contains(tagID))
            found.append(playlist);
    }
    const QCollator collator = standardCollator();
    std::stable_sort(found.begin(), found.end(), [&](const RBPlaylist &a, const RBPlaylist &b) {
        const int order = collator.compare(a.name, b.name);
        // Names the collator holds equal fall back to the id, so the order does not depend on the
        // input.
        return order != 0 ? order < 0 : a.id < b.id;
    });
    return found;
}

std::optional<QList<RBPlaylist>> playlists(const QString &tagID, const Snapshot &snapshot)
{
    if (snapshot.schemaVersion < minimumSchemaVersion)
        return std::nullopt;
    return playlists(tagID, snapshot.playlists);
}

} // namespace SmartPlaylistReferences
