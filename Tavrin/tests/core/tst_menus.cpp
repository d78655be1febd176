// The menu bar offscreen: titles, shortcuts and order of every menu, and
// which items are enabled in each state of the model.
#include "AppDefaults.h"
#include "AppDelegate.h"
#include "AppState.h"
#include "deck/DeckQueue.h"
#include "deck/DeckRequests.h"
#include "apply/ApplyCoordinator.h"
#include "AppViewState.h"
#include "SnapshotStore.h"
#include "QmlWarnings.h"
#include "QuickItems.h"
#include "TavrinApp.h"

#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The smallest library the menu rules need: two tracks and no tags or playlists. Its database path
// leads nowhere, as the tests read this copy alone.
const QByteArray smallWorkingCopy =
    R"({"schemaVersion":5,"generatedAt":"2025-03-01T09:15:00Z","dbPath":"/nowhere/master.db",
"dbVersion":"7","localUsn":0,"categories":[],"colors":[],"playlists":[],
"tracks":[{"id":"1","title":"One","location":"/music/one.mp3","tagIDs":[],"rating":0,"bpm":120},
          {"id":"2","title":"Two","location":"/music/two.mp3","tagIDs":[],"rating":0,"bpm":124}]})";

// One row of a menu as read at that moment; it does not follow later changes, so read the menu
// again after changing the model.
struct Item {
    QString text;
    QString shortcut;
    bool enabled = false;
    // The row itself, still owned by its menu. Null marks a row that item() did not find.
    QObject *object = nullptr;
};

} // namespace

