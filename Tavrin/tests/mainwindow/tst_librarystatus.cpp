/*
 * Checks the rules that reduce the library's inputs to one status, and the texts, tones, symbols
 * and actions derived from that status. The precedence test goes from inputs to a status; the
 * tests for the pill, the popover's header and the outdated-database sentence start from a
 * finished status, so they don't depend on that order. Time, home folder and versions are passed
 * in as arguments, which keeps the expected texts the same on every machine. The pill test changes
 * the process-wide default locale and sets it back to C at its end.
 */
#include "LibraryStatus.h"

#include <QTest>

using namespace LibraryStatusRules;
using Kind = LibraryStatus::Kind;
using Readiness = BridgeReadiness;
using RK = BridgeReadiness::Kind;

// Test columns carry their values through Qt's meta-type system, which has to know these types.
// The macro must stand outside any namespace, hence its place above the anonymous one.
Q_DECLARE_METATYPE(LibraryStatusInputs)
Q_DECLARE_METATYPE(LibraryStatus)
Q_DECLARE_METATYPE(StatusTone)

namespace {

// The baseline from which the precedence rows deviate: a working copy of version 7 and no trouble,
// which gives `ready`. The supported version stays unset, so the 7 is compared with nothing.
LibraryStatusInputs fine()
{
    LibraryStatusInputs in;
    in.hasWorkingCopy = true;
    in.dbVersion = QStringLiteral("7");
    return in;
}

// Applies a change to a fresh baseline, so no row sees another's edits and each names just what
// differs. It is a template because the rows pass lambdas, each with a type of its own.
template <typename F>
LibraryStatusInputs with(F change)
{
    LibraryStatusInputs in = fine();
    change(in);
    return in;
}

// The default path is a filler for rows whose expected texts don't quote it.
LibraryStatus bridgeNotReady(RK kind, const QString &path = QStringLiteral("/x"))
{
    return {Kind::bridgeNotReady, Readiness{kind, path}};
}

} // namespace

class TestLibraryStatus : public QObject
{
    Q_OBJECT

private slots:
    // A row named "wins over" sets the losing input too, so it fails if the two checks swap
    // places. The first row sets three inputs at once and must still give `refreshing`.
    void precedence_data()
    {
        QTest::addColumn<LibraryStatusInputs>("inputs");
        QTest::addColumn<LibraryStatus>("expected");
        // The expected status repeats this value, path included, because the status passes the
        // readiness on for the popover to quote.
        const Readiness dbMissing{RK::dbMissing, QStringLiteral("/db")};
        QTest::newRow("reload wins over set-up and a missing database") << with([&](auto &in) {
            in.isRefreshing = true;
            in.setupRunning = true;
            in.readiness = dbMissing;
        }) << LibraryStatus{Kind::refreshing, {}};
        QTest::newRow("set-up wins over a missing bridge") << with([](auto &in) {
            in.setupRunning = true;
            in.readiness = {RK::binaryMissing, QStringLiteral("/b")};
        }) << LibraryStatus{Kind::settingUpBridge, {}};
        // The database problem is reported before the failed load although both are set.
        QTest::newRow("missing database wins over a failed load") << with([&](auto &in) {
            in.readiness = dbMissing;
            in.lastRefreshError = QStringLiteral("boom");
        }) << LibraryStatus{Kind::bridgeNotReady, dbMissing};
        // The error is set but has no text. Being set is what counts: the untouched baseline gives
        // `ready`, this row `loadFailed`.
        QTest::newRow("refresh error with a working copy")
            << with([](auto &in) { in.lastRefreshError = QString(); }) << LibraryStatus{Kind::loadFailed, {}};
        // Without a copy, the failed load state alone is enough for `loadFailed`; no error text is
        // set here.
        QTest::newRow("no copy, load failed") << with([](auto &in) {
            in.hasWorkingCopy = false;
            in.loadStateFailed = true;
        }) << LibraryStatus{Kind::loadFailed, {}};
        // The same missing copy without a failure means that nothing has been loaded yet, which is
        // not an error.
        QTest::newRow("no copy, idle") << with([](auto &in) { in.hasWorkingCopy = false; })
                                       << LibraryStatus{Kind::notLoaded, {}};
        // With no supported version known there is nothing to compare with, so even version 9
        // passes as `ready`.
        QTest::newRow("absent supported version never outdated")
            << with([](auto &in) { in.dbVersion = QStringLiteral("9"); }) << LibraryStatus{Kind::ready, {}};
        // The baseline's 7 against a supported 6.
        QTest::newRow("supported version differs")
            << with([](auto &in) { in.supportedDbVersion = QStringLiteral("6"); })
            << LibraryStatus{Kind::bridgeOutdated, {}};
        QTest::newRow("too old wins over running") << with([](auto &in) {
            in.rekordboxTooOld = true;
            in.rekordboxRunning = true;
        }) << LibraryStatus{Kind::rekordboxTooOld, {}};
        QTest::newRow("running") << with([](auto &in) { in.rekordboxRunning = true; })
                                 << LibraryStatus{Kind::rekordboxRunning, {}};
        QTest::newRow("ready") << fine() << LibraryStatus{Kind::ready, {}};
    }
    void precedence()
    {
        QFETCH(LibraryStatusInputs, inputs);
        QFETCH(LibraryStatus, expected);
        QCOMPARE(libraryStatus(inputs), expected);
    }

