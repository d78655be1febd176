/*
 * Chains a cover fetch to a colour extraction and flattens the nested future into one.
 */
#include "TrackAmbientColor.h"

#include "AmbientPalette.h"
#include "ArtworkLoader.h"

#include <QtConcurrent>

QFuture<std::optional<AmbientColor>> ambientColor(ArtworkLoader &loader, const Track &track, AmbientExtractor extract)
{
    // An empty std::function would throw when called, so the default is filled in first.
    if (!extract)
        extract = [](const QByteArray &bytes) { return AmbientPalette::dominantColor(bytes); };
    return loader.artworkData(track)
        .then([extract =
                   std::move(extract)](const std::optional<QByteArray> &bytes) -> QFuture<std::optional<AmbientColor>> {
            if (!bytes)
                return QtFuture::makeReadyFuture(std::optional<AmbientColor>());
            // The task holds its own QByteArray, since the reference ends with the continuation.
            return QtConcurrent::run([extract, data = *bytes] { return extract(data); });
        })
        .unwrap();
}
