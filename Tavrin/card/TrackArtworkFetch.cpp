#include "TrackArtworkFetch.h"

#include "AppState.h"
#include "ArtworkLoader.h"
#include "SnapshotStore.h"

#include <QPointer>

TrackArtworkFetch trackArtworkFetch(AppState *state)
{
    return [state = QPointer<AppState>(state)](const QString &trackID, const QString &artworkPath) {
        const Track *found = state ? state->snapshotStore()->track(trackID) : nullptr;
        if (!found)
            return QtFuture::makeReadyFuture(std::optional<QByteArray>());
        Track track = *found;
        track.artworkPath = artworkPath.isEmpty() ? std::nullopt : std::optional<QString>(artworkPath);
        return state->artworkLoader().artworkData(track);
    };
}
