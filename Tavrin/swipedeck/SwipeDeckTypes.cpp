/*
 * Makes the deck's C++ classes known to QML and gives an engine its cover provider. The types are
 * registered once per process, the provider once per engine, so the function can be called again
 * for each new engine.
 */
#include "SwipeDeckTypes.h"

#include "AppState.h"
#include "DeckCardModel.h"
#include "DeckKeyFocus.h"
#include "EnrichmentPanelModel.h"
#include "TrackCardModel.h"
#include "FilterBarController.h"
#include "PlaylistAddMenuModel.h"
#include "SwipeCardRules.h"
#include "SwipeDeckController.h"
#include "TrackCoverProvider.h"
#include "WaveformSeekBar.h"

#include <QQmlEngine>

void registerSwipeDeckTypes(QQmlEngine *engine)
{
    // The initialiser of a local static runs once, on the first call, whatever engine is passed.
    static const bool registered = [] {
        const char *uri = "Tavrin.Deck";
        qmlRegisterType<SwipeDeckController>(uri, 1, 0, "SwipeDeckController");
        qmlRegisterType<DeckKeyFocus>(uri, 1, 0, "DeckKeyFocus");
        qmlRegisterType<FilterBarController>(uri, 1, 0, "FilterBarController");
        qmlRegisterType<PlaylistAddMenuModel>(uri, 1, 0, "PlaylistAddMenuModel");
        qmlRegisterUncreatableType<DeckCardModel>(uri, 1, 0, "DeckCardModel", QStringLiteral("The controller owns it"));
        qmlRegisterSingletonType<SwipeCardRules>(uri, 1, 0, "SwipeCardRules",
                                                 [](QQmlEngine *, QJSEngine *) -> QObject * { return new SwipeCardRules; });
        qmlRegisterType<TrackCardModel>(uri, 1, 0, "TrackCardModel");
        qmlRegisterType<EnrichmentPanelModel>(uri, 1, 0, "EnrichmentPanelModel");
        qmlRegisterType<WaveformSeekBar>(uri, 1, 0, "WaveformSeekBar");
        return true;
    }();
    Q_UNUSED(registered);
    // A provider already there under this ID is kept. The one added here has no fetch, so it
    // serves held images and answers track covers empty. The engine takes ownership.
    if (engine && !engine->imageProvider(QString(TrackCoverProvider::providerID)))
        engine->addImageProvider(QString(TrackCoverProvider::providerID), new TrackCoverProvider);
}
