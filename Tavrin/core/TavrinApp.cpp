#include "TavrinApp.h"
#include "deck/DeckQueue.h"
#include "AppViewState.h"
#include "SnapshotStore.h"
#include "StartupPhases.h"

#include "CrashHandler.h"

#include "AppDelegate.h"
#include "AboutTexts.h"
#include "AppVersion.h"
#include "AttachedSheetWatcher.h"
#include "HelpLinks.h"
#include "QmlInstances.h"
#include "QRCodeImage.h"
#include "review/ReviewArtworkFetch.h"
#include "review/ReviewController.h"
#include "SingleInstance.h"
#include "TrackArtworkFetch.h"
#include "TrackCoverProvider.h"
#include "AppUpdater.h"
#include "CodeIntegrity.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <QFile>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <cstring>

// The shared views and the app's own are static QML modules; Qt 6.4 puts them under the resource root.
Q_IMPORT_QML_PLUGIN(TavrinUIPlugin)
Q_IMPORT_QML_PLUGIN(TavrinPlugin)

TavrinApp::TavrinApp(QObject *parent) : TavrinApp(Options{}, parent) {}

TavrinApp::TavrinApp(Options options, QObject *parent) : QObject(parent), m_options(std::move(options))
{
    m_delegate = new AppDelegate(this);
    QmlInstances::note(this);
    openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

TavrinApp::~TavrinApp()
{
    // Windows go before the model they bind to.
    m_engine.reset();
}

AppState *TavrinApp::appState()
{
    if (!m_appState) {
        m_appState = new AppState(m_options.stateDependencies, this);
        QmlInstances::note(m_appState);
        m_appState->updateChecker()->setOpenURL([this](const QUrl &url) { openURL(url); });
        m_appState->updateChecker()->setQuitApplication([this] { m_delegate->requestQuit(); });
    }
    return m_appState;
}

namespace {
// Runs `then` on `context`'s thread once `window` has swapped its next frame,
// with the time of the swap, taken on the render thread (StartupPhases::nowNs()'s
// clock). Disconnecting the returned connection before then cancels it.
template <typename Then>
std::shared_ptr<QMetaObject::Connection> onNextFrameSwapped(QQuickWindow *window, QObject *context, Then then)
{
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(
        window, &QQuickWindow::frameSwapped, context,
        [context, connection, then, fired = std::make_shared<std::atomic_bool>(false)] {
            if (fired->exchange(true))
                return;
            const qint64 at = StartupPhases::nowNs();
            QMetaObject::invokeMethod(context, [connection, then, at] {
                QObject::disconnect(*connection);
                then(at);
            });
        },
        Qt::DirectConnection);
    return connection;
}
} // namespace

bool TavrinApp::load()
{
    if (m_options.runStartTask)
        appState()->preloadWorkingCopy();
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    // The deck's covers come through the artwork loader.
    m_engine->addImageProvider(QString(TrackCoverProvider::providerID),
                               new TrackCoverProvider(this, trackArtworkFetch(appState(), appState()->snapshotStore(),
                                                                              &appState()->artworkLoader())));
    if (!m_reviewController) {
        m_reviewController = new ReviewController(appState(), this);
        m_reviewController->setOpenURL([this](const QUrl &url) { openURL(url); });
        QmlInstances::note(m_reviewController);
    }
    m_engine->addImageProvider(
        QString::fromLatin1(ReviewArtworkProvider::name),
        new ReviewArtworkProvider(
            this, reviewArtworkFetch(appState(), appState()->snapshotStore(), &appState()->artworkLoader())));
    m_engine->addImageProvider(QString::fromLatin1(QRCodeProvider::name), new QRCodeProvider);
    // The working copy is read and decoded while the engine is made, and is
    // there before the views are, so they are made once, for the deck. What
    // follows the first card must not start on its arrival.
    if (m_options.runStartTask) {
        appState()->holdPostStartUntilFirstCard();
        appState()->snapshotStore()->settleLoad();
    }
    m_engine->load(QUrl(mainWindowURL));
    if (QQuickWindow *window = mainWindow()) {
        // The tutorial and the assistant wait while a sheet is open.
        new AttachedSheetWatcher(
            window,
            [state = QPointer<AppState>(appState())](bool attached) {
                if (state)
                    state->viewState()->setWindowHasAttachedSheet(attached);
            },
            window);
        // When the window is first seen, for the start-up log.
        onNextFrameSwapped(window, this, [this](qint64 at) { appState()->startupPhases()->noteWindowShown(at); });
    }
    return mainWindow() != nullptr;
}

QQuickWindow *TavrinApp::mainWindow() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
}

void TavrinApp::mainWindowStartTask()
{
    if (!m_options.runStartTask)
        return;
    m_delegate->appState = appState();
    appState()->watchHealthReportStamp();
    connect(appState(), &AppState::started, appState(), &AppState::presentOnboardingIfNeeded, Qt::UniqueConnection);
    // Runs while the window is being made: it is looked up once the queue is there.
    appState()->holdPostStartUntilFirstCard();
    connect(appState()->startupPhases(), &StartupPhases::phaseReached, this, [this](StartupPhases::Phase phase) {
        if (phase == StartupPhases::Phase::firstQueue)
            awaitFirstFrame();
    });
    appState()->bootstrapLibrary();
}