    // The help is built from the title. After a title ending in an ellipsis comes just a space,
    // after the others a full stop, then "Click for details." Some statuses put advice in between.
    void pill_data()
    {
        QTest::addColumn<LibraryStatus>("status");
        QTest::addColumn<bool>("hasCopy");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("help");
        QTest::addColumn<StatusTone>("tone");
        QTest::addColumn<bool>("pulses");
        // This row and the next are the two that describe work in progress, and the two whose dot
        // pulses.
        QTest::newRow("refreshing") << LibraryStatus{Kind::refreshing, {}} << false << "Loading library\u2026"
                                    << "Loading library\u2026 Click for details." << StatusTone::blue << true;
        QTest::newRow("setting up") << LibraryStatus{Kind::settingUpBridge, {}} << false << "Setting up bridge\u2026"
                                    << "Setting up bridge\u2026 Click for details." << StatusTone::orange << true;
        // A missing binary and a missing script read the same in the pill; the popover's header
        // tells them apart.
        QTest::newRow("binary missing") << bridgeNotReady(RK::binaryMissing) << true << "Bridge Not Set Up"
                                        << "Bridge Not Set Up. Click for details." << StatusTone::orange << false;
        QTest::newRow("script missing") << bridgeNotReady(RK::scriptMissing) << true << "Bridge Not Set Up"
                                        << "Bridge Not Set Up. Click for details." << StatusTone::orange << false;
        QTest::newRow("db missing") << bridgeNotReady(RK::dbMissing) << true << "Database Not Found"
                                    << "Database Not Found. Click for details." << StatusTone::orange << false;
        // The working copy changes the wording, not the tone: with one, an earlier load is still
        // usable, so the title speaks of the last load. The next row has none and says the library
        // couldn't be loaded.
        QTest::newRow("failed with copy") << LibraryStatus{Kind::loadFailed, {}} << true << "Last load failed"
                                          << "Last load failed. Click for details." << StatusTone::red << false;
        QTest::newRow("failed without copy")
            << LibraryStatus{Kind::loadFailed, {}} << false << "Library couldn't be loaded"
            << "Library couldn't be loaded. Click for details." << StatusTone::red << false;
        QTest::newRow("not loaded") << LibraryStatus{Kind::notLoaded, {}} << false << "Library not loaded yet"
                                    << "Library not loaded yet. Click for details." << StatusTone::secondary << false;
        QTest::newRow("outdated")
            << LibraryStatus{Kind::bridgeOutdated, {}} << true << "New rekordbox version: Tavrin update needed"
            << "New rekordbox version: Tavrin update needed. Tagging still works. Update Tavrin to "
               "apply your changes. Click for details."
            << StatusTone::orange << false;
        QTest::newRow("too old")
            << LibraryStatus{Kind::rekordboxTooOld, {}} << true << "rekordbox 6 found: Tavrin needs rekordbox 7"
            << "rekordbox 6 found: Tavrin needs rekordbox 7. Install rekordbox 7 to use Tavrin. Click "
               "for details."
            << StatusTone::orange << false;
        QTest::newRow("running")
            << LibraryStatus{Kind::rekordboxRunning, {}} << true << "rekordbox is running: tagging yes, applying no"
            << "rekordbox is running: tagging yes, applying no. Keep tagging. To apply your changes, "
               "quit rekordbox first. Click for details."
            << StatusTone::orange << false;
        // Here the help doesn't start with the title but with a sentence of its own, and this is
        // the row where the track count appears.
        QTest::newRow("ready, grouped count")
            << LibraryStatus{Kind::ready, {}} << true << "All good"
            << "Library ready. 12,345 tracks loaded, rekordbox is closed. Apply saves "
               "your changes with a backup. Click for details."
            << StatusTone::green << false;
    }
    void pill()
    {
        QFETCH(LibraryStatus, status);
        QFETCH(bool, hasCopy);
        QFETCH(QString, title);
        QFETCH(QString, help);
        QFETCH(StatusTone, tone);
        QFETCH(bool, pulses);
        // German groups digits with a dot, 12.345. The expected help has 12,345, so a rule that
        // used the default locale would fail.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(statusTitle(status, hasCopy), title);
        // The same count goes to every row; those that don't show it prove that it stays out of
        // their text.
        QCOMPARE(helpText(status, hasCopy, 12345), help);
        QCOMPARE(dotTone(status), tone);
        QCOMPARE(dotPulses(status), pulses);
        // Later tests in this process would otherwise inherit the German locale.
        QLocale::setDefault(QLocale::c());
    }

