// The main window left alone draws nothing: frames counted on the real window
// over a demo library, with a positive case for each kind of motion so the
// count itself can fail.
#include "AppDefaults.h"
#include "deck/DeckQueue.h"
#include "edits/SwipeController.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "AppStateTestSupport.h"
#include "AudioEngine.h"
#include "PlayerController.h"
#include "QmlWarnings.h"
#include "QuickItems.h"
#include "SnapshotStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "TagManagerSheetModel.h"
#include "model/Snapshot.h"
#include "TavrinApp.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

namespace {

// Plays nothing, but its position runs on like a real player's.
class RunningAudioEngine : public AudioEngine
{
public:
    using AudioEngine::AudioEngine;
    void setSource(const QUrl &url) override
    {
        m_source = url;
        QMetaObject::invokeMethod(
            this, [this, url] { emit lengthLoaded(url, 180000); }, Qt::QueuedConnection);
    }
    void clearSource() override { m_source.clear(); }
    [[nodiscard]] bool hasSource() const override { return !m_source.isEmpty(); }
    void play() override { m_clock.start(); }
    void pause() override { m_clock.invalidate(); }
    void seek(qint64) override {}
    [[nodiscard]] qint64 position() const override { return m_clock.isValid() ? m_clock.elapsed() : 0; }

private:
    QUrl m_source;
    QElapsedTimer m_clock;
};

// Frames drawn by every window of ours while `during` runs the event loop.
class FrameCounter
{
public:
    explicit FrameCounter(const QList<QQuickWindow *> &windows)
    {
        for (QQuickWindow *window : windows)
            m_connections << QObject::connect(
                window, &QQuickWindow::frameSwapped, window, [this] { ++m_frames; }, Qt::DirectConnection);
    }
    ~FrameCounter()
    {
        for (const auto &c : std::as_const(m_connections))
            QObject::disconnect(c);
    }
    [[nodiscard]] int frames() const { return m_frames; }

private:
    std::atomic<int> m_frames{0};
    QList<QMetaObject::Connection> m_connections;
};

QList<QQuickWindow *> shownWindows()
{
    QList<QQuickWindow *> windows;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        if (auto *quick = qobject_cast<QQuickWindow *>(window); quick && quick->isVisible())
            windows << quick;
    return windows;
}

// The frames of three seconds.
int framesOfThreeSeconds(const QList<QQuickWindow *> &windows)
{
    FrameCounter counter(windows);
    QTest::qWait(3000);
    return counter.frames();
}

// Settles for at least two seconds and until a second has gone by without a
// frame (on a loaded machine the last steps of a transition come late), then
// counts the frames of three. Motion that never ends still fails: either it
// never settles or it draws in the count.
int idleFrames(const QList<QQuickWindow *> &windows)
{
    {
        FrameCounter settling(windows);
        QElapsedTimer settled;
        settled.start();
        QElapsedTimer quiet;
        quiet.start();
        int seen = 0;
        while ((settled.elapsed() < 2000 || quiet.elapsed() < 1000) && settled.elapsed() < 60000) {
            QTest::qWait(50);
            if (settling.frames() != seen) {
                seen = settling.frames();
                quiet.restart();
            }
        }
    }
    return framesOfThreeSeconds(windows);
}

QQuickItem *item(QQuickWindow *window, const QString &name)
{
    return QuickItems::find(window->contentItem(), name);
}

// The decorative clock advances at most this often (Theme's decorative frame interval).
constexpr int clockIntervalMs = 33;

} // namespace

