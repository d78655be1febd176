#include "AppDelegate.h"

#include "AppState.h"
#include "apply/ApplyCoordinator.h"
#include "CompanionServer.h"
#include "DoneStore.h"
#include "QuitSignalWatcher.h"
#include "ThreadPools.h"

#include "apply/ApplyRecordFile.h"

#include <QGuiApplication>
#ifndef QT_NO_SESSIONMANAGER
#include <QSessionManager>
#endif
#include <QTimer>

#include <cstdlib>
#include <thread>

namespace {
QPointer<AppDelegate> current;
}

AppDelegate::AppDelegate(QObject *parent) : QObject(parent)
{
    current = this;
    armExitDeadline = [] {
        // A thread of its own, so that a stalled event loop or a slow shutdown
        // of worker threads cannot hold the process past the deadline.
        std::thread([] {
            ThreadPools::nameCurrentThread(ThreadPools::Names::exitDeadline);
            std::this_thread::sleep_for(exitDeadline);
            std::_Exit(0);
        }).detach();
    };
    exitEventLoop = [] { QCoreApplication::exit(0); };
}

AppDelegate::~AppDelegate() = default;

AppDelegate *AppDelegate::instance()
{
    return current;
}

void AppDelegate::quitNow()
{
    if (current)
        current->requestQuit();
    else
        QCoreApplication::exit(0);
}

bool AppDelegate::mustPostpone(Postponed kind)
{
    if (!appState || !appState->applyCoordinator()->isBusy())
        return false;
    // An apply or undo must settle first (its archive, Trash moves and undo
    // manifest), or the next launch could apply the same run again.
    const bool wasPostponed = isQuitPostponed();
    if (m_postponed != Postponed::quitNow)
        m_postponed = kind;
    if (!wasPostponed) {
        for (auto signal : {&ApplyCoordinator::isApplyingChanged, &ApplyCoordinator::isUndoingApplyChanged,
                            &ApplyCoordinator::remoteApplyStateChanged}) {
            connect(appState->applyCoordinator(), signal, this, &AppDelegate::runSettledQuit, Qt::UniqueConnection);
        }
        connect(appState->applyCoordinator(), &ApplyCoordinator::runSettled, this, &AppDelegate::runSettledQuit,
                Qt::UniqueConnection);
        emit isQuitPostponedChanged();
    }
    return true;
}

void AppDelegate::runSettledQuit()
{
    if (!isQuitPostponed() || (appState && appState->applyCoordinator()->isBusy()))
        return;
    const Postponed kind = m_postponed;
    m_postponed = Postponed::none;
    emit isQuitPostponedChanged();
    if (kind == Postponed::quitNow)
        requestQuit();
    else
        terminate();
}

void AppDelegate::requestQuit()
{
    if (mustPostpone(Postponed::quitNow))
        return;
    emit endSheetsRequested();
    QTimer::singleShot(0, this, &AppDelegate::terminate);
    armDeadlineOnce();
}

void AppDelegate::armDeadlineOnce()
{
    if (m_deadlineArmed || !armExitDeadline)
        return;
    // A staged update is handed to its install script before the clock that
    // ends the process starts.
    if (appState && appState->updateChecker())
        appState->updateChecker()->handleTermination();
    m_deadlineArmed = true;
    armExitDeadline();
}

void AppDelegate::terminate()
{
    if (mustPostpone(Postponed::terminate))
        return;
    armDeadlineOnce();
    if (applicationShouldTerminate() && exitEventLoop)
        exitEventLoop();
}

bool AppDelegate::applicationShouldTerminate()
{
    if (appState) {
        CompanionServer *server = appState->companionServer();
        if (server->leaseRestoreDone())
            server->persistLease(true);
        appState->doneStore()->save();
    }
    // The last-apply record is written on a queue of its own; let it land.
    ApplyRecordFile::waitForPendingWrites();
    emit endSheetsRequested();
    return true;
}

void AppDelegate::installPlatformQuitHandlers()
{
    auto *watcher = new QuitSignalWatcher(this);
    connect(watcher, &QuitSignalWatcher::quitRequested, this, [] { quitNow(); });
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        app->setQuitOnLastWindowClosed(false);
        connect(app, &QGuiApplication::lastWindowClosed, this, [this] {
            if (applicationShouldTerminateAfterLastWindowClosed())
                terminate();
        });
#ifndef QT_NO_SESSIONMANAGER
        connect(
            app, &QGuiApplication::commitDataRequest, this, [](QSessionManager &) { quitNow(); }, Qt::DirectConnection);
#endif
    }
}