    // The header has its own symbol, tone and wording, which needn't agree with the pill's. The
    // script column matters for a missing binary, where it decides which advice is given.
    void popoverHeader_data()
    {
        QTest::addColumn<LibraryStatus>("status");
        QTest::addColumn<bool>("hasCopy");
        QTest::addColumn<bool>("hasScript");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<StatusTone>("tone");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("action");
        // Must equal the home folder that the test hands to headerDetail(), or the shortened path
        // below wouldn't match.
        const QString home = QStringLiteral("/home/dj");
        QTest::newRow("binary missing, script")
            << bridgeNotReady(RK::binaryMissing) << false << true << "exclamationmark.shield.fill" << StatusTone::orange
            << "Bridge Not Set Up"
            << "Bridge not set up. Click Set Up Bridge below."
            << "setUpBridge";
        // The same status as above without a set-up script: the detail now asks for a reinstall,
        // while the action keeps its name.
        QTest::newRow("binary missing, no script")
            << bridgeNotReady(RK::binaryMissing) << false << false << "exclamationmark.shield.fill"
            << StatusTone::orange << "Bridge Not Set Up"
            << "The Tavrin installation is incomplete. Reinstall Tavrin."
            << "setUpBridge";
        // The path lies outside the home folder and is shown in full.
        QTest::newRow("script missing") << bridgeNotReady(RK::scriptMissing, QStringLiteral("/opt/b/quarnel")) << false
                                        << true << "exclamationmark.shield.fill" << StatusTone::orange
                                        << "Bridge Not Set Up"
                                        << "quarnel missing: /opt/b/quarnel. Check the bridge folder in Settings."
                                        << "bridgeFolderHint";
        // /home/dj/rb/master.db becomes ~/rb/master.db.
        QTest::newRow("db missing in home")
            << bridgeNotReady(RK::dbMissing, home + QStringLiteral("/rb/master.db")) << false << true
            << "exclamationmark.shield.fill" << StatusTone::orange << "Database Not Found"
            << "master.db not found: ~/rb/master.db"
            << "chooseDatabase";
        // /home/dj2 starts with the same characters as /home/dj but is another folder. A bare
        // prefix comparison would turn it into ~2/master.db.
        QTest::newRow("db missing beside home")
            << bridgeNotReady(RK::dbMissing, home + QStringLiteral("2/master.db")) << false << true
            << "exclamationmark.shield.fill" << StatusTone::orange << "Database Not Found"
            << "master.db not found: /home/dj2/master.db"
            << "chooseDatabase";
        QTest::newRow("setting up") << LibraryStatus{Kind::settingUpBridge, {}} << false << true
                                    << "exclamationmark.shield.fill" << StatusTone::orange << "Setting up bridge\u2026"
                                    << "setup.sh builds the native quarnel program (Rust)."
                                    << "setUpBridge";
        // The pill's dot is orange for this status, yet the header stays green: the library itself
        // is unharmed and tagging goes on.
        QTest::newRow("too old")
            << LibraryStatus{Kind::rekordboxTooOld, {}} << true << true << "shield.fill" << StatusTone::green
            << "rekordbox 7 Needed"
            << "Tavrin needs rekordbox 7. Update rekordbox, then apply. You can keep tagging, your "
               "changes stay saved."
            << "reloadAndBackups";
        QTest::newRow("not loaded") << LibraryStatus{Kind::notLoaded, {}} << false << true << "shield.fill"
                                    << StatusTone::secondary << "Library Not Loaded Yet"
                                    << "Click Load Library below. rekordbox stays unchanged."
                                    << "reloadAndBackups";
        // Orange in the header where the pill's dot is red. As in the pill, the working copy
        // decides the title.
        QTest::newRow("failed with copy") << LibraryStatus{Kind::loadFailed, {}} << true << true
                                          << "exclamationmark.shield.fill" << StatusTone::orange << "Last Load Failed"
                                          << "Click Reload Library below."
                                          << "reloadAndBackups";
        QTest::newRow("failed without copy")
            << LibraryStatus{Kind::loadFailed, {}} << false << true << "exclamationmark.shield.fill"
            << StatusTone::orange << "Library Couldn't Be Loaded"
            << "Click Reload Library below."
            << "reloadAndBackups";
        // An empty detail stands for "no detail at all" in this table.
        QTest::newRow("refreshing") << LibraryStatus{Kind::refreshing, {}} << true << true << "shield.fill"
                                    << StatusTone::green << "Your Library Is Safe" << QString() << "reloadAndBackups";
        QTest::newRow("running") << LibraryStatus{Kind::rekordboxRunning, {}} << true << true << "shield.fill"
                                 << StatusTone::green << "Your Library Is Safe" << QString() << "reloadAndBackups";
    }
    void popoverHeader()
    {
        QFETCH(LibraryStatus, status);
        QFETCH(bool, hasCopy);
        QFETCH(bool, hasScript);
        QFETCH(QString, symbol);
        QFETCH(StatusTone, tone);
        QFETCH(QString, title);
        QFETCH(QString, detail);
        QFETCH(QString, action);
        QCOMPARE(headerSymbol(status), symbol);
        QCOMPARE(headerTone(status), tone);
        QCOMPARE(headerTitle(status, hasCopy), title);
        // The detail is optional, and value_or() turns a missing one into the empty string of the
        // table. The version and the update are fixed because no row here has the outdated status;
        // updateSentence() covers that one.
        QCOMPARE(headerDetail(status, hasScript, QStringLiteral("7"), std::nullopt, QStringLiteral("/home/dj"))
                     .value_or(QString()),
                 detail);
        // Compared by name, so a failure prints a readable word instead of a number.
        QCOMPARE(primaryActionName(primaryAction(status)), action);
    }

