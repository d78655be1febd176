#include "AboutTexts.h"
#include "AppDefaults.h"
#include "AppState.h"
#include "CompanionServer.h"
#include "PlatformTerms.h"
#include "SettingsViewModel.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A main model without a bridge, in a folder of its own.
struct Model {
    QTemporaryDir tmp;
    std::unique_ptr<AppDefaults> defaults;
    std::unique_ptr<AppState> state;

    Model()
    {
        defaults = std::make_unique<AppDefaults>(tmp.filePath(QStringLiteral("defaults.conf")));
        AppState::Dependencies deps;
        deps.defaults = defaults.get();
        deps.dataFolder = tmp.filePath(QStringLiteral("data"));
        BridgeClient::Options bridge;
        bridge.executableDir = tmp.filePath(QStringLiteral("no-bridge"));
        deps.bridgeOptions = bridge;
        deps.rekordboxApplicationFolders = QStringList{};
        state = std::make_unique<AppState>(deps);
    }
    void request(const QString &tab) { state->setSettingsTabRequest(AppState::SettingsTabRequest{tab, QUuid::createUuid()}); }
};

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
        QTest::newRow("unknown kept") << QByteArray("Nope") << "Nope";
    }
    void startTab()
    {
        QFETCH(QByteArray, variable);
        QFETCH(QString, tab);
        if (variable.isNull())
            qunsetenv(SettingsViewModel::previewTabVariable);
        else
            qputenv(SettingsViewModel::previewTabVariable, variable);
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
        QCOMPARE(model.selectedTab(), QStringLiteral("General"));
        model.contentShown();
        QCOMPARE(model.selectedTab(), QStringLiteral("iPhone & iPad"));
        QCOMPARE(model.formHeight(), 620);
        // The same tab again, after the user moved on.
        model.setSelectedTab(QStringLiteral("Library"));
        QCOMPARE(model.formHeight(), 470);
        m.request(QStringLiteral("iPhone & iPad"));
        QCOMPARE(model.selectedTab(), QStringLiteral("iPhone & iPad"));
        // Emptying the request changes nothing.
        model.setSelectedTab(QStringLiteral("Files"));
        m.state->setSettingsTabRequest(std::nullopt);
        QCOMPARE(model.selectedTab(), QStringLiteral("Files"));
        QCOMPARE(model.formHeight(), 380);
        QCOMPARE(SettingsViewModel::formHeight(QStringLiteral("General")), 800);
    }

    void generalTexts()
    {
        SettingsViewModel model;
        QCOMPARE(model.percentLabel(0.125), QStringLiteral("13%"));
        QCOMPARE(model.percentLabel(0.25), QStringLiteral("25%"));
        QCOMPARE(model.percentLabel(0.5), QStringLiteral("50%"));
        QCOMPARE(model.seekStepLabel(12.5), QStringLiteral("Seek step: 12 s"));
        QCOMPARE(model.seekStepLabel(15), QStringLiteral("Seek step: 15 s"));
        QVERIFY(SettingsViewModel::missingFilesCaption(0).endsWith(QStringLiteral("They stay unchanged in rekordbox.")));
        QVERIFY(SettingsViewModel::missingFilesCaption(3).endsWith(QStringLiteral(" Currently affected: 3.")));
        QVERIFY(model.gettingStartedCaption(false).endsWith(QStringLiteral("once your library is loaded.")));
        QVERIFY(model.gettingStartedCaption(true).endsWith(QStringLiteral("All open in the main window.")));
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
        QCOMPARE(m.defaults->boolValue(QStringLiteral("tavrin.showMissingFileTracks")), true);
        model.setTagSuggestions(false);
        QCOMPARE(m.defaults->object(QStringLiteral("tavrin.tagSuggestions")).toString(), QStringLiteral("false"));
        QSignalSpy myTags(&model, &SettingsViewModel::myTagsChanged);
        model.setEffectiveMyTags(false);
        QVERIFY(!model.effectiveMyTags());
        QVERIFY(myTags.count() >= 1);
    }

    void tagWriterWarning_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("report");  // 0 none, 1 ok without writer, 2 ok with writer, 3 failed without writer
        QTest::addColumn<bool>("warns");
        QTest::newRow("no test yet") << true << 0 << false;
        QTest::newRow("writer missing") << true << 1 << true;
        QTest::newRow("writer present") << true << 2 << false;
        QTest::newRow("failed report") << true << 3 << false;
        QTest::newRow("writing off") << false << 1 << false;
    }
    void tagWriterWarning()
    {
        QFETCH(bool, write);
        QFETCH(int, report);
        QFETCH(bool, warns);
        std::optional<CheckReport> r;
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
        CheckReport r;
        r.ok = true;
        model.setCheckResult(r, std::nullopt);
        QVERIFY(model.showsTagWriterWarning());
        QSignalSpy spy(&model, &SettingsViewModel::tagWriterWarningChanged);
        m.state->settings()->setWriteFileTags(false);
        QVERIFY(!model.showsTagWriterWarning());
        QCOMPARE(spy.count(), 1);
    }

    void companionTexts()
    {
        QCOMPARE(SettingsViewModel::companionStatusText(true, 47365, 1), QStringLiteral("Running on port 47365 · 1 paired device"));
        QCOMPARE(SettingsViewModel::companionStatusText(true, 47365, 0), QStringLiteral("Running on port 47365 · 0 paired devices"));
        QCOMPARE(SettingsViewModel::companionStatusText(false, 47365, 2), QStringLiteral("Stopped"));
        QCOMPARE(SettingsViewModel::companionStatusText(true, std::nullopt, 2), QStringLiteral("Stopped"));
        QCOMPARE(SettingsViewModel::resetPairingsSentence(0),
                 QStringLiteral("0 paired devices lose access right away (also via Remote Access) and have to be paired "
                                "again on your home Wi-Fi. This can't be undone."));
        QVERIFY(SettingsViewModel::resetPairingsSentence(1).startsWith(QStringLiteral("1 paired device loses access right away")));
        QVERIFY(SettingsViewModel::resetPairingsSentence(1).contains(QStringLiteral(" and has to be paired again")));
        QVERIFY(SettingsViewModel::resetPairingsSentence(3).startsWith(QStringLiteral("3 paired devices lose")));
        const QDateTime now = QDateTime::currentDateTime();
        QCOMPARE(SettingsViewModel::lockoutLine(now.addSecs(-1), now), QString());
        QDateTime until(now.date(), QTime(15, 4, 5));
        QCOMPARE(SettingsViewModel::lockoutLine(until, until.addSecs(-60)),
                 QStringLiteral("Pairing locked for now (too many wrong PINs), open again at 3:04:05 PM. New PIN lifts the lock right away."));
    }

    void companionSwitch()
    {
        Model m;
        SettingsViewModel model;
        model.setAppStateObject(m.state.get());
        QCOMPARE(model.pairedDeviceCount(), 0);
        m.state->settings()->setCompanionTokens({QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(model.pairedDeviceCount(), 2);
        QVERIFY(!m.state->companionServer()->isRunning());
        model.setCompanionServerEnabled(false);  // unchanged: nothing starts or stops
        QVERIFY(!m.state->companionServer()->isRunning());
        QCOMPARE(m.state->settings()->companionServerEnabled(), false);
    }

    void interfaceChooser_data()
    {
        using Row = SettingsViewModel::InterfaceAddress;
        QTest::addColumn<QList<Row>>("rows");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("chosen");
        const Row wifi{QStringLiteral("wlan0"), true, false, true, QStringLiteral("192.168.1.20")};
        const Row eth{QStringLiteral("eth0"), true, false, true, QStringLiteral("10.0.0.5")};
        const Row docker{QStringLiteral("docker0"), true, false, true, QStringLiteral("172.17.0.1")};
        const Row lo{QStringLiteral("lo"), true, true, true, QStringLiteral("127.0.0.1")};
        const Row down{QStringLiteral("eth1"), false, false, true, QStringLiteral("10.9.9.9")};
        const Row v6{QStringLiteral("eth2"), true, false, false, QStringLiteral("fe80::1")};
        QTest::newRow("default route wins") << QList<Row>{eth, wifi} << "wlan0" << "192.168.1.20";
        QTest::newRow("first eligible") << QList<Row>{lo, docker, down, v6, eth, wifi} << "" << "10.0.0.5";
        QTest::newRow("none") << QList<Row>{lo, docker, down, v6} << "" << "";
        QTest::newRow("excluded but the route") << QList<Row>{docker} << "docker0" << "172.17.0.1";
    }
    void interfaceChooser()
    {
        QFETCH(QList<SettingsViewModel::InterfaceAddress>, rows);
        QFETCH(QString, route);
        QFETCH(QString, chosen);
        QCOMPARE(SettingsViewModel::chooseIPv4(rows, route).value_or(QString()), chosen);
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
        QTest::newRow("relay") << "Studio" << QVariant(QStringLiteral("r1")) << "tavrin://pair?h=192.168.1.20&p=47365&c=012345&n=Studio&r=r1";
        QTest::newRow("empty relay kept") << "Studio" << QVariant(QString()) << "tavrin://pair?h=192.168.1.20&p=47365&c=012345&n=Studio&r=";
        QTest::newRow("hostile name") << "A&p=1+b c" << QVariant() << "tavrin://pair?h=192.168.1.20&p=47365&c=012345&n=A%26p%3D1%2Bb%20c";
        QTest::newRow("non-ASCII") << "Jörg’s PC" << QVariant() << "tavrin://pair?h=192.168.1.20&p=47365&c=012345&n=J%C3%B6rg%E2%80%99s%20PC";
    }
    void pairingLinks()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, relay);
        QFETCH(QString, link);
        const std::optional<QString> r = relay.isValid() ? std::optional(relay.toString()) : std::nullopt;
        QCOMPARE(SettingsViewModel::pairingLink(QStringLiteral("192.168.1.20"), 47365, QStringLiteral("012345"), name, r), link);
    }

    void aboutTexts()
    {
        QCOMPARE(AboutTexts::versionLine(QStringLiteral("2.3.0"), QStringLiteral("410")), QStringLiteral("Version 2.3.0 (410)"));
        QCOMPARE(AboutTexts::versionLine(QStringLiteral("2.3.0"), std::nullopt), QStringLiteral("Version 2.3.0"));
        QCOMPARE(AboutTexts::versionLine(std::nullopt, std::nullopt), QStringLiteral("Version ?"));
        QCOMPARE(AboutTexts::noticeText(QStringLiteral("/nonexistent/Acknowledgements.txt")),
                 QStringLiteral("The list of open source components is missing from this build. See tavrin.com/help."));
        QVERIFY(AboutTexts::noticeText().contains(QStringLiteral("libarchive")));
        QVERIFY(AboutTexts::legalNoticesDocument().contains(QStringLiteral("\n\nOpen-source components")));
    }
};

QTEST_GUILESS_MAIN(TestSettingsViewModel)
#include "tst_settingsviewmodel.moc"
