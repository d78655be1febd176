/*
 * Checks the welcome screen's decisions as plain values, without showing a window. Inputs go into
 * WelcomeModel, which picks at most one blocker or failure. WelcomeCopy turns that pick into card
 * text, and WelcomeScreenState combines it with footer, button and illustration states. The tests
 * follow the same path: first the static functions on their own, then the model built from the
 * same inputs, then the finished screen state. Most inputs start from one unblocked baseline and
 * change a few fields, so a row shows just what its case depends on.
 */
#include "WelcomeCopy.h"
#include "SnapshotStore.h"
#include "WelcomeModel.h"
#include "WelcomeScreenState.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using Inputs = WelcomeModel::Inputs;
using Blocker = WelcomeModel::Blocker;
using Failure = WelcomeModel::Failure;
using BK = Blocker::Kind;
using FK = Failure::Kind;
using RK = AppState::BridgeReadiness::Kind;
using OptBlocker = std::optional<Blocker>;
using OptFailure = std::optional<Failure>;

// QtTest keeps each table cell as a meta-type value, so the column types must be known to Qt's
// type system. The aliases also keep the type named in addColumn and in QFETCH identical, which
// QtTest checks at run time.
Q_DECLARE_METATYPE(Inputs)
Q_DECLARE_METATYPE(OptBlocker)
Q_DECLARE_METATYPE(OptFailure)

namespace {
// Passed in explicitly wherever a path is shortened or expanded, so results don't depend on the
// account that runs the tests.
const QString home = QStringLiteral("/home/dj");

// The baseline with nothing in the way: no blocker, no failure, and loading enabled, as the "all
// clear" row of screenState_data() confirms. Fields not set here keep their defaults, so readiness
// and setupSucceeded count as "no problem" and "never run" in every row that leaves them alone.
Inputs ready()
{
    Inputs in;
    in.home = home;
    in.dbPath = home + QStringLiteral("/Library/Pioneer/rekordbox/master.db");
    in.canRunBridgeSetup = true;
    return in;
}

// Builds a fresh baseline per call, so one row's change can't leak into another. The callable must
// take its argument by reference; with a by-value parameter the edit would be lost and the row
// would silently test the baseline.
template <typename F>
Inputs with(F change)
{
    Inputs in = ready();
    change(in);
    return in;
}

// These two must match the model's own wording exactly. failureFor() is expected to notice when
// refreshError merely restates the working copy failure, and that shows only if the texts are
// equal. The first is a prefix completed by the details, the second a whole message without
// details.
const QString unreadableText = QStringLiteral("Couldn't load the library's working copy: ");
const QString damagedText = QStringLiteral("The working copy is damaged or outdated. Click Reload Library.");
} // namespace