    // An update is offered when its list of supported versions contains the database's version.
    // The remaining rows are the ways in which that can't be said, and they share one ending.
    void updateSentence_data()
    {
        QTest::addColumn<std::optional<QString>>("dbVersion");
        QTest::addColumn<std::optional<AvailableRelease>>("update");
        QTest::addColumn<QString>("expected");
        // Begins with the closing bracket, so each row supplies the sentence up to and including
        // the version, such as "(7.1".
        const QString noUpdate = QStringLiteral(
            "). You can keep tagging. Applying needs an updated Tavrin version. Your changes stay saved.");
        QTest::newRow("no update") << std::optional<QString>(QStringLiteral("7.1")) << std::optional<AvailableRelease>()
                                   << "rekordbox moved your library to a newer format (7.1" + noUpdate;
        // The list holds 7.1, so the sentence names release 2.4 and says where to install it.
        QTest::newRow("update supports it") << std::optional<QString>(QStringLiteral("7.1"))
                                            << std::optional<AvailableRelease>(AvailableRelease{
                                                   QStringLiteral("2.4"), QStringList{QStringLiteral("7.1")}})
                                            << "rekordbox moved your library to a newer format (7.1). Tavrin 2.4 "
                                               "supports it. Install it from the toolbar "
                                               "or Settings. Your changes stay saved.";
        // A release exists, but its list has 7.0 and not 7.1, so it isn't mentioned.
        QTest::newRow("update without the version") << std::optional<QString>(QStringLiteral("7.1"))
                                                    << std::optional<AvailableRelease>(AvailableRelease{
                                                           QStringLiteral("2.4"), QStringList{QStringLiteral("7.0")}})
                                                    << "rekordbox moved your library to a newer format (7.1" + noUpdate;
        // A release that doesn't state its versions is treated like one that doesn't fit: no
        // promise is made.
        QTest::newRow("update without a list")
            << std::optional<QString>(QStringLiteral("7.1"))
            << std::optional<AvailableRelease>(AvailableRelease{QStringLiteral("2.4"), std::nullopt})
            << "rekordbox moved your library to a newer format (7.1" + noUpdate;
        // With no version known, a question mark takes its place in the sentence.
        QTest::newRow("no working copy") << std::optional<QString>() << std::optional<AvailableRelease>()
                                         << "rekordbox moved your library to a newer format (?" + noUpdate;
    }
    void updateSentence()
    {
        QFETCH(std::optional<QString>, dbVersion);
        QFETCH(std::optional<AvailableRelease>, update);
        QFETCH(QString, expected);
        // The qualified name is needed: inside this class the plain one would find the test method
        // and not the rule.
        QCOMPARE(LibraryStatusRules::updateSentence(dbVersion, update), expected);
        // The popover's header must show the very same sentence for the outdated status, so the
        // two can't drift apart.
        QCOMPARE(headerDetail({Kind::bridgeOutdated, {}}, true, dbVersion, update, {}), std::optional(expected));
    }

