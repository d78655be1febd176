// The application's start on a demo library whose working copy is on disk,
// with its window: the phases come in order, and nothing that can wait for
// the first card (services, checks, health, training, orders) starts before it,
// health waits for the training, and the other orders for health.
#include "AppDefaults.h"
#include "deck/DeckQueue.h"
#include "AppSettings.h"
#include "AppStateTestSupport.h"
#include "QmlWarnings.h"
#include "StartupPhases.h"
#include "TavrinApp.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTest>

class TestStartup : public QObject
{
    Q_OBJECT

    // The log lines after `from`, oldest first, as "category|message".
    static QStringList linesSince(qsizetype from)
    {
        QStringList lines;
        const QList<Log::Entry> entries = Log::recentEntries();
        for (qsizetype i = from; i < entries.size(); ++i)
            lines << entries.at(i).category + QLatin1Char('|') + entries.at(i).message;
        return lines;
    }

    static qsizetype indexOf(const QStringList &lines, const QString &prefix)
    {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(prefix))
                return i;
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(appstatetest::makeDemoLibrary(40));
        // Without the fade, the first card is there in full in the frame it is first drawn.
        qputenv("TAVRIN_REDUCE_MOTION", "1");
        QLoggingCategory::setFilterRules(QStringLiteral("com.tavrin.mac.startup.debug=true"));
    }

    void postStartWorkFollowsTheFirstCard()
    {
        QmlWarnings::failOnLoggedQmlWarnings();
        QTemporaryDir folder;
        const QString data = folder.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(appstatetest::exportWorkingCopy(data + QStringLiteral("/snapshot.json")));

        const qsizetype from = Log::recentEntries().size();
        AppDefaults defaults(folder.filePath(QStringLiteral("defaults.conf")));
        TavrinApp::Options options;
        options.stateDependencies = testhome::dependencies(&defaults, data, QStringLiteral(TAVRIN_BIN_DIR));
        TavrinApp app(options);
        AppState &state = *app.appState();
        state.settings()->setDbPath(appstatetest::databasePath());
        state.settings()->setBridgeDir(QStringLiteral(TAVRIN_BIN_DIR));
        state.settings()->setHasSeenOnboarding(true);
        state.settings()->setMyTagsEnabled(true);
        state.settings()->setTagSuggestions(true);
        app.openURL = [](const QUrl &) {};

        // When the first card is logged as drawn, the deck shows it: the stack is
        // opaque and its front card visible.
        bool cardWasShown = false;
        connect(state.startupPhases(), &StartupPhases::phaseReached, this, [&](StartupPhases::Phase phase) {
            if (phase != StartupPhases::Phase::firstCardDrawn)
                return;
            const QQuickItem *stack = app.mainWindow()->findChild<QQuickItem *>(QStringLiteral("cardStack"));
            if (!stack || !stack->isVisible() || stack->opacity() < 1)
                return;
            for (const QQuickItem *card : stack->childItems()) {
                if (card->objectName().startsWith(QStringLiteral("card_")) && card->isVisible()
                    && card->property("isTop").toBool())
                    cardWasShown = true;
            }
        });

        QVERIFY(app.load());
        QTRY_VERIFY_WITH_TIMEOUT(state.isStarted(), 60000);
        QVERIFY(!state.deckQueue()->deckIDs().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(state.healthReport().has_value(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(state.suggesterTrainedOn().has_value(), 60000);
        QVERIFY(cardWasShown);

        const QStringList lines = linesSince(from);
        const QString startup = StartupPhases::category() + QStringLiteral("|STARTUP ");
        QStringList phases;
        for (const QString &line : lines) {
            if (line.startsWith(startup) && !line.startsWith(startup + QStringLiteral("post-start")))
                phases << line.mid(startup.size()).section(QStringLiteral(" at="), 0, 0);
        }
        QCOMPARE(phases, (QStringList{"process start", "settings", "working copy read", "decode", "first queue",
                                      "first card drawn"}));
        const qsizetype card = indexOf(lines, startup + QStringLiteral("first card drawn"));
        // Every piece of post-start work, and what health and training log when done, after the card.
        const QStringList after{startup + QStringLiteral("post-start telemetry"),
                                startup + QStringLiteral("post-start update check"),
                                startup + QStringLiteral("post-start orders"),
                                startup + QStringLiteral("post-start suggester training"),
                                startup + QStringLiteral("post-start health"),
                                startup + QStringLiteral("post-start launch refresh check"),
                                QStringLiteral("health|HEALTH_REPORT"),
                                QStringLiteral("suggest|SUGGEST_TRAINED")};
        for (const QString &prefix : after) {
            const qsizetype at = indexOf(lines, prefix);
            QVERIFY2(at > card, qPrintable(prefix + QStringLiteral(" at ") + QString::number(at)
                                           + QStringLiteral(", first card at ") + QString::number(card)));
        }
        // Health runs after the training, and the other orders after health, not beside them.
        QVERIFY(indexOf(lines, QStringLiteral("health|HEALTH_REPORT"))
                > indexOf(lines, QStringLiteral("suggest|SUGGEST_TRAINED")));
        QVERIFY(indexOf(lines, startup + QStringLiteral("post-start orders"))
                > indexOf(lines, QStringLiteral("health|HEALTH_REPORT")));
        for (qsizetype i = 0; i < card; ++i)
            QVERIFY2(!lines.at(i).startsWith(startup + QStringLiteral("post-start")), qPrintable(lines.at(i)));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
