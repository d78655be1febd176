#pragma once

#include "model/RBPlaylist.h"

#include <QString>
#include <QVariantList>

#include <optional>

class AppState;

// Until the filter bar's playlist menu joins the card: the recent playlists,
// then every plain playlist by name, each with whether it holds the track.
// The card's playlist menu binds to these; the real menu replaces both.
namespace PlaylistMenuStandIn {

// One map per item: id, name, isMember, recent.
[[nodiscard]] QVariantList items(const AppState &state, const QString &trackID);
[[nodiscard]] std::optional<RBPlaylist> playlist(const AppState &state, const QString &playlistID);

} // namespace PlaylistMenuStandIn
