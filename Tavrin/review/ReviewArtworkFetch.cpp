#include "ReviewArtworkFetch.h"

#include "TrackArtworkFetch.h"

ReviewArtworkProvider::Fetch reviewArtworkFetch(AppState *state)
{
    return trackArtworkFetch(state);
}