// QtTest runs the private slots by name. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestWelcome : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix the order of precedence: a running set-up beats everything, then readiness
    // decides, refined by whether set-up can run and how its last run ended.
    void blockers_data()
    {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<OptBlocker>("expected");
        // Given in full but expected as "~/bridge/quarnel", so these rows also prove that a
        // blocker carries the display form of its path.
        const QString spelled = home + QStringLiteral("/bridge/quarnel");
        QTest::newRow("running set-up wins over ready")
            << with([](auto &in) { in.setupRunning = true; }) << OptBlocker(Blocker{BK::settingUp, {}});
        QTest::newRow("missing, never run") << with([&](auto &in) {
            in.readiness = {RK::binaryMissing, spelled};
        }) << OptBlocker(Blocker{BK::setupNeeded, QStringLiteral("~/bridge/quarnel")});
        // A binary that is missing although set-up succeeded asks for set-up again, just like one
        // that was never set up. Only setupSucceeded == false, in the next row, turns the same
        // readiness into setupFailed.
        QTest::newRow("missing after a good run") << with([&](auto &in) {
            in.readiness = {RK::binaryMissing, spelled};
            in.setupSucceeded = true;
        }) << OptBlocker(Blocker{BK::setupNeeded, QStringLiteral("~/bridge/quarnel")});
        QTest::newRow("missing after a failed run") << with([&](auto &in) {
            in.readiness = {RK::binaryMissing, QStringLiteral("~/bridge/quarnel")};
            in.setupSucceeded = false;
        }) << OptBlocker(Blocker{BK::setupFailed, QStringLiteral("~/bridge/quarnel")});
        // Without a runnable set-up, offering a retry would be pointless, so canRunBridgeSetup ==
        // false outranks the failed run.
        QTest::newRow("no script: incomplete whatever the run") << with([&](auto &in) {
            in.readiness = {RK::binaryMissing, QStringLiteral("/opt/q")};
            in.canRunBridgeSetup = false;
            in.setupSucceeded = false;
        }) << OptBlocker(Blocker{BK::installIncomplete, QStringLiteral("/opt/q")});
        QTest::newRow("script missing") << with([&](auto &in) {
            in.readiness = {RK::scriptMissing, QStringLiteral("/b/quarnel")};
        }) << OptBlocker(Blocker{BK::bridgeFolderMissing, QStringLiteral("/b/quarnel")});
        // "/home/dj2" starts with the characters of "/home/dj" but is another folder, so it must
        // not become "~2/x".
        QTest::newRow("db missing, beside home stays") << with([&](auto &in) {
            in.readiness = {RK::dbMissing, QStringLiteral("/home/dj2/x")};
        }) << OptBlocker(Blocker{BK::libraryNotFound, QStringLiteral("/home/dj2/x")});
        QTest::newRow("loading, applying, running and errors never block") << with([](auto &in) {
            in.isLoading = in.isApplying = in.rekordboxRunning = true;
            in.refreshError = QStringLiteral("e");
        }) << OptBlocker();
    }
    void blockers()
    {
        QFETCH(Inputs, inputs);
        QFETCH(OptBlocker, expected);
        QCOMPARE(WelcomeModel::blockerFor(inputs), expected);
        const WelcomeModel model(inputs);
        QCOMPARE(model.blocker, expected);
        // Blocker and failure exclude each other in the model; a blocked screen has room for the
        // blocker alone.
        if (expected)
            QCOMPARE(model.failure, OptFailure());
    }

    // Two sources can report trouble, refreshError and workingCopyFailure. An error takes the
    // loadFailed kind; the working copy failure adds its details unless the error already says the
    // same.
    void failures_data()
    {
        QTest::addColumn<std::optional<QString>>("error");
        QTest::addColumn<std::optional<SnapshotStore::Failure>>("workingCopy");
        QTest::addColumn<OptFailure>("expected");
        using SF = SnapshotStore::Failure;
        using E = std::optional<QString>;
        using W = std::optional<SF>;
        QTest::newRow("error alone") << E(QStringLiteral("boom")) << W()
                                     << OptFailure(Failure{FK::loadFailed, QStringLiteral("boom")});
        // The optional is engaged though its string is null, so presence decides and not the text.
        // Testing isEmpty() instead would hide this failure.
        QTest::newRow("empty error still counts")
            << E(QString()) << W() << OptFailure(Failure{FK::loadFailed, QString()});
        QTest::newRow("unreadable restated")
            << E(unreadableText + QStringLiteral("d1")) << W(SF::unreadable(QStringLiteral("d1")))
            << OptFailure(Failure{FK::loadFailed, unreadableText + QStringLiteral("d1")});
        // Different messages are joined by a blank line: "boom" and "d1" give "boom\n\nd1".
        QTest::newRow("unreadable, other error") << E(QStringLiteral("boom")) << W(SF::unreadable(QStringLiteral("d1")))
                                                 << OptFailure(Failure{FK::loadFailed, QStringLiteral("boom\n\nd1")});
        QTest::newRow("damaged restated") << E(damagedText) << W(SF::damaged(QStringLiteral("d2")))
                                          << OptFailure(Failure{FK::loadFailed, damagedText});
        // The error has the wording for an unreadable copy while the failure is a damaged one, so
        // it doesn't count as a restatement. The details are appended even though "d2" then
        // appears twice.
        QTest::newRow("damaged, other error")
            << E(unreadableText + QStringLiteral("d2")) << W(SF::damaged(QStringLiteral("d2")))
            << OptFailure(Failure{FK::loadFailed, unreadableText + QStringLiteral("d2\n\nd2")});
        QTest::newRow("damaged alone") << E() << W(SF::damaged(QStringLiteral("d3")))
                                       << OptFailure(Failure{FK::workingCopyDamaged, QStringLiteral("d3")});
        QTest::newRow("unreadable alone") << E() << W(SF::unreadable(QStringLiteral("d4")))
                                          << OptFailure(Failure{FK::workingCopyUnreadable, QStringLiteral("d4")});
        QTest::newRow("nothing") << E() << W() << OptFailure();
    }
    void failures()
    {
        QFETCH(std::optional<QString>, error);
        QFETCH(std::optional<SnapshotStore::Failure>, workingCopy);
        QFETCH(OptFailure, expected);
        Inputs in = ready();
        in.refreshError = error;
        in.workingCopyFailure = workingCopy;
        QCOMPARE(WelcomeModel::failureFor(in), expected);
        QCOMPARE(WelcomeModel(in).failure, expected);
        // Loading or set-up in progress hides the failure in the model, although the same inputs
        // still contain it.
        in.isLoading = true;
        QCOMPARE(WelcomeModel(in).failure, OptFailure());
        // Cleared again so that the next check rests on setupRunning alone.
        in.isLoading = false;
        in.setupRunning = true;
        QCOMPARE(WelcomeModel(in).failure, OptFailure());
    }

    // Shortening works on whole path components: home itself becomes "~", paths below it get "~/",
    // and the rest stays as it is.
    void displayForm_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tilde stays") << "~/rb/master.db"
                                     << "~/rb/master.db";
        QTest::newRow("spelled out") << "/home/dj/rb/master.db"
                                     << "~/rb/master.db";
        QTest::newRow("home itself") << "/home/dj"
                                     << "~";
        QTest::newRow("beside home") << "/home/dj2/x"
                                     << "/home/dj2/x";
        QTest::newRow("other volume") << "/Volumes/USB/master.db"
                                      << "/Volumes/USB/master.db";
    }
    void displayForm()
    {
        QFETCH(QString, path);
        QTEST(WelcomeModel::displayPath(path, home), "expected");
        Inputs in = ready();
        in.dbPath = path;
        // The same row through the constructor, which takes the path from dbPath and the home
        // folder from the inputs.
        QTEST(WelcomeModel(in).libraryPath, "expected");
    }

    // A missing library gets the drive card when its path lies below a drive root and the drive's
    // folder isn't there. "Gone" and "Mounted" differ in just that: the temporary tree contains
    // Mounted, so a library missing there is simply not found. The first path also relies on
    // /Volumes/USB being absent on the test machine.
    void driveCard()
    {
        QTemporaryDir root;
        QDir().mkpath(root.filePath(QStringLiteral("media/dj/Mounted")));
        const QStringList roots{QStringLiteral("/Volumes"), root.filePath(QStringLiteral("media/dj"))};
        auto titleFor = [&](const QString &path) {
            return WelcomeCopy::card(Blocker{BK::libraryNotFound, path}, roots, home).title;
        };
        const QString drive = QStringLiteral("Connect Your Library Drive");
        const QString plain = QStringLiteral("No rekordbox Library Found");
        QCOMPARE(titleFor(QStringLiteral("/Volumes/USB/rekordbox/master.db")), drive);
        QCOMPARE(titleFor(root.filePath(QStringLiteral("media/dj/Gone/master.db"))), drive);
        QCOMPARE(titleFor(root.filePath(QStringLiteral("media/dj/Mounted/master.db"))), plain);
        // The root itself names no drive, the match is case-sensitive, and "~/Volumes" means a
        // folder inside home; none of the three may ask for a drive.
        QCOMPARE(titleFor(QStringLiteral("/Volumes")), plain);
        QCOMPARE(titleFor(QStringLiteral("/volumes/USB/master.db")), plain);
        QCOMPARE(titleFor(QStringLiteral("~/Volumes/USB/master.db")), plain);

        // The drive's name is the first component below the root, here "USB" out of
        // "/Volumes/USB/m.db".
        const WelcomeCopy::Card card =
            WelcomeCopy::card(Blocker{BK::libraryNotFound, QStringLiteral("/Volumes/USB/m.db")}, roots, home);
        QCOMPARE(card.text, QStringLiteral("Your rekordbox library is on the drive \u201CUSB\u201D. Connect it and "
                                           "Tavrin picks it up by itself."));
        QCOMPARE(card.systemImage, QStringLiteral("externaldrive.badge.xmark"));
        QCOMPARE(card.actionTitle, std::optional(QStringLiteral("Choose Database\u2026")));
        QCOMPARE(card.details, std::optional(QStringLiteral("Looked in: /Volumes/USB/m.db")));
    }

    void blockerCards()
    {
        // No drive roots, so no path here can be taken for one on a drive.
        const QStringList roots;
        auto cardFor = [&](BK kind) {
            return WelcomeCopy::card(Blocker{kind, QStringLiteral("~/b/quarnel")}, roots, home);
        };
        const auto needed = cardFor(BK::setupNeeded);
        const auto failed = cardFor(BK::setupFailed);
        QCOMPARE(needed.tone, WelcomeCopy::Card::Tone::warning);
        QCOMPARE(failed.tone, WelcomeCopy::Card::Tone::error);
        QCOMPARE(failed.title, QStringLiteral("Setup Didn\u2019t Finish"));
        QCOMPARE(needed.details, failed.details);
        QCOMPARE(needed.details, std::optional(QStringLiteral("quarnel not found: ~/b/quarnel")));
        QCOMPARE(cardFor(BK::installIncomplete).actionTitle, std::nullopt);
        // The blocker is given a path here too, yet a card for running set-up shows no details and
        // offers no button.
        const auto settingUp = cardFor(BK::settingUp);
        QCOMPARE(settingUp.tone, WelcomeCopy::Card::Tone::busy);
        QCOMPARE(settingUp.actionTitle, std::nullopt);
        QCOMPARE(settingUp.details, std::nullopt);
        QCOMPARE(cardFor(BK::bridgeFolderMissing).actionTitle,
                 std::optional(QStringLiteral("Choose Bridge Folder\u2026")));

        // The details keep the raw error, while the text is a readable explanation chosen from it.
        const auto load = WelcomeCopy::card(Failure{FK::loadFailed, QStringLiteral("db_key_invalid here")});
        QCOMPARE(load.details, std::optional(QStringLiteral("db_key_invalid here")));
        QVERIFY(load.text.startsWith(QStringLiteral("Tavrin can't open this rekordbox database.")));
        QCOMPARE(load.actionTitle, std::optional(QStringLiteral("Send Feedback\u2026")));
        QCOMPARE(WelcomeCopy::card(Failure{FK::workingCopyDamaged, QStringLiteral("d")}).actionTitle, std::nullopt);
    }

    // Matching ignores case, and a permission problem is tested before the key error, so a message
    // with both gets the permission text. Anything unrecognised, including an empty string, falls
    // back to the generic advice.
    void loadFailureText_data()
    {
        QTest::addColumn<QString>("details");
        QTest::addColumn<QString>("start");
        const QString permission =
            QStringLiteral("Linux didn't let Tavrin read your library. Check that your user may read");
        const QString key = QStringLiteral("Tavrin can't open this rekordbox database.");
        const QString generic =
            QStringLiteral("Nothing changed in rekordbox. Try again. If it keeps failing, send us the details.");
        QTest::newRow("mixed case") << "Error: Operation NOT Permitted" << permission;
        QTest::newRow("both codes") << "permission denied; db_key_invalid" << permission;
        QTest::newRow("key") << "bridge: DB_KEY_INVALID" << key;
        QTest::newRow("empty") << "" << generic;
        QTest::newRow("other") << "disk on fire" << generic;
    }
    void loadFailureText()
    {
        QFETCH(QString, details);
        QFETCH(QString, start);
        const QString text = WelcomeCopy::loadFailureText(details);
        QVERIFY2(text.startsWith(start), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("macOS")));
    }

    // The rows sit on the limits. Width below 700 or height below 660 is enough for compact, while
    // large needs both 960 and 980: 1200x979 stays regular because one pixel of height is missing,
    // however wide it is.
    void densities_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("h");
        QTest::addColumn<QString>("density");
        QTest::newRow("699x900") << 699.0 << 900.0 << "compact";
        QTest::newRow("900x659") << 900.0 << 659.0 << "compact";
        QTest::newRow("700x660") << 700.0 << 660.0 << "regular";
        QTest::newRow("960x980") << 960.0 << 980.0 << "large";
        QTest::newRow("960x979") << 960.0 << 979.0 << "regular";
        QTest::newRow("1200x979") << 1200.0 << 979.0 << "regular";
    }
    void densities()
    {
        QFETCH(double, w);
        QFETCH(double, h);
        QTEST(WelcomeScreenState::densityName(WelcomeScreenState::density(w, h)), "density");
        // The metrics don't depend on the row, so these checks simply repeat for each size. Steps
        // stand in a row at regular density, unless the second argument is true, and not at
        // compact.
        const auto large = WelcomeScreenState::metrics(WelcomeScreenState::Density::large, false);
        QCOMPARE(large.value(QStringLiteral("maxWidth")).toInt(), 720);
        QCOMPARE(large.value(QStringLiteral("illustrationScale")).toDouble(), 1.75);
        QVERIFY(!WelcomeScreenState::metrics(WelcomeScreenState::Density::compact, false)
                     .value(QStringLiteral("stepsInRow"))
                     .toBool());
        QVERIFY(!WelcomeScreenState::metrics(WelcomeScreenState::Density::regular, true)
                     .value(QStringLiteral("stepsInRow"))
                     .toBool());
        QVERIFY(WelcomeScreenState::metrics(WelcomeScreenState::Density::regular, false)
                    .value(QStringLiteral("stepsInRow"))
                    .toBool());
    }

    // Each part of the screen has its own precedence. The card shows a blocker first, then a
    // failure, then the open-app notice. The footer puts loading before a blocker and a blocker
    // before applying. An empty action or cardTitle means there is none.
    void screenState_data()
    {
        QTest::addColumn<Inputs>("inputs");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("footer");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("loadIsDefault");
        QTest::addColumn<QString>("illustration");
        QTest::addColumn<bool>("closedChip");
        QTest::addColumn<QString>("cardTitle");
        QTest::newRow("all clear") << ready() << ""
                                   << "Read only. rekordbox stays unchanged." << true << true << "ready" << true << "";
        QTest::newRow("rekordbox open") << with([](auto &in) { in.rekordboxRunning = true; }) << ""
                                        << "Read only. rekordbox stays unchanged." << true << true << "ready" << false
                                        << "rekordbox Is Open";
        QTest::newRow("failure hides the notice") << with([](auto &in) {
            in.rekordboxRunning = true;
            in.refreshError = QStringLiteral("x");
        }) << "sendFeedback"
                                                  << "Read only. rekordbox stays unchanged." << true << true << "ready"
                                                  << false << "Couldn\u2019t Load Your Library";
        // The blocker wins the footer over the apply. In the next row the apply alone disables
        // loading but leaves it the default button.
        QTest::newRow("blocker while applying") << with([](auto &in) {
            in.readiness = {RK::dbMissing, QStringLiteral("/x")};
            in.isApplying = true;
        }) << "chooseDatabase"
                                                << "Fix the issue above to continue." << false << false << "blocked"
                                                << false << "No rekordbox Library Found";
        QTest::newRow("applying") << with([](auto &in) { in.isApplying = true; }) << ""
                                  << "Wait until the current apply is done." << false << true << "ready" << true << "";
        // The button stays enabled during loading despite the blocker, but is no longer the
        // default, since the card's action takes that place.
        QTest::newRow("loading with a blocker") << with([](auto &in) {
            in.readiness = {RK::binaryMissing, QStringLiteral("/x")};
            in.isLoading = true;
        }) << "setUpBridge"
                                                << "Reading a copy of your library. rekordbox stays unchanged." << true
                                                << false << "searching" << false << "One-Time Setup Needed";
        QTest::newRow("setting up") << with([](auto &in) { in.setupRunning = true; }) << ""
                                    << "Fix the issue above to continue." << false << false << "searching" << false
                                    << "Setting Up the Bridge\u2026";
        QTest::newRow("incomplete") << with([](auto &in) {
            in.readiness = {RK::binaryMissing, QStringLiteral("/x")};
            in.canRunBridgeSetup = false;
        }) << ""
                                    << "Fix the issue above to continue." << false << false << "blocked" << false
                                    << "Part of Tavrin Is Missing";
    }
    void screenState()
    {
        QFETCH(Inputs, inputs);
        const auto s = WelcomeScreenState::make(WelcomeModel(inputs), {}, home);
        QTEST(s.cardAction, "action");
        QTEST(s.footer, "footer");
        QTEST(s.loadEnabled, "enabled");
        QTEST(s.loadIsDefault, "loadIsDefault");
        QTEST(s.illustration, "illustration");
        QTEST(s.showsClosedChip, "closedChip");
        // A missing card becomes an empty string, so the table can use a plain QString column.
        QTEST(s.card ? s.card->title : QString(), "cardTitle");
    }

    // The log opens unasked while set-up runs and after it failed, when its output matters. A
    // missing database has nothing to do with set-up, so that blocker doesn't show the log at all.
    void logOpensForFailedAndRunningSetUp()
    {
        auto stateFor = [](auto change) { return WelcomeScreenState::make(WelcomeModel(with(change)), {}, home); };
        QVERIFY(stateFor([](auto &in) { in.setupRunning = true; }).logOpensByItself);
        QVERIFY(stateFor([](auto &in) {
                    in.readiness = {RK::binaryMissing, QStringLiteral("/x")};
                    in.setupSucceeded = false;
                }).logOpensByItself);
        QVERIFY(!stateFor([](auto &in) { in.readiness = {RK::dbMissing, QStringLiteral("/x")}; }).blockerShowsLog);
    }
};

// Runs on QCoreApplication without a GUI, so no display is needed; code under test that creates
// windows or pixmaps would need another main macro.
QTEST_GUILESS_MAIN(TestWelcome)
#include "tst_welcome.moc"
