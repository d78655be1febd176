#pragma once
// The main model of a Qt Quick Test on a demo library, made in the set-up's
// qmlEngineAvailable (which cannot fail a test), with the engine made ready.
#include "AppStateTestSupport.h"
#include "QmlInstances.h"
#include "QmlWarnings.h"

#include <QQmlEngine>
#include <memory>

namespace appstatetest {

struct QmlDemoModel {
    DemoHome home;
    std::unique_ptr<AppState> state;

    // Watches the engine's warnings, finds the static modules under the
    // resource root, and shows the new model to the views as the AppState singleton.
    AppState *make(QQmlEngine *engine, int tracks = 20, std::shared_ptr<RunningApplicationSource> applications = {})
    {
        QmlWarnings::watch(engine);
        engine->addImportPath(QStringLiteral("qrc:/"));
        home = makeDemoHome(tracks);
        state = makeDemoState(home.defaults.get(), home.dataFolder, std::move(applications));
        QmlInstances::note(state.get());
        return state.get();
    }
};

} // namespace appstatetest
