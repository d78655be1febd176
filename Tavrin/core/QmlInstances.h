#pragma once

#include "AppDelegate.h"
#include "AppViewState.h"
#include "ApplyCoordinator.h"
#include "AppSettings.h"
#include "AppState.h"
#include "BridgeSetupRunner.h"
#include "CompanionServer.h"
#include "DeckQueue.h"
#include "DeckRequests.h"
#include "LibraryRefresh.h"
#include "LiveFilter.h"
#include "ReviewController.h"
#include "TavrinApp.h"

#include <QPointer>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// The objects made once (the application, its model, the review tab's state,
// the bridge setup run), as the views reach them: each is a QML singleton that
// hands out the instance noted here and leaves it owned by C++. Tests note
// theirs the same way. (Qt would construct a default-constructible type itself,
// hence the wrappers.)
namespace QmlInstances {

template <typename T>
QPointer<T> &slot()
{
    static QPointer<T> instance;
    return instance;
}

template <typename T>
void note(T *object)
{
    slot<T>() = object;
}

// The noted instance, or a QML error when there is none yet.
QObject *handOut(QObject *object, const char *typeName, QJSEngine *engine);

} // namespace QmlInstances

struct AppStateSingleton {
    Q_GADGET
    QML_FOREIGN(AppState)
    QML_NAMED_ELEMENT(AppState)
    QML_SINGLETON
public:
    static AppState *create(QQmlEngine *, QJSEngine *engine)
    {
        return static_cast<AppState *>(QmlInstances::handOut(QmlInstances::slot<AppState>(), "AppState", engine));
    }
};

struct TavrinAppSingleton {
    Q_GADGET
    QML_FOREIGN(TavrinApp)
    QML_NAMED_ELEMENT(TavrinApp)
    QML_SINGLETON
public:
    static TavrinApp *create(QQmlEngine *, QJSEngine *engine)
    {
        return static_cast<TavrinApp *>(QmlInstances::handOut(QmlInstances::slot<TavrinApp>(), "TavrinApp", engine));
    }
};

struct ReviewControllerSingleton {
    Q_GADGET
    QML_FOREIGN(ReviewController)
    QML_NAMED_ELEMENT(ReviewController)
    QML_SINGLETON
public:
    static ReviewController *create(QQmlEngine *, QJSEngine *engine)
    {
        return static_cast<ReviewController *>(
            QmlInstances::handOut(QmlInstances::slot<ReviewController>(), "ReviewController", engine));
    }
};

// One run and its log serve the whole application.
struct BridgeSetupRunnerSingleton {
    Q_GADGET
    QML_FOREIGN(BridgeSetupRunner)
    QML_NAMED_ELEMENT(BridgeSetupRunner)
    QML_SINGLETON
public:
    static BridgeSetupRunner *create(QQmlEngine *, QJSEngine *engine)
    {
        return static_cast<BridgeSetupRunner *>(
            QmlInstances::handOut(BridgeSetupRunner::shared(), "BridgeSetupRunner", engine));
    }
};

// Types the views read through the model's properties but never make.
struct AppDelegateForeign {
    Q_GADGET
    QML_FOREIGN(AppDelegate)
    QML_ANONYMOUS
};

struct AppViewStateForeign {
    Q_GADGET
    QML_FOREIGN(AppViewState)
    QML_ANONYMOUS
};

struct ApplyCoordinatorForeign {
    Q_GADGET
    QML_FOREIGN(ApplyCoordinator)
    QML_ANONYMOUS
};

struct DeckQueueForeign {
    Q_GADGET
    QML_FOREIGN(DeckQueue)
    QML_ANONYMOUS
};

struct DeckRequestsForeign {
    Q_GADGET
    QML_FOREIGN(DeckRequests)
    QML_ANONYMOUS
};

struct LibraryRefreshForeign {
    Q_GADGET
    QML_FOREIGN(LibraryRefresh)
    QML_ANONYMOUS
};

struct LiveFilterForeign {
    Q_GADGET
    QML_FOREIGN(LiveFilter)
    QML_ANONYMOUS
};

struct AppSettingsForeign {
    Q_GADGET
    QML_FOREIGN(AppSettings)
    QML_ANONYMOUS
};

struct CompanionServerForeign {
    Q_GADGET
    QML_FOREIGN(CompanionServer)
    QML_NAMED_ELEMENT(CompanionServer)
    QML_UNCREATABLE("The model owns the one server.")
};
