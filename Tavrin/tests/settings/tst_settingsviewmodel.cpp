/*
 * Tests the settings window's model in two ways: static functions are fed plain values and their
 * results compared exactly, and a live model is attached to an AppState and watched through its
 * getters, its signals and the stored defaults. Model gives a test its own temporary folder,
 * defaults file and AppState, so that settings do not carry over between tests. It is built first
 * and handed over with setAppStateObject before the view model touches settings. FakeRelay takes
 * the relay's place and logs calls in order. Two tests start real processes, so they wait in the
 * event loop for the result.
 */
#include "AboutTexts.h"
#include "AppDefaults.h"
#include "AppState.h"
#include "AppViewState.h"
#include "AppSettings.h"
#include "AppStateTestSupport.h"
#include "BridgeSetupRunner.h"
#include "CompanionServer.h"
#include "PlatformTerms.h"
#include "SettingsViewModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A main model without a bridge, in a folder of its own.
struct Model {
    // The order of these members matters: they are destroyed from the bottom up, so the state goes
    // before the defaults it was given, and the folder holding the files goes last.
    QTemporaryDir tmp;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppState> state;

    // Without an argument the executable folder is a path inside the temporary folder that is
    // never created, so no bridge is found there. realBridge() passes the real folder instead.
    explicit Model(std::optional<QString> executableDir = std::nullopt)
    {
        defaults = std::make_unique<AppDefaults>(tmp.filePath(QStringLiteral("defaults.conf")));
        const QString data = tmp.filePath(QStringLiteral("data"));
        QDir().mkpath(data);
        state = std::make_unique<AppState>(testhome::dependencies(
            defaults.get(), data, executableDir.value_or(tmp.filePath(QStringLiteral("no-bridge")))));
    }
    // Each request gets a fresh id, so asking for the same tab twice still gives two different
    // values. tabRequests() relies on this when it asks for one tab again.
    void request(const QString &tab)
    {
        state->viewState()->setSettingsTabRequest(AppViewState::SettingsTabRequest{tab, QUuid::createUuid()});
    }
};

// Stands in for the relay: records the opt-out as it was when each call came.
class FakeRelay : public QObject
{
    Q_OBJECT
public:
    // Keeps a plain pointer to the settings, so the Model that owns them must outlive the relay.
    explicit FakeRelay(AppSettings *settings) : m_settings(settings) {}
    QStringList calls;
    // The view model cannot know this local type, so it has to reach these methods by name through
    // Qt's meta-object system. Renaming one, or dropping Q_INVOKABLE, would cut the call off.
    Q_INVOKABLE void activateFromSettings() { calls << QStringLiteral("activate:") + optOut(); }
    Q_INVOKABLE void deactivateFromSettings() { calls << QStringLiteral("deactivate:") + optOut(); }
    Q_INVOKABLE void checkFromSettings() { calls << QStringLiteral("check"); }
    Q_INVOKABLE void restartFromSettings() { calls << QStringLiteral("restart"); }

private:
    // Read when a relay call arrives, not afterwards, so the log shows whether the setting was
    // written before or after the call.
    QString optOut() const { return m_settings->relayOptOut() ? QStringLiteral("optOut") : QStringLiteral("optIn"); }
    AppSettings *m_settings;
};

using Row = SettingsViewModel::StatusRow;

} // namespace