    void popoverRows()
    {
        // A fixed moment, so the ages below don't depend on the clock.
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
        // Without a track count the row says that nothing is loaded. With a count but no date, as
        // in the next check, it just leaves out the age.
        QCOMPARE(databaseRowText(std::nullopt, std::nullopt, now), QStringLiteral("Read only \u00b7 not loaded yet"));
        QCOMPARE(databaseRowText(1234, std::nullopt, now), QStringLiteral("Read only \u00b7 1,234 tracks"));
        // 7200 seconds are two hours.
        QCOMPARE(databaseRowText(12345, now.addSecs(-7200), now),
                 QStringLiteral("Read only \u00b7 12,345 tracks \u00b7 updated 2 hours ago"));
        // The singular is for exactly 1; zero takes the plural.
        QCOMPARE(changeListRowText(1), QStringLiteral("1 pending change"));
        QCOMPARE(changeListRowText(0), QStringLiteral("0 pending changes"));
        // Pending changes are written without a thousands separator, unlike the track counts
        // above.
        QCOMPARE(changeListRowText(1234), QStringLiteral("1234 pending changes"));
        // No backup date reads "none yet" instead of dropping the sentence.
        QCOMPARE(applyRowText(std::nullopt, now),
                 QStringLiteral("With backup, only while rekordbox is closed. Last backup: none yet."));
        QCOMPARE(applyRowText(now.addDays(-1), now),
                 QStringLiteral("With backup, only while rekordbox is closed. Last backup: 1 day ago."));
        QCOMPARE(rekordboxRowTitle(true), QStringLiteral("rekordbox Is Running"));
        QCOMPARE(rekordboxRowText(true), QStringLiteral("You can keep tagging. Quit rekordbox to apply."));
        QCOMPARE(rekordboxRowTitle(false), QStringLiteral("rekordbox Is Closed"));
        QCOMPARE(rekordboxRowText(false), QStringLiteral("Ready to apply."));
    }