void TavrinApp::awaitFirstFrame()
{
    QPointer<AppState> state(appState());
    QQuickWindow *window = mainWindow();
    if (!window) {
        state->firstCardDrawn(false, 0);
        return;
    }
    // A first card is drawn in the frame after the deck view shows it in full
    // (the first frame after the queue may not show it yet); without cards,
    // the first frame is what there is to see. The render thread reports the
    // frame, and when; the work that follows runs here.
    auto swapped = std::make_shared<QMetaObject::Connection>();
    auto shown = std::make_shared<QMetaObject::Connection>();
    const auto awaitFrame = [this, state, window, swapped] {
        *swapped = *onNextFrameSwapped(window, this, [state](qint64 at) {
            if (state)
                state->firstCardDrawn(!state->deckQueue()->deckIDs().isEmpty(), at);
        });
        window->update();
    };
    AppViewState *view = state->viewState();
    if (view->frontCardShown() || state->deckQueue()->deckIDs().isEmpty()) {
        awaitFrame();
    } else {
        *shown = connect(view, &AppViewState::frontCardShownChanged, this, [view, shown, awaitFrame] {
            if (!view->frontCardShown())
                return;
            disconnect(*shown);
            awaitFrame();
        });
    }
    // A window that draws nothing (hidden, minimised) does not hold the rest back for long.
    QTimer::singleShot(firstFrameWaitLimitMs, this, [state, swapped, shown] {
        disconnect(*shown);
        disconnect(*swapped);
        if (state)
            state->firstCardDrawn(false, 0);
    });
}

void TavrinApp::quitNow()
{
    m_delegate->requestQuit();
}

void TavrinApp::openWindow(const QString &id)
{
    if (QQuickWindow *window = mainWindow())
        QMetaObject::invokeMethod(window, "openWindow", Q_ARG(QVariant, QVariant(id)));
}

void TavrinApp::checkForUpdates()
{
    appState()->updateChecker()->checkForUpdatesInteractively();
}

void TavrinApp::openHelp()
{
    openURL(HelpLinks::base());
}

void TavrinApp::openHelpTopic(int topic)
{
    const QList<HelpTopic> &topics = HelpTopics::allCases();
    openURL(topic >= 0 && topic < topics.size() ? HelpLinks::url(topics.at(topic)) : HelpLinks::base());
}

void TavrinApp::openFolder(const QUrl &folder)
{
    if (folder.isLocalFile())
        openURL(folder);
}

void TavrinApp::openLink(const QString &address)
{
    const QUrl url(address);
    if (url.scheme() == QLatin1String("https"))
        openURL(url);
}

QString TavrinApp::aboutVersionLine() const
{
    return AboutTexts::versionLine();
}

QString TavrinApp::copyrightLine() const
{
    return AboutTexts::copyrightLine();
}

QString TavrinApp::legalNoticesDocument() const
{
    return AboutTexts::legalNoticesDocument();
}

void TavrinApp::bringMainWindowForward()
{
    if (QQuickWindow *window = mainWindow()) {
        window->show();
        window->raise();
        window->requestActivate();
    }
}

QString TavrinApp::helpTitle() const
{
    return HelpLinks::title();
}

QStringList TavrinApp::helpTopicTitles() const
{
    QStringList titles;
    for (HelpTopic topic : HelpTopics::allCases())
        titles << HelpTopics::title(topic);
    return titles;
}

QString TavrinApp::versionText() const
{
    return appVersionString();
}

// "tavrin --verify-bundle <folder> <key id>": the install script's check of a
// copied version, against the key this build carries. Exit 0 when it holds.
static int verifyBundleCommand(int argc, char *argv[])
{
    if (argc != 4)
        return 64;
    return CodeIntegrity::verifyCommand(QFile::decodeName(argv[2]), QString::fromUtf8(argv[3]),
                                        CodeIntegrity::builtInPublicKey());
}

int TavrinApp::run(int argc, char *argv[])
{
    if (argc >= 2 && std::strcmp(argv[1], "--verify-bundle") == 0)
        return verifyBundleCommand(argc, argv);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tavrin"));
    QGuiApplication::setOrganizationDomain(QStringLiteral("tavrin.com"));
    QGuiApplication::setApplicationVersion(QStringLiteral(TAVRIN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("tavrin"));
    // The kit's style: its own menus, check boxes and tool tips, Basic for the rest.
    QQuickStyle::setStyle(QStringLiteral("TavrinStyle"));
    // A crash leaves a report the diagnostics can list.
    CrashHandler::install(CrashHandler::defaultFolder(), QStringLiteral("tavrin"), appShortVersion(), appBuildNumber());
    CrashHandler::prune(CrashHandler::defaultFolder(), QDateTime::currentDateTime());

    // Updates, the tunnel's log and Qt's own caches go there.
    (void)SingleInstance::makePrivateCacheFolder();

    SingleInstance instance(SingleInstance::defaultLockPath(), SingleInstance::defaultSocketPath());
    if (!instance.tryBecomePrimary()) {
        if (!SingleInstance::activateRunning(instance.socketPath()))
            std::fprintf(stderr, "Tavrin is already running.\n");
        return 0;
    }

    TavrinApp tavrin;
    tavrin.delegate()->installPlatformQuitHandlers();
    QObject::connect(&instance, &SingleInstance::activateRequested, &tavrin, &TavrinApp::bringMainWindowForward);
    if (!tavrin.load())
        return 1;
    return app.exec();
}
