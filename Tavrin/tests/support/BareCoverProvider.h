#pragma once
// Views tested without the application still ask for covers: they get a
// provider without an artwork loader, whose every cover is missing.
#include "TrackCoverProvider.h"

#include <QQmlEngine>

inline void addBareCoverProvider(QQmlEngine *engine)
{
    if (!engine->imageProvider(QString(TrackCoverProvider::providerID)))
        engine->addImageProvider(QString(TrackCoverProvider::providerID), new TrackCoverProvider);
}