class TestSettingsViewModel : public QObject
{
    Q_OBJECT

private slots:
    void startTab_data()
    {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QString>("tab");
        QTest::newRow("none") << QByteArray() << "General";
        QTest::newRow("Files") << QByteArray("Files") << "Files";
        // A name that matches no tab is passed through as it is; it does not fall back to General.
        QTest::newRow("unknown kept") << QByteArray("Nope") << "Nope";
    }
    void startTab()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QString, tab);
        // A default QByteArray is null and stands for "not set", which differs from a variable set
        // to an empty value.
        if (variable.isNull())
            qunsetenv(SettingsViewModel::previewTabVariable);
        else
            qputenv(SettingsViewModel::previewTabVariable, variable);
        // The model is built while the variable is set. The variable is removed before the check
        // because a failing QCOMPARE returns at once and would leave it set for later tests.
        SettingsViewModel model;
        qunsetenv(SettingsViewModel::previewTabVariable);
        QCOMPARE(model.selectedTab(), tab);
    }

    void tabRequests()
    {
        Model m;
        // A request stored while the window is closed picks its tab when shown.
        m.request(QStringLiteral("iPhone & iPad"));
        SettingsViewModel model;
        model.setAppStateObject(m.state.get());
        // Attaching the state does not apply the waiting request. Only contentShown() does, so the
        // tab is still the default here.
        QCOMPARE(model.selectedTab(), QStringLiteral("General"));
        model.contentShown();
        QCOMPARE(model.selectedTab(), QStringLiteral("iPhone & iPad"));
        QCOMPARE(model.formHeight(), 620);
        // The same tab again, after the user moved on.
        model.setSelectedTab(QStringLiteral("Library"));
        QCOMPARE(model.formHeight(), 470);
        // The content has been shown by now, so this request takes effect at once, without another
        // contentShown().
        m.request(QStringLiteral("iPhone & iPad"));
        QCOMPARE(model.selectedTab(), QStringLiteral("iPhone & iPad"));
        // Emptying the request changes nothing.
        model.setSelectedTab(QStringLiteral("Files"));
        m.state->viewState()->setSettingsTabRequest(std::nullopt);
        QCOMPARE(model.selectedTab(), QStringLiteral("Files"));
        QCOMPARE(model.formHeight(), 380);
        // The static overload takes a tab name and needs no model; the getter used above gives the
        // height for the selected tab.
        QCOMPARE(SettingsViewModel::formHeight(QStringLiteral("General")), 800);
    }

    void generalTexts()
    {
        SettingsViewModel model;
        // 0.125 is 12.5 percent and shows as 13, so the half is rounded up here. The seek step
        // below treats its half differently: 12.5 seconds shows as 12.
        QCOMPARE(model.percentLabel(0.125), QStringLiteral("13%"));
        QCOMPARE(model.percentLabel(0.25), QStringLiteral("25%"));
        QCOMPARE(model.percentLabel(0.5), QStringLiteral("50%"));
        QCOMPARE(model.seekStepLabel(12.5), QStringLiteral("Seek step: 12 s"));
        QCOMPARE(model.seekStepLabel(15), QStringLiteral("Seek step: 15 s"));
        QVERIFY(
            SettingsViewModel::missingFilesCaption(0).endsWith(QStringLiteral("They stay unchanged in rekordbox.")));
        // The count is added only when files are affected: 3 ends with the number, while 0 ends
        // with the plain sentence checked above.
        QVERIFY(SettingsViewModel::missingFilesCaption(3).endsWith(QStringLiteral(" Currently affected: 3.")));
        QVERIFY(model.gettingStartedCaption(false).endsWith(QStringLiteral("once your library is loaded.")));
        QVERIFY(model.gettingStartedCaption(true).endsWith(QStringLiteral("All open in the main window.")));
        // The replacement follows the case of the text around it: the title gets "Computer", the
        // running sentence "computer".
        QCOMPARE(PlatformTerms::localized(QStringLiteral("Your Library Stays on Your Mac")),
                 QStringLiteral("Your Library Stays on Your Computer"));
        QCOMPARE(PlatformTerms::localized(QStringLiteral("Learning happens only on this Mac.")),
                 QStringLiteral("Learning happens only on this computer."));
    }

    void settingsWriteTheirKeys()
    {
        Model m;
        SettingsViewModel model;
        model.setAppStateObject(m.state.get());
        model.setShowMissingFileTracks(true);
        // Read from the defaults rather than through the model, so the test proves that the value
        // was stored and under which key.
        QCOMPARE(m.defaults->boolValue(QStringLiteral("tavrin.showMissingFileTracks")), true);
        model.setTagSuggestions(false);
        // This value is compared in its stored form, the text "false". That also proves the key
        // was written, because a missing key would give an empty string.
        QCOMPARE(m.defaults->object(QStringLiteral("tavrin.tagSuggestions")).toString(), QStringLiteral("false"));
        QSignalSpy myTags(&model, &SettingsViewModel::myTagsChanged);
        model.setEffectiveMyTags(false);
        QVERIFY(!model.effectiveMyTags());
        // At least one signal is required, not exactly one, so an extra notification does not fail
        // the test.
        QVERIFY(myTags.count() >= 1);
    }

    void tagWriterWarning_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("report"); // 0 none, 1 ok without writer, 2 ok with writer, 3 failed without writer
        QTest::addColumn<bool>("warns");
        QTest::newRow("no test yet") << true << 0 << false;
        QTest::newRow("writer missing") << true << 1 << true;
        QTest::newRow("writer present") << true << 2 << false;
        // A failed report also lacks a writer version, but that says nothing about the writer, so
        // there is no warning. Only a successful report without a version counts as a missing
        // writer.
        QTest::newRow("failed report") << true << 3 << false;
        QTest::newRow("writing off") << false << 1 << false;
    }
    void tagWriterWarning()
    {
        QFETCH(bool, write);
        QFETCH(int, report);
        QFETCH(bool, warns);
        std::optional<CheckReport> r;
        // Code 0 leaves the optional empty, which means that no connection test has run. For 1 and
        // 3 the version stays unset, and 3 also turns ok off.
        if (report) {
            r = CheckReport{};
            r->ok = report != 3;
            if (report == 2)
                r->mutagenVersion = QStringLiteral("1.47");
        }
        QCOMPARE(SettingsViewModel::tagWriterWarning(write, r), warns);
    }

    void tagWriterWarningFollowsTheSetting()
    {
        Model m;
        SettingsViewModel model;
        model.setAppStateObject(m.state.get());
        // A successful report with no writer version is the one case that warns, provided that
        // writing tags is on.
        CheckReport r;
        r.ok = true;
        model.setCheckResult(r, std::nullopt);
        QVERIFY(model.showsTagWriterWarning());
        QSignalSpy spy(&model, &SettingsViewModel::tagWriterWarningChanged);
        // The change is made on the settings object, not through the model, so the model has to
        // listen for it. The spy was set up after the report, so its single signal comes from this
        // change.
        m.state->settings()->setWriteFileTags(false);
        QVERIFY(!model.showsTagWriterWarning());
        QCOMPARE(spy.count(), 1);
    }

    void companionTexts()
    {
        QCOMPARE(SettingsViewModel::companionStatusText(true, 47365, 1),
                 QStringLiteral("Running on port 47365 · 1 paired device"));
        QCOMPARE(SettingsViewModel::companionStatusText(true, 47365, 0),
                 QStringLiteral("Running on port 47365 · 0 paired devices"));
        QCOMPARE(SettingsViewModel::companionStatusText(false, 47365, 2), QStringLiteral("Stopped"));
        // A server without a port counts as stopped even when the first argument says it runs. The
        // device count is left out then.
        QCOMPARE(SettingsViewModel::companionStatusText(true, std::nullopt, 2), QStringLiteral("Stopped"));
        QCOMPARE(
            SettingsViewModel::resetPairingsSentence(0),
            QStringLiteral("0 paired devices lose access right away (also via Remote Access) and have to be paired "
                           "again on your home Wi-Fi. This can't be undone."));
        QVERIFY(SettingsViewModel::resetPairingsSentence(1).startsWith(
            QStringLiteral("1 paired device loses access right away")));
        QVERIFY(SettingsViewModel::resetPairingsSentence(1).contains(QStringLiteral(" and has to be paired again")));
        QVERIFY(SettingsViewModel::resetPairingsSentence(3).startsWith(QStringLiteral("3 paired devices lose")));
        const QDateTime now = QDateTime::currentDateTime();
        // The lock ended one second before the given time, so there is no line to show.
        QCOMPARE(SettingsViewModel::lockoutLine(now.addSecs(-1), now), QString());
        // A fixed time of day makes the expected text exact: 15:04:05 appears as 3:04:05 PM. The
        // current time is passed in as 60 seconds earlier, so the lock is still on whenever the
        // test runs.
        QDateTime until(now.date(), QTime(15, 4, 5));
        QCOMPARE(SettingsViewModel::lockoutLine(until, until.addSecs(-60)),
                 QStringLiteral("Pairing locked for now (too many wrong PINs), open again at 3:04:05 PM. New PIN lifts "
                                "the lock right away."));
    }

    void companionSwitch()
    {
        Model m;
        SettingsViewModel model;
        model.setAppStateObject(m.state.get());
        QCOMPARE(model.pairedDeviceCount(), 0);
        // The number of paired devices is the number of stored tokens, so two tokens give 2
        // without any server running.
        m.state->settings()->setCompanionTokens({QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(model.pairedDeviceCount(), 2);
        QVERIFY(!m.state->companionServer()->isRunning());
        model.setCompanionServerEnabled(false); // unchanged: nothing starts or stops
        QVERIFY(!m.state->companionServer()->isRunning());
        QCOMPARE(m.state->settings()->companionServerEnabled(), false);
    }

    void interfaceChooser_data()
    {
        using Row = SettingsViewModel::InterfaceAddress;
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("chosen");
        // The rows after the first two each break one condition: lo sets the second flag, down
        // clears the first, and v6 clears the third. docker has the same flags as wifi, so only
        // its name can rule it out.
        const Row wifi{QStringLiteral("wlan0"), true, false, true, QStringLiteral("192.168.1.20")};
        const Row eth{QStringLiteral("eth0"), true, false, true, QStringLiteral("10.0.0.5")};
        const Row docker{QStringLiteral("docker0"), true, false, true, QStringLiteral("172.17.0.1")};
        const Row lo{QStringLiteral("lo"), true, true, true, QStringLiteral("127.0.0.1")};
        const Row down{QStringLiteral("eth1"), false, false, true, QStringLiteral("10.9.9.9")};
        const Row v6{QStringLiteral("eth2"), true, false, false, QStringLiteral("fe80::1")};
        // eth comes first in the list and would be eligible, but the interface of the default
        // route is preferred.
        QTest::newRow("default route wins") << QList<Row>{eth, wifi} << "wlan0"
                                            << "192.168.1.20";
        // With no route known, the list is walked in order: lo, docker, down and v6 are passed
        // over, and eth is taken before wifi.
        QTest::newRow("first eligible") << QList<Row>{lo, docker, down, v6, eth, wifi} << ""
                                        << "10.0.0.5";
        QTest::newRow("none") << QList<Row>{lo, docker, down, v6} << ""
                              << "";
        // docker0 is skipped in a search by order, as in the row above, but it is accepted when
        // the default route itself goes through it.
        QTest::newRow("excluded but the route") << QList<Row>{docker} << "docker0"
                                                << "172.17.0.1";
    }
    void interfaceChooser()
    {
        QFETCH(QList<SettingsViewModel::InterfaceAddress>, rows);
        QFETCH(QString, route);
        QFETCH(QString, chosen);
        // An empty result and an empty address compare equal here, which lets the "none" row use
        // an empty string.
        QCOMPARE(SettingsViewModel::chooseIPv4(rows, route).value_or(QString()), chosen);
        // The default route is the row with destination 00000000. The heading line and the wlan0
        // row for the local network come first and must not be taken for it.
        QCOMPARE(SettingsViewModel::defaultRouteInterface(
                     "Iface\tDestination\tGateway\nwlan0\t0000A8C0\t00000000\nwlan0\t00000000\t0101A8C0\n"),
                 QStringLiteral("wlan0"));
    }

    void pairingLinks_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("relay");
        QTest::addColumn<QString>("link");
        QTest::newRow("plain") << "Studio" << QVariant() << "tavrin://pair?h=192.168.1.20&p=47365&c=012345&n=Studio";
        QTest::newRow("relay") << "Studio" << QVariant(QStringLiteral("r1"))
                               << "tavrin://pair?h=192.168.1.20&p=47365&c=012345&n=Studio&r=r1";
        // No relay and an empty relay differ: the first leaves r out, the second writes "&r=" with
        // nothing after it.
        QTest::newRow("empty relay kept")
            << "Studio" << QVariant(QString()) << "tavrin://pair?h=192.168.1.20&p=47365&c=012345&n=Studio&r=";
        // The &, = and + in the name are escaped, so it cannot add a second p field to the link.
        // The space becomes %20 and not +.
        QTest::newRow("hostile name") << "A&p=1+b c" << QVariant()
                                      << "tavrin://pair?h=192.168.1.20&p=47365&c=012345&n=A%26p%3D1%2Bb%20c";
        QTest::newRow("non-ASCII") << "Jörg’s PC" << QVariant()
                                   << "tavrin://pair?h=192.168.1.20&p=47365&c=012345&n=J%C3%B6rg%E2%80%99s%20PC";
    }
    void pairingLinks()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, relay);
        QFETCH(QString, link);
        // isValid() is false only for the default QVariant. One that holds an empty string is
        // valid, so it reaches pairingLink() as a present but empty relay.
        const std::optional<QString> r = relay.isValid() ? std::optional(relay.toString()) : std::nullopt;
        QCOMPARE(
            SettingsViewModel::pairingLink(QStringLiteral("192.168.1.20"), 47365, QStringLiteral("012345"), name, r),
            link);
    }

    void statusRows_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<Row>>("rows");
        // The values are label, value, symbol, tone and help; a sixth, where given, turns on the
        // dot. Rows that leave it out expect no dot.
        const Row ok{"Status", "Connection OK", "checkmark.circle.fill", "green", {}};
        const Row error{"Status", "Error", "xmark.octagon.fill", "red", {}};
        const Row outdated{
            "Bridge Version", "1 (outdated). Update Tavrin.", "exclamationmark.triangle.fill", "orange", {}};
        const Row noWriter{"Tag Writer", "Missing. Reinstall Tavrin.", "exclamationmark.triangle.fill", "orange", {}};
        // Every field is present, which fixes the order of the rows. Numbers appear without
        // separators (12345), and the operation count is the length of supportedOps, here 2.
        QTest::newRow("full")
            << QByteArray(R"({"ok":true,"dbVersion":"7.1.3","trackCount":12345,"localUsn":98765,"rekordboxRunning":true,
                           "pyrekordboxVersion":"quarnel 0.4","bridgeVersion":3,"supportedOps":["a","b"],"mutagenVersion":"1.47"})")
            << QList<Row>{ok,
                          {"Database Version", "7.1.3", {}, {}, {}},
                          {"Tracks", "12345", {}, {}, {}},
                          {"Change Counter (USN)", "98765", {}, {}, "Database version counter (diagnostics)."},
                          {"rekordbox Running", "Yes. Quit it before applying.", {}, "orange", {}, true},
                          {"quarnel", "quarnel 0.4", {}, {}, {}},
                          {"Bridge Version", "3 · 2 operations", {}, {}, {}},
                          {"Tag Writer", "1.47", {}, {}, {}}};
        // Fields missing from the JSON get no row: there is no database version, track count or
        // change counter here. A single operation is written in the singular.
        QTest::newRow("one operation, not running") << QByteArray(
            R"({"ok":true,"rekordboxRunning":false,"bridgeVersion":2,"supportedOps":["a"],"mutagenVersion":"1"})")
                                                    << QList<Row>{ok,
                                                                  {"rekordbox Running", "No", {}, "green", {}, true},
                                                                  {"Bridge Version", "2 · 1 operation", {}, {}, {}},
                                                                  {"Tag Writer", "1", {}, {}, {}}};
        // An empty list of operations leaves just the version, "2", not "2 · 0 operations".
        QTest::newRow("empty op list, old bridge") << QByteArray(R"({"ok":true,"bridgeVersion":2,"supportedOps":[]})")
                                                   << QList<Row>{ok, {"Bridge Version", "2", {}, {}, {}}, noWriter};
        // A report without bridgeVersion is read as version 1 and marked outdated. The missing
        // writer version gets a warning row as well.
        QTest::newRow("first bridge") << QByteArray(R"({"ok":true})") << QList<Row>{ok, outdated, noWriter};
        // After a failure only the status and the error message are listed. The bridge version is
        // in the JSON but gets no row, and no missing writer is reported.
        QTest::newRow("failed report keeps the grid")
            << QByteArray(R"({"ok":false,"error":"database is locked","bridgeVersion":3})")
            << QList<Row>{error, {"Error Message", "database is locked", {}, {}, {}}};
    }
    void statusRows()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<Row>, rows);
        const auto report = CheckReport::fromJson(json);
        // The report is optional, so this check must come before it is dereferenced; QVERIFY
        // leaves the test if parsing failed.
        QVERIFY(report);
        const QList<Row> got = SettingsViewModel::statusRows(*report);
        // The sizes are compared first. A mismatch ends the test here, so the loop cannot read
        // past the end of the shorter list.
        QCOMPARE(got.size(), rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Comparing field by field makes a failure name the field that differs.
            QCOMPARE(got[i].label, rows[i].label);
            QCOMPARE(got[i].value, rows[i].value);
            QCOMPARE(got[i].symbol, rows[i].symbol);
            QCOMPARE(got[i].tone, rows[i].tone);
            QCOMPARE(got[i].help, rows[i].help);
            QCOMPARE(got[i].dot, rows[i].dot);
        }
    }

    void locationLines_data()
    {
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("dbPath");
        QTest::addColumn<QVariantMap>("located"); // empty: no report
        QTest::addColumn<QString>("line");
        const QString home = QStringLiteral("/home/dj");
        const QVariantMap config{{"dbPath", home + "/Library/Pioneer/rekordbox/master.db"},
                                 {"dbExists", true},
                                 {"fromRekordboxConfig", true},
                                 {"analysisRoot", home + "/Library/Pioneer/rekordbox/share"}};
        // The variants are copies of config with only the named keys changed; writing to a copy
        // leaves config as it is.
        QVariantMap cloud = config;
        cloud["cloudSyncEnabled"] = true;
        QVariantMap noConfig = config;
        noConfig["fromRekordboxConfig"] = false;
        noConfig["analysisRoot"] = QStringLiteral("/Volumes/Music/share");
        QVariantMap missing = config;
        missing["dbExists"] = false;
        // An empty map stands for no report, so automatic mode has nothing to add to its first
        // sentence.
        QTest::newRow("auto, nothing yet") << false << "" << QVariantMap() << "Detected automatically.";
        QTest::newRow("auto, config")
            << false << "" << config
            << "Detected from rekordbox settings. Analysis folder: ~/Library/Pioneer/rekordbox/share";
        QTest::newRow("auto, cloud") << false << "" << cloud
                                     << "Detected from rekordbox settings. Analysis folder: "
                                        "~/Library/Pioneer/rekordbox/share · Cloud Library Sync on";
        // Only paths under the home folder are shortened to ~. This analysis folder lies outside
        // it and is shown in full.
        QTest::newRow("auto, default")
            << false << "" << noConfig
            << "Default location (no rekordbox config found). Analysis folder: /Volumes/Music/share";
        // In manual mode the rekordbox path is mentioned only when it differs from the chosen one
        // and that database exists. The next two rows each break one of these conditions.
        QTest::newRow("manual, differs")
            << true << home + "/Music/master.db" << config
            << "Chosen manually. rekordbox itself uses: ~/Library/Pioneer/rekordbox/master.db";
        QTest::newRow("manual, same after expansion")
            << true << home + "/Library/Pioneer/rekordbox/master.db" << config << "Chosen manually.";
        QTest::newRow("manual, located one missing")
            << true << home + "/Music/master.db" << missing << "Chosen manually.";
        QTest::newRow("manual, nothing located")
            << true << home + "/Music/master.db" << QVariantMap() << "Chosen manually.";
    }
    void locationLines()
    {
        QFETCH(bool, manual);
        QFETCH(QString, dbPath);
        QFETCH(QVariantMap, located);
        QFETCH(QString, line);
        std::optional<BridgeClient::LocateReport> report;
        if (!located.isEmpty()) {
            report = BridgeClient::LocateReport{};
            report->dbPath = located.value("dbPath").toString();
            report->dbExists = located.value("dbExists").toBool();
            report->fromRekordboxConfig = located.value("fromRekordboxConfig").toBool();
            report->analysisRoot = located.value("analysisRoot").toString();
            // Set only when the map has the key, so a report that does not mention cloud sync is
            // tested as well as one that says it is on.
            if (located.contains("cloudSyncEnabled"))
                report->cloudSyncEnabled = located.value("cloudSyncEnabled").toBool();
        }
        // The home folder is passed in, so the result does not depend on the account that runs the
        // test.
        QCOMPARE(SettingsViewModel::locationLine(manual, dbPath, report, QStringLiteral("/home/dj")), line);
    }

    void libraryTexts()
    {
        QCOMPARE(SettingsViewModel::reloadedLine(0), QStringLiteral("Library reloaded: 0 tracks loaded."));
        QCOMPARE(SettingsViewModel::reloadedLine(1234567),
                 QStringLiteral("Library reloaded: 1,234,567 tracks loaded."));
        // /home/djx begins with the same letters as /home/dj but is another folder. The match has
        // to end at a path separator, so nothing is shortened.
        QCOMPARE(SettingsViewModel::abbreviateHome(QStringLiteral("/home/djx/a"), QStringLiteral("/home/dj")),
                 QStringLiteral("/home/djx/a"));
    }

    void pickersWriteTheirKeys()
    {
        Model m;
        SettingsViewModel model;
        model.setAppStateObject(m.state.get());
        AppSettings *settings = m.state->settings();
        // Cleared first, so that the check after the pick proves the pick itself set the flag even
        // though the path stayed the same.
        settings->setDbPathIsManual(false);
        // Picking the file already set still marks it as chosen by hand.
        model.chooseDatabaseFile(settings->dbPath());
        QVERIFY(settings->dbPathIsManual());
        QCOMPARE(m.defaults->boolValue(QStringLiteral("tavrin.dbPathIsManual")), true);
        model.chooseDatabaseFile(QStringLiteral("/data/rb/master copy.db"));
        QCOMPARE(m.defaults->object(QStringLiteral("tavrin.dbPath")).toString(),
                 QStringLiteral("/data/rb/master copy.db"));
        // No locate report has arrived in this test, so there is no rekordbox path to compare with
        // and the short sentence stands alone.
        QCOMPARE(model.locationLine(), QStringLiteral("Chosen manually."));
        const QString before = settings->dbPath();
        model.chooseDatabaseFile(QString()); // a cancelled pick
        QCOMPARE(settings->dbPath(), before);
        // Cleared again so that the next check can show that choosing a bridge folder leaves the
        // database flag alone. submitDatabasePath() then sets it from the same cleared state.
        settings->setDbPathIsManual(false);
        model.chooseBridgeFolder(QStringLiteral("/opt/bridge"));
        QCOMPARE(m.defaults->object(QStringLiteral("tavrin.bridgeDir")).toString(), QStringLiteral("/opt/bridge"));
        QVERIFY(!settings->dbPathIsManual());
        // The URL is turned into a file path, so %20 becomes a real space.
        QCOMPARE(SettingsViewModel::localPath(QUrl(QStringLiteral("file:///tmp/a%20b/master.db"))),
                 QStringLiteral("/tmp/a b/master.db"));
        model.submitDatabasePath();
        QVERIFY(settings->dbPathIsManual());
    }

    void busyTabRefusesActions()
    {
        Model m;
        SettingsViewModel model;
        model.setAppStateObject(m.state.get());
        BridgeSetupRunner runner;
        model.setSetupRunnerObject(&runner);
        QVERIFY(!model.isBusy());
        // Marks a library load as running without starting one, which is enough to make the tab
        // busy.
        model.setSnapshotStatus(true, QStringLiteral("Loading library… (reads a copy of master.db)"));
        QVERIFY(model.isBusy());
        model.testConnection();
        QVERIFY(!model.isChecking());
        // A working setup script is put in place before the refused call. Otherwise the empty log
        // could just mean that there was nothing to run.
        QDir().mkpath(m.tmp.filePath(QStringLiteral("bridge")));
        m.state->settings()->setBridgeDir(m.tmp.filePath(QStringLiteral("bridge")));
        QFile script(m.tmp.filePath(QStringLiteral("bridge/setup.sh")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("echo built\n");
        // Closing writes the buffered text to disk; the script must be complete before the runner
        // starts it.
        script.close();
        model.setUpBridge();
        QCOMPARE(runner.log(), QString());
        model.setSnapshotStatus(false, std::nullopt);
        // The spy is created after the snapshot status was cleared, so the signals it counts come
        // from the setup run.
        QSignalSpy busy(&model, &SettingsViewModel::busyChanged);
        model.setUpBridge();
        QVERIFY(runner.isRunning());
        QVERIFY(model.isBusy());
        QVERIFY(busy.count() >= 1);
        // Refused because the setup still runs: the event loop has not turned since it started.
        // The status text therefore stays empty.
        model.reloadLibrary();
        QCOMPARE(model.snapshotStatusText(), QString());
        // Spins the event loop until the script ends; the closing line of the log and the end of
        // the busy state are checked only then.
        QTRY_VERIFY(!runner.isRunning());
        QVERIFY(runner.log().contains(QStringLiteral("[setup.sh finished successfully]")));
        QVERIFY(!model.isBusy());
    }

    // Test Connection and Reload Library against the real bridge on a demo library.
    void realBridge()
    {
        QVERIFY(appstatetest::makeDemoLibrary());
        Model m(QStringLiteral(TAVRIN_BIN_DIR));
        SettingsViewModel model;
        model.setAppStateObject(m.state.get());
        // The path must be set before the connection test, which would otherwise look at the
        // default database and not at the demo library.
        m.state->settings()->setDbPath(appstatetest::databasePath());
        model.testConnection();
        // True as soon as testConnection() returns, before the event loop runs, so a second action
        // is blocked without a gap.
        QVERIFY(model.isChecking());
        QVERIFY(model.isBusy());
        // The bridge is a separate process and can need longer than the five seconds QTRY_VERIFY
        // allows by default. The wait ends as soon as the check is done.
        QTRY_VERIFY_WITH_TIMEOUT(!model.isChecking(), 60000);
        QCOMPARE(model.checkErrorMessage(), QString());
        QVERIFY(model.checkResult() && model.checkResult()->ok);
        // A report without a track count gives -1, so it fails the comparison instead of reading
        // an empty optional.
        QCOMPARE(model.checkResult()->trackCount.value_or(-1), 20);
        const QList<SettingsViewModel::StatusRow> rows = SettingsViewModel::statusRows(*model.checkResult());
        QCOMPARE(rows.first().value, QStringLiteral("Connection OK"));
        model.reloadLibrary();
        QCOMPARE(model.snapshotStatusText(), QStringLiteral("Loading library… (reads a copy of master.db)"));
        QTRY_VERIFY_WITH_TIMEOUT(!model.isRebuildingSnapshot(), 120000);
        QCOMPARE(model.snapshotStatusText(), QStringLiteral("Library reloaded: 20 tracks loaded."));
        // A database that is not there: the failure shows, nothing else.
        m.state->settings()->setDbPath(m.tmp.filePath(QStringLiteral("missing/master.db")));
        model.testConnection();
        QTRY_VERIFY_WITH_TIMEOUT(!model.isChecking(), 60000);
        // Either outcome is accepted: a report that is not ok, or no report at all. In the second
        // case the next check demands an error message, so the failure cannot pass silently.
        QVERIFY(!model.checkResult() || !model.checkResult()->ok);
        QVERIFY(model.checkResult() || !model.checkErrorMessage().isEmpty());
    }

    void remoteAccessOrder()
    {
        Model m;
        SettingsViewModel model;
        model.setAppStateObject(m.state.get());
        FakeRelay relay(m.state->settings());
        model.setRelayObject(&relay);
        // Turning off must store the opt-out before the relay is told, and turning on must clear
        // it first. The log shows this as "deactivate:optOut" and "activate:optIn"; the reverse
        // order would swap the endings.
        model.turnOffRemoteAccess();
        QCOMPARE(m.defaults->boolValue(QStringLiteral("tavrin.relayOptOut")), true);
        model.turnOnRemoteAccess();
        QCOMPARE(m.defaults->boolValue(QStringLiteral("tavrin.relayOptOut")), false);
        model.checkRemoteAccess();
        model.restartTunnel();
        QCOMPARE(relay.calls, (QStringList{"deactivate:optOut", "activate:optIn", "check", "restart"}));
        QVERIFY(!model.hasRelayID());
        QSignalSpy face(&model, &SettingsViewModel::relayIDChanged);
        // Set directly on the settings, so the model has to pass the change on, and exactly once.
        m.state->settings()->setRelayID(QStringLiteral("r1"));
        QVERIFY(model.hasRelayID());
        QCOMPARE(face.count(), 1);
    }

    void relayFaces_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tone");
        QTest::newRow("tunnelDown") << "tunnelDown"
                                    << "The tunnel is down."
                                    << "orange";
        // Same text as tunnelDown, because both show the message handed in; only the tone tells
        // them apart.
        QTest::newRow("failed") << "failed"
                                << "The tunnel is down."
                                << "red";
        QTest::newRow("inactive") << "inactive"
                                  << "Not Activated"
                                  << "gray";
        // While checking or connecting the tone is empty, since the state is not settled yet.
        QTest::newRow("checking") << "checking"
                                  << "Checking…"
                                  << "";
        QTest::newRow("connecting") << "connecting"
                                    << "Connecting tunnel…"
                                    << "";
        QTest::newRow("active") << "active"
                                << "Active"
                                << "green";
    }
    void relayFaces()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QFETCH(QString, tone);
        // The message is passed for every status, which also proves that the other states ignore
        // it and use their own text.
        QCOMPARE(SettingsViewModel::relayStatusText(status, QStringLiteral("The tunnel is down.")), text);
        QCOMPARE(SettingsViewModel::relayDotTone(status), tone);
    }

    void aboutTexts()
    {
        QCOMPARE(AboutTexts::versionLine(QStringLiteral("2.3.0"), QStringLiteral("410")),
                 QStringLiteral("Version 2.3.0 (410)"));
        // Without a build number the brackets go too. Without a version a question mark takes its
        // place, so the line is never left blank.
        QCOMPARE(AboutTexts::versionLine(QStringLiteral("2.3.0"), std::nullopt), QStringLiteral("Version 2.3.0"));
        QCOMPARE(AboutTexts::versionLine(std::nullopt, std::nullopt), QStringLiteral("Version ?"));
        // A file that cannot be found gives a sentence to show, not an empty text.
        QCOMPARE(AboutTexts::noticeText(QStringLiteral("/nonexistent/Acknowledgements.txt")),
                 QStringLiteral("The list of open source components is missing from this build. See tavrin.com/help."));
        // Without an argument the notice comes from its default place, so this also checks that
        // the real list can be found when the test runs.
        QVERIFY(AboutTexts::noticeText().contains(QStringLiteral("libarchive")));
        // The two line breaks put an empty line before the heading, so it starts a paragraph of
        // its own after other text.
        QVERIFY(AboutTexts::legalNoticesDocument().contains(QStringLiteral("\n\nOpen-source components")));
    }
};

// No window is opened, so a QCoreApplication is enough; it supplies the event loop that the
// waiting tests need.
QTEST_GUILESS_MAIN(TestSettingsViewModel)
#include "tst_settingsviewmodel.moc"
