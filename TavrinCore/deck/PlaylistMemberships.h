#pragma once

#include "JournalEntry.h"
#include "RBPlaylist.h"
#include "Snapshot.h"
#include "Track.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Which plain playlists hold a track, which were used last and which suit it.
// Folders and smart playlists never count. Pure.
namespace PlaylistMemberships {

inline constexpr qsizetype recentLimit = 8;
inline constexpr qsizetype suggestionLimit = 3;

// Plain playlists listing the track, plus the playlists of its pending
// addToPlaylist entries (known to the working copy or not).
[[nodiscard]] QSet<QString> playlistMemberships(const Snapshot *snapshot, const QList<JournalEntry> &entries,
                                                const QString &trackID);
// The recent list with `id` moved to the front, without repeats, at most recentLimit.
[[nodiscard]] QStringList notingRecentPlaylist(const QStringList &recent, const QString &id);
// The plain playlists of the recent ids that still exist, in the ids' order.
[[nodiscard]] QList<RBPlaylist> recentPlaylists(const Snapshot *snapshot, const QStringList &recentIDs);
// Up to suggestionLimit plain playlists (not in `excluding`) holding at least
// three tracks of the track's genre as stored, most matches first.
[[nodiscard]] QList<RBPlaylist> suggestedPlaylists(const Snapshot *snapshot,
                                                   const QHash<QString, const Track *> &tracksByID,
                                                   const QString &trackID, const QSet<QString> &excluding);

} // namespace PlaylistMemberships
