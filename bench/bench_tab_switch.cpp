// The deck and the review tab switched from the title bar's capsule in the
// real main window, at 2,000 pending changes on a library of 100,000 tracks:
// time from the click to the first frame that shows the new tab (budget
// 100 ms; the deck's first frame holds its front card without tags, the rest
// follows in the next). Offscreen, on the software renderer, as the tests run.
#include "AppDefaults.h"
#include "AppState.h"
#include "deck/DeckQueue.h"
#include "JournalStore.h"
#include "ChangeListFolder.h"
#include "QuickItems.h"
#include "SnapshotStore.h"
#include "TavrinApp.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <atomic>
#include <pthread.h>
#include <time.h>

namespace {

constexpr int trackCount = 100000;
constexpr int pendingCount = 2000;
constexpr int groupRows = 19;

// Runs the event loop until `done` holds or a minute has passed.
bool waitFor(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// CPU time the main thread has used, in milliseconds: less swayed than the
// wall time by the load other processes put on the machine.
double mainThreadCpuMs()
{
    static const pthread_t mainThread = pthread_self();
    clockid_t clock;
    timespec now{};
    if (pthread_getcpuclockid(mainThread, &clock) != 0 || clock_gettime(clock, &now) != 0)
        return 0;
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// The application's main window on the data folder, loaded as the
// application loads it (no bridge), the deck showing its cards.
struct TabRig {
    ChangeListFolder folder{trackCount, pendingCount, groupRows};
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<TavrinApp> app;
    QQuickWindow *window = nullptr;
    QQuickItem *tabs = nullptr;
    bool ready = false;
    // The main thread's CPU time from the last click to its frame.
    double lastCpuMs = 0;

    TabRig()
    {
        const QString defaultsPath = folder.folder() + QStringLiteral("/defaults.conf");
        {
            // A returning user: assistant, tutorial and consent prompt seen.
            QSettings seen(defaultsPath, QSettings::IniFormat);
            seen.setValue(QStringLiteral("tavrin.onboardingShown"), true);
            seen.setValue(QStringLiteral("tavrin.onboardingVersion"), 1);
            seen.setValue(QStringLiteral("tavrin.deckTutorialVersion"), 1);
            seen.setValue(QStringLiteral("tavrin.telemetryPromptShown"), true);
            seen.setValue(QStringLiteral("tavrin.telemetryConsent"), false);
        }
        defaults = std::make_unique<AppDefaults>(defaultsPath);
        TavrinApp::Options options;
        options.runStartTask = false;
        options.stateDependencies.defaults = defaults.get();
        options.stateDependencies.dataFolder = folder.dataFolder();
        BridgeClient::Options bridge;
        bridge.executableDir = folder.folder() + QStringLiteral("/no-bridge");
        options.stateDependencies.bridgeOptions = bridge;
        options.stateDependencies.rekordboxApplicationFolders = QStringList{};
        app = std::make_unique<TavrinApp>(options);
        AppState *state = app->appState();
        state->journal()->load();
        state->snapshotStore()->load();
        if (!waitFor([state] { return state->hasWorkingCopy(); }))
            return;
        state->deckQueue()->rebuildQueue();
        if (!app->load())
            return;
        window = app->mainWindow();
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            return;
        tabs = QuickItems::find(window->contentItem(), QStringLiteral("tabContent"));
        ready = tabs && waitFor([this] { return shows(QStringLiteral("swipeTab")) && deckHasCards(); });
    }

    [[nodiscard]] bool shows(const QString &tabName) const
    {
        auto *item = tabs->property("item").value<QQuickItem *>();
        return item && item->objectName() == tabName;
    }

    [[nodiscard]] bool deckHasCards() const
    {
        QQuickItem *stack = QuickItems::find(window->contentItem(), QStringLiteral("cardStack"));
        return stack && !stack->childItems().isEmpty();
    }

    // Clicks the tab's button; the milliseconds until the first frame drawn
    // with the new tab in place, or a negative number when none came.
    double switchTo(const QString &tab, const QString &tabName)
    {
        QQuickItem *button = QuickItems::find(window->contentItem(), QStringLiteral("tab_") + tab);
        if (!button)
            return -1;
        const QPoint centre = QuickItems::centre(button);
        // A frame counts once the scene it draws holds the new tab (the
        // scene is taken while the main thread waits, so reading is safe).
        std::atomic<bool> synced{false};
        std::atomic<qint64> shownAt{-1};
        std::atomic<double> cpuAtFrame{0};
        QElapsedTimer clock;
        const auto sync = QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window,
            [&] {
                if (shows(tabName))
                    synced = true;
            },
            Qt::DirectConnection);
        const auto swap = QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [&] {
                if (synced && shownAt < 0) {
                    cpuAtFrame = mainThreadCpuMs();
                    shownAt = clock.elapsed();
                }
            },
            Qt::DirectConnection);
        const double cpuAtClick = mainThreadCpuMs();
        clock.start();
        QTest::mouseClick(window, Qt::LeftButton, {}, centre);
        waitFor([&] { return shownAt >= 0; });
        QObject::disconnect(sync);
        QObject::disconnect(swap);
        lastCpuMs = cpuAtFrame - cpuAtClick;
        return double(shownAt);
    }
};

// Made on first use, gone before the application object.
std::unique_ptr<TabRig> theRig;

TabRig &rig()
{
    if (!theRig)
        theRig = std::make_unique<TabRig>();
    return *theRig;
}

void switchBench(benchmark::State &bench, const QString &tab, const QString &tabName, const QString &backTab,
                 const QString &backName)
{
    TabRig &r = rig();
    if (!r.ready) {
        bench.SkipWithError("the deck never showed");
        return;
    }
    double cpuMs = 0;
    for (auto _ : bench) {
        if (!r.shows(backName) && r.switchTo(backTab, backName) < 0) {
            bench.SkipWithError("no way back");
            break;
        }
        // Settled on the old tab before the click.
        QTest::qWait(300);
        const double ms = r.switchTo(tab, tabName);
        if (ms < 0) {
            bench.SkipWithError("the new tab never drew");
            break;
        }
        bench.SetIterationTime(ms / 1000.0);
        cpuMs += r.lastCpuMs;
    }
    // Per switch, as the main thread spent it up to the frame.
    bench.counters["mainCpuMs"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    bench.counters["entries"] = double(r.app->appState()->journal()->entries().size());
}

void BM_DeckToReview(benchmark::State &bench)
{
    switchBench(bench, QStringLiteral("review"), QStringLiteral("reviewTab"), QStringLiteral("swipe"),
                QStringLiteral("swipeTab"));
}
BENCHMARK(BM_DeckToReview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReviewToDeck(benchmark::State &bench)
{
    switchBench(bench, QStringLiteral("swipe"), QStringLiteral("swipeTab"), QStringLiteral("review"),
                QStringLiteral("reviewTab"));
}
BENCHMARK(BM_ReviewToDeck)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    mainThreadCpuMs(); // takes note of the main thread
    QQuickStyle::setStyle(QStringLiteral("TavrinStyle"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    theRig.reset();
    return 0;
}
