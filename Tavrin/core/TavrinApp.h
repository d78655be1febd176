#pragma once

#include "AppState.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <memory>

class AppDelegate;
class ReviewController;
class QQmlApplicationEngine;
class QQuickWindow;

// The application: its delegate, the one model (created on first read), the
// main window with its menus, and the About, Legal Notices and Settings
// windows, each opened once.
class TavrinApp : public QObject
{
    Q_OBJECT
    Q_PROPERTY(AppState *appState READ appState CONSTANT)
    Q_PROPERTY(AppDelegate *delegate READ delegate CONSTANT)
    Q_PROPERTY(QString helpTitle READ helpTitle CONSTANT)
    Q_PROPERTY(QStringList helpTopicTitles READ helpTopicTitles CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(QString aboutVersionLine READ aboutVersionLine CONSTANT)
    Q_PROPERTY(QString copyrightLine READ copyrightLine CONSTANT)
    Q_PROPERTY(QString legalNoticesDocument READ legalNoticesDocument CONSTANT)

public:
    struct Options {
        // The main window's start task links the delegate and starts the bootstrap.
        bool runStartTask = true;
        AppState::Dependencies stateDependencies;
    };

    static inline const QString mainWindowURL = QStringLiteral("qrc:/Tavrin/core/MainWindow.qml");

    explicit TavrinApp(QObject *parent = nullptr);
    explicit TavrinApp(Options options, QObject *parent = nullptr);
    ~TavrinApp() override;

    [[nodiscard]] AppState *appState();
    [[nodiscard]] AppDelegate *delegate() const { return m_delegate; }
    [[nodiscard]] QQmlApplicationEngine *engine() const { return m_engine.get(); }
    [[nodiscard]] QQuickWindow *mainWindow() const;

    // Loads the main window; false when it could not be created.
    bool load();

    // The main window's start task.
    Q_INVOKABLE void mainWindowStartTask();
    Q_INVOKABLE void quitNow();
    // Opens "about", "acknowledgements" or "settings", or brings it forward.
    Q_INVOKABLE void openWindow(const QString &id);
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void openHelp();
    Q_INVOKABLE void openHelpTopic(int topic);
    Q_INVOKABLE void bringMainWindowForward();
    // Opens a local folder in the file manager.
    Q_INVOKABLE void openFolder(const QUrl &folder);
    // Opens an https address of the about box in the browser.
    Q_INVOKABLE void openLink(const QString &address);
    // Opens the address in the default browser (tests replace it).
    std::function<void(const QUrl &)> openURL;

    [[nodiscard]] QString helpTitle() const;
    [[nodiscard]] QStringList helpTopicTitles() const;
    [[nodiscard]] QString versionText() const;
    [[nodiscard]] QString aboutVersionLine() const;
    [[nodiscard]] QString copyrightLine() const;
    [[nodiscard]] QString legalNoticesDocument() const;

    // The program: single instance, delegate, window, event loop.
    static int run(int argc, char *argv[]);

private:
    // Lets the held start-up work go once the window has drawn the deck view's first card
    // (or its empty, welcome or loading view).
    void awaitFirstFrame();
    static constexpr int firstFrameWaitLimitMs = 10000;

    Options m_options;
    AppDelegate *m_delegate = nullptr;
    AppState *m_appState = nullptr;
    ReviewController *m_reviewController = nullptr; // the review tab's state, made with the window
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};
