#pragma once

#include "model/RBPlaylist.h"
#include "model/Snapshot.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// Which smart playlists filter by a My Tag, so that deleting the tag can name
// them. Working copies before schema version 5 do not record the references:
// then they are unknown (none), not empty.
namespace SmartPlaylistReferences {

inline constexpr int minimumSchemaVersion = 5;

// Tag id -> names of the smart playlists naming it, in natural name order.
[[nodiscard]] std::optional<QHash<QString, QList<QString>>> namesByTag(const Snapshot &snapshot);
// The smart playlists naming the tag, by name in natural order, then by id.
[[nodiscard]] QList<RBPlaylist> playlists(const QString &tagID, const QList<RBPlaylist> &playlists);
[[nodiscard]] std::optional<QList<RBPlaylist>> playlists(const QString &tagID, const Snapshot &snapshot);

} // namespace SmartPlaylistReferences