class TestIdleFrames : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<TavrinApp> m_app;
    QQuickWindow *m_window = nullptr;

    void useHome(const QString &path)
    {
        qputenv("HOME", path.toUtf8());
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            qputenv(name, (path + QStringLiteral("/") + QString::fromLatin1(name)).toUtf8());
    }

    // The application as a returning user starts it: assistant, tutorial and consent prompt seen.
    void startApp(const QString &dataFolder, const QString &dbPath)
    {
        const QString defaultsPath = m_home.filePath(QStringLiteral("defaults.conf"));
        {
            QSettings seen(defaultsPath, QSettings::IniFormat);
            seen.setValue(QStringLiteral("tavrin.onboardingShown"), true);
            seen.setValue(QStringLiteral("tavrin.onboardingVersion"), 1);
            seen.setValue(QStringLiteral("tavrin.deckTutorialVersion"), 1);
            seen.setValue(QStringLiteral("tavrin.telemetryPromptShown"), true);
            seen.setValue(QStringLiteral("tavrin.telemetryConsent"), false);
        }
        m_defaults = std::make_unique<AppDefaults>(defaultsPath);
        TavrinApp::Options options;
        options.stateDependencies =
            testhome::dependencies(m_defaults.get(), dataFolder, QStringLiteral(TAVRIN_BIN_DIR));
        options.stateDependencies.audioEngineFactory = [] { return std::make_unique<RunningAudioEngine>(); };
        m_app = std::make_unique<TavrinApp>(std::move(options));
        AppSettings *settings = m_app->appState()->settings();
        settings->setDbPath(dbPath);
        settings->setBridgeDir(QStringLiteral(TAVRIN_BIN_DIR));
        settings->setWriteFileTags(false);
        QVERIFY(m_app->load());
        m_window = m_app->mainWindow();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void stopApp()
    {
        m_window = nullptr;
        m_app.reset();
        m_defaults.reset();
    }

    QQuickItem *topCard()
    {
        const auto stack = item(m_window, QStringLiteral("cardStack"));
        if (!stack)
            return nullptr;
        for (QQuickItem *child : stack->childItems())
            if (child->property("isTop").toBool() && child->isVisible())
                return child;
        return nullptr;
    }

    TagManagerSheetModel *tagManagerModel() const
    {
        for (QQuickWindow *window : shownWindows())
            if (auto *model = qvariant_cast<TagManagerSheetModel *>(window->property("model")))
                return model;
        return nullptr;
    }

    void clickTab(const QString &tab)
    {
        QQuickItem *button = item(m_window, QStringLiteral("tab_") + tab);
        QVERIFY(button);
        QTest::mouseClick(m_window, Qt::LeftButton, {}, QuickItems::centre(button));
        QTRY_VERIFY_WITH_TIMEOUT(item(m_window, tab + QStringLiteral("Tab")), 20000);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        useHome(m_home.path());
    }

    void init() { QmlWarnings::failOnLoggedQmlWarnings(); }

    // Only the backdrop's clock draws on the welcome screen, and nothing once
    // another window is the active one.
    void welcomeScreen()
    {
        const QString data = m_home.filePath(QStringLiteral("welcome-data"));
        QDir().mkpath(data);
        startApp(data, m_home.filePath(QStringLiteral("nowhere/master.db")));
        QTRY_VERIFY_WITH_TIMEOUT(item(m_window, QStringLiteral("welcomeView")), 60000);
        QTRY_VERIFY(m_window->isActive());
        QTest::qWait(2000);
        const int active = framesOfThreeSeconds({m_window}); // the clock never settles
        QVERIFY2(active <= 5000 / clockIntervalMs, qPrintable(QString::number(active)));

        QWindow other;
        other.resize(100, 100);
        other.show();
        other.requestActivate();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isActive(), 10000);
        QCOMPARE(idleFrames({m_window}), 0);
        stopApp();
    }

    // As a returning user finds it: the library's working copy already taken,
    // so the start goes straight to the deck (without one it opens the assistant).
    void deckFixture()
    {
        QVERIFY(appstatetest::makeDemoLibrary(12));
        const QString data = m_home.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        const QString copy = data + QStringLiteral("/snapshot.json");
        QVERIFY(appstatetest::exportWorkingCopy(copy));
        // The preview plays a track's file: empty ones stand in for the audio,
        // made before the working copy that the deck's cards come from.
        QFile exported(copy);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QJsonArray tracks = QJsonDocument::fromJson(exported.readAll()).object().value(u"tracks").toArray();
        QVERIFY(!tracks.isEmpty());
        for (const QJsonValue &track : tracks) {
            const QString location = track.toObject().value(u"location").toString();
            if (!location.startsWith(u'/'))
                continue; // a stream has no file to stand in for
            QDir().mkpath(QFileInfo(location).path());
            QFile file(location);
            QVERIFY(file.exists() || file.open(QIODevice::WriteOnly));
        }
        QVERIFY(appstatetest::exportWorkingCopy(copy));
        startApp(data, appstatetest::databasePath());
        QTRY_VERIFY_WITH_TIMEOUT(topCard(), 120000);
    }

    void idleWindows_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::newRow("deck with cards") << "deck";
        QTest::newRow("review tab") << "review";
        QTest::newRow("tag manager") << "tagManager";
        QTest::newRow("settings window") << "settings";
        QTest::newRow("health panel") << "health";
    }

    // Left alone, nothing of ours draws.
    void idleWindows()
    {
        QFETCH(QString, shown);
        QVERIFY(m_window);
        AppState *state = m_app->appState();
        if (shown == QLatin1String("review"))
            clickTab(QStringLiteral("review"));
        else if (shown == QLatin1String("tagManager"))
            state->viewState()->setShowTagManager(true);
        else if (shown == QLatin1String("settings"))
            m_app->openWindow(QStringLiteral("settings"));
        else if (shown == QLatin1String("health"))
            state->viewState()->setShowLibraryHealth(true);
        QTRY_VERIFY_WITH_TIMEOUT(shownWindows().size() == (shown == "tagManager" || shown == "settings" ? 2 : 1),
                                 20000);

        // A window of its own is drawn and takes the focus late on a busy
        // machine; the main window answers that with a transition of its own.
        for (QQuickWindow *window : shownWindows())
            if (window != m_window)
                QVERIFY(QTest::qWaitForWindowActive(window, 60000));
        if (shown == QLatin1String("tagManager")) {
            // Its usage counts come from a worker, late on a busy machine:
            // the window is complete once they are in.
            QTRY_VERIFY_WITH_TIMEOUT(tagManagerModel() && !tagManagerModel()->usage().isEmpty(), 60000);
        }
        QCOMPARE(idleFrames(shownWindows()), 0);

        if (shown == QLatin1String("review"))
            clickTab(QStringLiteral("swipe"));
        else if (shown == QLatin1String("tagManager"))
            state->viewState()->setShowTagManager(false);
        else if (shown == QLatin1String("health"))
            state->viewState()->setShowLibraryHealth(false);
        for (QQuickWindow *window : shownWindows())
            if (window != m_window)
                window->close();
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows().size(), 1, 20000);
        m_window->requestActivate();
        QTRY_VERIFY(topCard());
    }

    // Motion the user caused does draw: a card held and moved, a song playing.
    void motionDraws()
    {
        QVERIFY(m_window);
        QQuickItem *card = topCard();
        QVERIFY(card);
        // Held by its title (no button there), moved aside and brought back:
        // a drag that ends in no swipe.
        QQuickItem *title = QuickItems::find(card, QStringLiteral("cardTitle"));
        QVERIFY(title);
        const QPoint from = QuickItems::centre(title);
        {
            FrameCounter counter({m_window});
            QTest::mousePress(m_window, Qt::LeftButton, {}, from);
            for (int step = 1; step <= 10; ++step) {
                QTest::mouseMove(m_window, from + QPoint(step * 6, 0));
                QTest::qWait(20);
            }
            QTRY_VERIFY(card->property("offsetX").toDouble() > 0);
            QTRY_VERIFY(counter.frames() > 0);
            for (int step = 9; step >= 0; --step) {
                QTest::mouseMove(m_window, from + QPoint(step * 6, 0));
                QTest::qWait(20);
            }
            QTest::mouseRelease(m_window, Qt::LeftButton, {}, from);
        }
        QCOMPARE(topCard(), card);
        QCOMPARE(idleFrames({m_window}), 0); // the card has settled again

        PlayerController *player = m_app->appState()->player();
        // A stream has nothing to play: put streams Later until a card with a file leads.
        AppState *state = m_app->appState();
        const auto frontStreams = [state] {
            const Track *front = state->deckQueue()->deckIDs().isEmpty()
                                     ? nullptr
                                     : state->snapshotStore()->track(state->deckQueue()->deckIDs().first());
            return front && front->isStreaming();
        };
        for (int n = 0; n < 12 && frontStreams(); ++n) {
            const QString front = state->deckQueue()->deckIDs().first();
            state->swipes()->swipeLater(front); // setup only: what is measured comes after
            QTRY_VERIFY_WITH_TIMEOUT(state->deckQueue()->deckIDs().value(0) != front, 10000);
        }
        QVERIFY(!frontStreams());
        QTRY_VERIFY_WITH_TIMEOUT(topCard() && !topCard()->property("isExiting").toBool(), 10000);
        m_window->requestActivate();
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
        FrameCounter counter({m_window});
        QTRY_VERIFY_WITH_TIMEOUT(counter.frames() > 0, 10000);
        QTest::keyClick(m_window, Qt::Key_Space);
        QTRY_VERIFY(!player->isPlaying());
    }

    void cleanupTestCase() { stopApp(); }
};

QTEST_MAIN(TestIdleFrames)
#include "tst_idleframes.moc"