class TestMenus : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    // The app is given a bare pointer to these defaults, so they have to outlive it. Declared
    // before m_app, they are also destroyed after it.
    std::unique_ptr<AppDefaults> m_defaults;
    std::unique_ptr<TavrinApp> m_app;

    AppState &state() { return *m_app->appState(); }

    QObject *menuBar() { return m_app->mainWindow()->property("menuBar").value<QObject *>(); }

    // The main window, shown and active, so keys reach it; null if it never becomes active.
    QQuickWindow *activeMainWindow()
    {
        // Showing alone is not enough: key clicks go by the active window, and activation may need
        // turns of the event loop. Callers check for null before sending keys.
        QQuickWindow *window = m_app->mainWindow();
        window->show();
        window->requestActivate();
        return QTest::qWaitForWindowActive(window) ? window : nullptr;
    }

    QObject *menuNamed(const QString &title)
    {
        // The bar's menus are a QML list property, read here by name. The match is on the exact
        // title, and null comes back when no menu has it.
        const QQmlListReference menus(menuBar(), "menus");
        for (qsizetype i = 0; i < menus.count(); ++i) {
            QObject *menu = menus.at(i);
            if (menu && menu->property("title").toString() == title)
                return menu;
        }
        return nullptr;
    }

    // The menu's title in the bar.
    QQuickItem *titleOf(QObject *menu)
    {
        // Clicks need the item drawn in the bar, which is a different object from the menu it
        // opens. The two are matched by the item's menu pointer, so equal titles could not mix
        // them up.
        const int count = menuBar()->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem *title = nullptr;
            QMetaObject::invokeMethod(menuBar(), "itemAt", Q_RETURN_ARG(QQuickItem *, title), Q_ARG(int, i));
            if (title && title->property("menu").value<QObject *>() == menu)
                return title;
        }
        return nullptr;
    }

    // Reads the rows in order, dividers included. The menu must not be null. Reading a menu for
    // the first time also builds its rows, so a test about a menu that was never opened must not
    // call this beforehand.
    QList<Item> items(QObject *menu)
    {
        QList<Item> result;
        // A menu makes its rows when it first opens.
        if (menu->property("count").toInt() == 0) {
            // Opening and closing at once leaves the rows in place, so the next call finds a count
            // above 0 and skips this.
            QMetaObject::invokeMethod(menu, "open");
            QMetaObject::invokeMethod(menu, "close");
        }
        const int count = menu->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            // A divider has no text property at all, unlike a row whose text is empty. It is
            // listed as "---" and counts as not enabled.
            if (!item->property("text").isValid()) {
                result << Item{QStringLiteral("---"), {}, false, item};
                continue;
            }
            QString shortcut;
            // The shortcut belongs to the row's action. A row without an action, or whose action
            // has none, gets an empty string.
            if (auto *action = item->property("action").value<QObject *>())
                shortcut = action->property("shortcut").toString();
            result << Item{item->property("text").toString(), shortcut, item->property("enabled").toBool(), item};
        }
        return result;
    }

    // Finds a row by its exact text, ellipsis included, in a menu that has to exist. With no match
    // the default Item comes back, so check its object before using it.
    Item item(const QString &menuTitle, const QString &text)
    {
        for (const Item &entry : items(menuNamed(menuTitle))) {
            if (entry.text == text)
                return entry;
        }
        return {};
    }

    QQuickWindow *visibleWindow(const QString &name)
    {
        // Looks through the windows of the whole application by object name. Hidden ones are
        // passed over, so a window that was closed but kept is not taken for an open one.
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == name && window->isVisible())
                return qobject_cast<QQuickWindow *>(window);
        }
        return nullptr;
    }

    // Brings the model from no library to a loaded one. The file goes into the data folder that
    // init() gave the state, so init() has to run first.
    void loadLibrary()
    {
        QFile file(m_folder->filePath(QStringLiteral("data/snapshot.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(smallWorkingCopy);
        // Closing writes out what is still buffered, so load() finds the complete file.
        file.close();
        state().snapshotStore()->load();
        // The copy may arrive through the event loop. The deck queue is rebuilt after that, when
        // there are tracks to build it from.
        QTRY_VERIFY(state().hasWorkingCopy());
        state().deckQueue()->rebuildQueue();
    }

private slots:
    // Hover as with a mouse on a desktop: the bar's titles follow the pointer.
    void initTestCase() { QGuiApplication::styleHints()->setUseHoverEffects(true); }

    void init()
    {
        // Comes before the app loads its QML, so that warnings given during loading count too.
        QmlWarnings::failOnLoggedQmlWarnings();
        m_folder = std::make_unique<QTemporaryDir>();
        QDir(m_folder->path()).mkpath(QStringLiteral("data"));
        m_defaults = std::make_unique<AppDefaults>(m_folder->filePath(QStringLiteral("defaults.conf")));
        TavrinApp::Options options;
        // Keeps the app from loading anything by itself. The tests start without a working copy,
        // which the "no working copy" row and the first half of libraryShortcutsFollowTheRule()
        // depend on.
        options.runStartTask = false;
        options.stateDependencies.defaults = m_defaults.get();
        options.stateDependencies.dataFolder = m_folder->filePath(QStringLiteral("data"));
        m_app = std::make_unique<TavrinApp>(options);
        QVERIFY(m_app->load());
        // Links picked from a menu go nowhere, so no browser opens during the tests.
        m_app->openURL = [](const QUrl &) {};
    }

    void cleanup()
    {
        // The order matters: the app uses the defaults, and both use files in the folder, which is
        // deleted with its object.
        m_app.reset();
        m_defaults.reset();
        m_folder.reset();
    }

    void menuTitlesInOrder()
    {
        QVERIFY(menuBar());
        const QQmlListReference menus(menuBar(), "menus");
        QStringList titles;
        for (qsizetype i = 0; i < menus.count(); ++i)
            titles << menus.at(i)->property("title").toString();
        QCOMPARE(titles, (QStringList{"Tavrin", "Library", "Help"}));
    }

    void menuContents_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QStringList>("expected"); // "text|shortcut", "---" for a divider
        QTest::newRow("application") << "Tavrin"
                                     << QStringList{"About Tavrin|", "Check for Updates…|", "---", "Settings…|Ctrl+,",
                                                    "---",           "Quit Tavrin|Ctrl+Q"};
        QTest::newRow("library") << "Library"
                                 << QStringList{"Library Health…|Ctrl+Shift+L", "Manage My Tags…|Ctrl+Shift+T"};
        QTest::newRow("help") << "Help" << QStringList{"Tavrin Help|Ctrl+?",  "Help Topics|",     "---",
                                                       "Keyboard Shortcuts|", "Deck Tutorial|",   "---",
                                                       "Setup Assistant…|",   "Best Practices…|", "---",
                                                       "Send Feedback…|"};
    }

    void menuContents()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, expected);
        QObject *object = menuNamed(menu);
        QVERIFY(object);
        QStringList actual;
        // A row without a shortcut keeps the bar, as in "About Tavrin|", so a shortcut that
        // appears or vanishes changes the text. Dividers are compared as they are.
        for (const Item &entry : items(object))
            actual << (entry.text == QStringLiteral("---") ? entry.text
                                                           : entry.text + QLatin1Char('|') + entry.shortcut);
        QCOMPARE(actual, expected);
    }

    void helpTopicsInOrder()
    {
        const Item topics = item(QStringLiteral("Help"), QStringLiteral("Help Topics"));
        QVERIFY(topics.object);
        // The row only leads to the topics; they are a menu of their own, and items() builds its
        // rows in the same way.
        QObject *submenu = topics.object->property("subMenu").value<QObject *>();
        QVERIFY(submenu);
        QStringList titles;
        for (const Item &entry : items(submenu)) {
            titles << entry.text;
            QVERIFY(entry.enabled);
            QVERIFY(entry.shortcut.isEmpty());
        }
        QCOMPARE(titles, (QStringList{"Getting Started", "Swiping and Shortcuts", "Change List and Apply",
                                      "iPhone and iPad", "Remote Access", "Updates", "Troubleshooting",
                                      "System Requirements", "Feedback and Diagnostics"}));
    }

    void enableRules_data()
    {
        QTest::addColumn<QString>("scenario");
        // Library Health, Manage My Tags, Keyboard Shortcuts, Deck Tutorial,
        // Setup Assistant, Best Practices, Send Feedback
        QTest::addColumn<QString>("expected");
        // One digit for each row named above, 1 for enabled. Here the first four are off and Setup
        // Assistant, Best Practices and Send Feedback are on.
        QTest::newRow("no working copy") << "none"
                                         << "0000111";
        QTest::newRow("working copy") << "library"
                                      << "1111111";
        // Only the second digit is 1: Manage My Tags stays enabled while its own window is open.
        QTest::newRow("tag manager open") << "tagManager"
                                          << "0100000";
        QTest::newRow("feedback form open") << "feedback"
                                            << "0000000";
        // An undo shuts off more than an apply: Manage My Tags and Setup Assistant are off here
        // and on in the two apply rows.
        QTest::newRow("undo of an apply") << "undo"
                                          << "1000011";
        QTest::newRow("apply from the computer") << "apply"
                                                 << "1100111";
        QTest::newRow("apply from a device") << "remoteApply"
                                             << "1100111";
        // Only Keyboard Shortcuts is off; the tutorial's own item stays enabled while it shows.
        QTest::newRow("deck tutorial showing") << "tutorial"
                                               << "1101111";
    }

    void enableRules()
    {
        QFETCH(QString, scenario);
        QFETCH(QString, expected);
        // Without a library the first four rows are off anyway, so the other scenarios load one to
        // show what their own state changes.
        if (scenario != QStringLiteral("none"))
            loadLibrary();
        if (scenario == QStringLiteral("tagManager"))
            state().viewState()->setShowTagManager(true);
        else if (scenario == QStringLiteral("feedback"))
            state().viewState()->setFeedbackPresented(true);
        else if (scenario == QStringLiteral("undo"))
            state().applyCoordinator()->setIsUndoingApply(true);
        else if (scenario == QStringLiteral("apply"))
            state().applyCoordinator()->beginRun(false);
        else if (scenario == QStringLiteral("remoteApply"))
            state().applyCoordinator()->beginRun(true);
        else if (scenario == QStringLiteral("tutorial"))
            state().deckRequests()->setIsDeckTutorialShowing(true);

        // The order has to match the digits of the expected strings; moving a pair here shifts the
        // meaning of every row in the table.
        const QList<std::pair<QString, QString>> watched = {
            {"Library", "Library Health…"}, {"Library", "Manage My Tags…"}, {"Help", "Keyboard Shortcuts"},
            {"Help", "Deck Tutorial"},      {"Help", "Setup Assistant…"},   {"Help", "Best Practices…"},
            {"Help", "Send Feedback…"},
        };
        QString actual;
        for (const auto &[menu, text] : watched) {
            // The menu is read afresh for each pair, after the scenario was set. The object check
            // keeps a renamed row from passing as a disabled one.
            const Item entry = item(menu, text);
            QVERIFY2(entry.object, qPrintable(text));
            actual += entry.enabled ? QLatin1Char('1') : QLatin1Char('0');
        }
        QCOMPARE(actual, expected);
        // These hold in each scenario, even with the feedback form open, where all seven watched
        // rows are off.
        for (const QString &always :
             {QStringLiteral("About Tavrin"), QStringLiteral("Check for Updates…"), QStringLiteral("Quit Tavrin")})
            QVERIFY(item(QStringLiteral("Tavrin"), always).enabled);
        QVERIFY(item(QStringLiteral("Help"), QStringLiteral("Tavrin Help")).enabled);
    }

    void libraryShortcutsFollowTheRule()
    {
        QQuickWindow *window = activeMainWindow();
        QVERIFY(window);

        // The same keys are pressed before and after loading, so the first silence is due to the
        // missing library and not to a key that never arrives.
        QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!state().viewState()->showLibraryHealth());
        QTest::keyClick(window, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!state().viewState()->showTagManager());

        loadLibrary();
        QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(state().viewState()->showLibraryHealth());
    }

    // The shortcuts hold from the start, before their menu ever made its rows,
    // and still fire once after it has.
    void shortcutsWithTheirMenuClosed_data()
    {
        QTest::addColumn<bool>("openedBefore");
        QTest::addColumn<int>("key");
        // The name of a boolean property of the view state, which is read by that name at the end.
        QTest::addColumn<QString>("flag");
        QTest::newRow("health, menu never opened") << false << int(Qt::Key_L) << "showLibraryHealth";
        QTest::newRow("health, menu opened and closed") << true << int(Qt::Key_L) << "showLibraryHealth";
        QTest::newRow("tags, menu never opened") << false << int(Qt::Key_T) << "showTagManager";
        QTest::newRow("tags, menu opened and closed") << true << int(Qt::Key_T) << "showTagManager";
    }

    void shortcutsWithTheirMenuClosed()
    {
        QFETCH(bool, openedBefore);
        QFETCH(int, key);
        QFETCH(QString, flag);
        loadLibrary();
        QQuickWindow *window = activeMainWindow();
        QVERIFY(window);
        QObject *menu = menuNamed(QStringLiteral("Library"));
        // Shows that the rows are really not made yet; otherwise the "never opened" rows would
        // test the same as the others.
        QCOMPARE(menu->property("count").toInt(), 0);
        if (openedBefore) {
            QVERIFY(QMetaObject::invokeMethod(menu, "open"));
            // opened turns true only when the menu has finished opening, and visible turns false
            // only when it has finished closing. Waiting for both keeps the keys from falling into
            // a transition.
            QTRY_VERIFY(menu->property("opened").toBool());
            QTest::keyClick(window, Qt::Key_Escape);
            QTRY_VERIFY(!menu->property("visible").toBool());
            // The two rows, Library Health and Manage My Tags, outlive the closing. From here on
            // the shortcut exists in a built menu too.
            QCOMPARE(menu->property("count").toInt(), 2);
        }
        QTest::keyClick(window, Qt::Key(key), Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(state().viewState()->property(flag.toUtf8()).toBool());
    }

    // A popover or a sheet that is up does not take the menus' shortcuts.
    void shortcutsWhileSomethingIsUp_data()
    {
        QTest::addColumn<QString>("cover");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected"); // a window that shows, or a flag of the view state
        // Settings is not among the rows that the open feedback form disables, so its shortcut has
        // to work over the sheet.
        QTest::newRow("settings over the feedback sheet")
            << "feedback" << int(Qt::Key_Comma) << int(Qt::ControlModifier) << "settingsWindow";
        QTest::newRow("health under the library popover")
            << "popover" << int(Qt::Key_L) << int(Qt::ControlModifier | Qt::ShiftModifier) << "showLibraryHealth";
    }

    void shortcutsWhileSomethingIsUp()
    {
        QFETCH(QString, cover);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        loadLibrary();
        QQuickWindow *window = activeMainWindow();
        QVERIFY(window);
        QObject *up = nullptr;
        if (cover == QStringLiteral("feedback")) {
            state().viewState()->setFeedbackPresented(true);
            // The assignment inside the condition repeats the search on each try, as the sheet may
            // be made a little later, and leaves the found object in up.
            QTRY_VERIFY((up = window->findChild<QObject *>(QStringLiteral("feedbackSheet"))));
        } else {
            // Opened by a click on its toolbar item, which makes it.
            auto *pill = window->findChild<QQuickItem *>(QStringLiteral("libraryStatusView"));
            QVERIFY(pill);
            QTest::mouseClick(window, Qt::LeftButton, {}, QuickItems::centre(pill));
            QTRY_VERIFY((up = window->findChild<QObject *>(QStringLiteral("librarySafetyPopover"))));
        }
        // The key is sent once the cover is fully up. Sent earlier, it could reach the window
        // before anything was in the way.
        QTRY_VERIFY(up->property("opened").toBool());
        QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The ending picks the kind of check: "settingsWindow" is looked up as a window,
        // "showLibraryHealth" is read as a flag.
        if (expected.endsWith(QStringLiteral("Window")))
            QTRY_VERIFY(visibleWindow(expected));
        else
            QTRY_VERIFY(state().viewState()->property(expected.toUtf8()).toBool());
    }

    void windowsOpenCentredOverTheMainWindow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("settings") << "settingsWindow" << int(Qt::Key_Comma) << int(Qt::ControlModifier);
        QTest::newRow("tag manager") << "tagManagerSheet" << int(Qt::Key_T)
                                     << int(Qt::ControlModifier | Qt::ShiftModifier);
    }

    void windowsOpenCentredOverTheMainWindow()
    {
        QFETCH(QString, name);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        loadLibrary();
        QQuickWindow *window = m_app->mainWindow();
        window->setPosition(60, 40);
        window->show();
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        // Taken once the window is active, when its place and size have settled.
        const QRect main = window->geometry();

        // Opened, closed and opened again: the same place, over the main window.
        for (int round = 0; round < 2; ++round) {
            QTest::keyClick(window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            QQuickWindow *opened = nullptr;
            QTRY_VERIFY((opened = visibleWindow(name)));
            const QRect placed = opened->geometry();
            // One pixel is allowed for rounding. Over a main window at x 60, 1000 wide, with
            // centre 559, a window 601 wide starts at 259 or 260, and its centre is then 559 or
            // 560.
            QVERIFY2(qAbs(placed.center().x() - main.center().x()) <= 1,
                     qPrintable(QStringLiteral("%1 at %2,%3").arg(name).arg(placed.x()).arg(placed.y())));
            // The height is checked loosely: the top edge lies between the main window's top and
            // its middle.
            QVERIFY(placed.top() >= main.top());
            QVERIFY(placed.top() < main.center().y());
            opened->close();
            // The old window has to be gone before the next round, or visibleWindow() could return
            // it without the key having opened anything.
            QTRY_VERIFY(!opened->isVisible());
            // Keys are sent to the main window again, so it has to be active once more after the
            // other one closed.
            window->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(window));
        }
    }

    void settingsWindowClosesByKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void settingsWindowClosesByKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        loadLibrary();
        QQuickWindow *window = activeMainWindow();
        QVERIFY(window);
        QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
        QQuickWindow *settings = nullptr;
        QTRY_VERIFY((settings = visibleWindow(QStringLiteral("settingsWindow"))));
        // The closing keys are meant for the settings window, so it has to be active first.
        settings->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!settings->isVisible());
        // The main window stays.
        QVERIFY(window->isVisible());
    }

    // However a menu was closed, the first click on another title opens that menu.
    void anotherMenuOpensOnTheFirstClick_data()
    {
        QTest::addColumn<bool>("byEscape"); // else by a second click on its title
        QTest::newRow("closed by Escape") << true;
        QTest::newRow("closed by its title") << false;
    }

    void anotherMenuOpensOnTheFirstClick()
    {
        QFETCH(bool, byEscape);
        loadLibrary();
        QQuickWindow *window = activeMainWindow();
        QVERIFY(window);
        QObject *library = menuNamed(QStringLiteral("Library"));
        QObject *help = menuNamed(QStringLiteral("Help"));
        // The pointer moves onto the title before it presses, as a real mouse does. With hover
        // effects on, the bar reacts to that move as well as to the click.
        const auto click = [window](QQuickItem *title) {
            QTest::mouseMove(window, QuickItems::centre(title));
            QTest::mouseClick(window, Qt::LeftButton, {}, QuickItems::centre(title));
        };
        click(titleOf(library));
        QTRY_VERIFY(library->property("opened").toBool());
        if (byEscape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            click(titleOf(library));
        // Waits until the first menu is fully gone. After that one click has to do: a click lost
        // on clearing left-over state would leave Help closed.
        QTRY_VERIFY(!library->property("visible").toBool());
        click(titleOf(help));
        QTRY_VERIFY(help->property("opened").toBool());
    }

    void deckTutorialTwiceMakesTwoRequests()
    {
        loadLibrary();
        const Item tutorial = item(QStringLiteral("Help"), QStringLiteral("Deck Tutorial"));
        QObject *action = tutorial.object->property("action").value<QObject *>();
        QVERIFY(action);
        QMetaObject::invokeMethod(action, "trigger");
        // The request is kept as an id. The second trigger has to give a different one, so that
        // asking again counts as new although the same item was picked.
        const std::optional<QUuid> first = state().deckRequests()->deckTutorialMenuRequest();
        QMetaObject::invokeMethod(action, "trigger");
        QVERIFY(first.has_value());
        QVERIFY(state().deckRequests()->deckTutorialMenuRequest() != first);
    }

    void quitGoesThroughTheDelegate()
    {
        int deadlines = 0, exits = 0;
        // The hooks replace what would end the test process. The deadline is counted within the
        // trigger, while the exit is waited for.
        m_app->delegate()->armExitDeadline = [&] { ++deadlines; };
        m_app->delegate()->exitEventLoop = [&] { ++exits; };
        QObject *action =
            item(QStringLiteral("Tavrin"), QStringLiteral("Quit Tavrin")).object->property("action").value<QObject *>();
        QMetaObject::invokeMethod(action, "trigger");
        QCOMPARE(deadlines, 1);
        QTRY_COMPARE(exits, 1);
    }
};

QTEST_MAIN(TestMenus)
#include "tst_menus.moc"
