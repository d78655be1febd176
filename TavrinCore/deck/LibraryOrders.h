#pragma once

#include "PlaylistNode.h"
#include "RBPlaylist.h"
#include "Track.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Walks and orders of the library that the deck's filter bar shows. Pure. The
// working copy is outside input: parent links may form cycles, ids may repeat.
namespace LibraryOrders {

inline constexpr qsizetype topGenreCount = 24;

// Members of a playlist, or of every playlist below a folder at any depth
// (smart playlists included). Each id is expanded once, so cycles end.
[[nodiscard]] QSet<QString> playlistMembers(const QList<RBPlaylist> &playlists, const QString &id);

// Siblings in menu order: those with a seq first, by seq; then by name
// (collated, digits by value); then by their given order. A total order.
void sortSiblings(QList<RBPlaylist> &siblings);

// The scope menu's tree under `parentID`: smart playlists dropped, siblings
// in menu order, folders left without children dropped. A child already on
// the path from the top is skipped.
[[nodiscard]] QList<PlaylistNode> playlistNodes(const QString &parentID,
                                                const QHash<QString, QList<RBPlaylist>> &childrenByParent);
// The working copy's playlists grouped by parentID, each group in working-copy order.
[[nodiscard]] QHash<QString, QList<RBPlaylist>> childrenByParent(const QList<RBPlaylist> &playlists);

// Key order: leading numeric run as a number (99 when none or not a number),
// then the rest as text, then the whole key as text.
[[nodiscard]] bool keyLess(const QString &a, const QString &b);
// Distinct keys as stored, in key order.
[[nodiscard]] QStringList availableKeys(const QList<Track> &tracks);
// Distinct energies, ascending.
[[nodiscard]] QList<int> availableEnergies(const QList<Track> &tracks);
// The most frequent genres as stored (absent and empty not counted), at most
// `limit`; equal counts keep the order of first appearance.
[[nodiscard]] QStringList topGenres(const QList<Track> &tracks, qsizetype limit = topGenreCount);

} // namespace LibraryOrders
