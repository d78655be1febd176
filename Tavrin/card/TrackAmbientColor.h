#pragma once

#include "AmbientColor.h"
#include "Track.h"

#include <QByteArray>
#include <QFuture>

#include <functional>
#include <optional>

class ArtworkLoader;

// The dominant colour of a track's cover: its bytes from the artwork loader,
// the extraction on the thread pool, never on the caller's thread. No cover,
// no extraction.
using AmbientExtractor = std::function<std::optional<AmbientColor>(const QByteArray &)>;

[[nodiscard]] QFuture<std::optional<AmbientColor>> ambientColor(ArtworkLoader &loader, const Track &track,
                                                                AmbientExtractor extract = {});
