#pragma once

#include <QString>

class SwipeDeckController;

// The name under which one deck holds its covers of one kind ("deck",
// "tutorial", "companion") in TrackCoverProvider.
inline QString coverOwner(const SwipeDeckController *controller, const char *what)
{
    return QStringLiteral("%1:%2").arg(quintptr(controller)).arg(QLatin1StringView(what));
}
