#pragma once

#include "ReviewArtworkProvider.h"

class AppState;

// The review thumbnails' fetch: the working copy's track under the key's id,
// with the key's artwork path (a pending artwork edit's image), its cover bytes.
[[nodiscard]] ReviewArtworkProvider::Fetch reviewArtworkFetch(AppState *state);