    // The offset is added to the current moment: negative values lie in the past, positive ones
    // ahead of it.
    void lastReadIsAlwaysPast_data()
    {
        QTest::addColumn<qint64>("readMs");
        QTest::addColumn<QString>("told");
        QTest::newRow("two hours ago") << qint64(-7'200'000) << "2 hours ago";
        // 6.4 seconds are told as 6.
        QTest::newRow("a few seconds ago") << qint64(-6'400) << "6 seconds ago";
        QTest::newRow("this very moment") << qint64(0) << "0 seconds ago";
        // The working copy's stamp, rounded up to the next second.
        QTest::newRow("the stamp ahead of now") << qint64(700) << "0 seconds ago";
    }
    void lastReadIsAlwaysPast()
    {
        QFETCH(qint64, readMs);
        QFETCH(QString, told);
        // The 300 ms matter for the last row: 700 ms later is 12:00:01.000, a whole second, just
        // as a stamp rounded up would be. It must read "0 seconds ago" and not point to the
        // future.
        const QDateTime now(QDate(2026, 3, 10), QTime(12, 0, 0, 300), Qt::UTC);
        QCOMPARE(databaseRowText(3000, now.addMSecs(readMs), now),
                 QStringLiteral("Read only \u00b7 3,000 tracks \u00b7 updated ") + told);
    }

    void actionsAndExtras()
    {
        const LibraryStatus notLoaded{Kind::notLoaded, {}};
        // The first argument outranks the status: once it is true, the label is "Loading…" even
        // for a library not loaded yet. Otherwise the status chooses between loading and
        // reloading.
        QCOMPARE(reloadLabel(false, notLoaded), QStringLiteral("Load Library"));
        QCOMPARE(reloadLabel(false, LibraryStatus{Kind::ready, {}}), QStringLiteral("Reload Library"));
        QCOMPARE(reloadLabel(true, notLoaded), QStringLiteral("Loading\u2026"));
        // The log needs two things: some text, and a status about the bridge or its set-up. The
        // next three checks keep one status that fits, then take away the text, then the fitting
        // status.
        QVERIFY(showsSetupLog(bridgeNotReady(RK::dbMissing), QStringLiteral("x")));
        QVERIFY(showsSetupLog(LibraryStatus{Kind::settingUpBridge, {}}, QStringLiteral("x")));
        QVERIFY(!showsSetupLog(LibraryStatus{Kind::settingUpBridge, {}}, QString()));
        QVERIFY(!showsSetupLog(LibraryStatus{Kind::loadFailed, {}}, QStringLiteral("x")));
        // An earlier error stays visible during a reload. A bridge that isn't ready hides it, and
        // without an error there is nothing to show even after a failed load.
        QVERIFY(showsRefreshError(LibraryStatus{Kind::refreshing, {}}, QStringLiteral("e")));
        QVERIFY(!showsRefreshError(bridgeNotReady(RK::binaryMissing), QStringLiteral("e")));
        QVERIFY(!showsRefreshError(LibraryStatus{Kind::loadFailed, {}}, std::nullopt));
    }
};

// The rules work on plain values, so no window system is needed.
QTEST_GUILESS_MAIN(TestLibraryStatus)
#include "tst_librarystatus.moc"
