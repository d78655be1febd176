/*
 * Pins the wording of the pairing texts and the state rules behind them. Network flags become a
 * PairingNetwork; discovery combines it with the permission, the number found and the search time
 * into a PairingDiscoveryState, and link, isProblem and the problem text are all derived from that
 * one state. Further slots compare fixed texts, the remote access texts for each state, and the
 * progress, opacity and offset of a moving dot. Each row stands alone, so the slots need no setup
 * and no order.
 */
#include "PairingCopy.h"
#include "PairingDot.h"
#include "PairingStates.h"
#include "RemoteAccessCopy.h"

#include <QTest>

Q_DECLARE_METATYPE(PairingNetwork)
Q_DECLARE_METATYPE(PairingDiscoveryState)
Q_DECLARE_METATYPE(PairingLinkState)
Q_DECLARE_METATYPE(std::optional<RemoteAccessState>)

namespace {
// These three are spelled as code points because they are easily mistaken in source text for a
// plain hyphen, a straight apostrophe and three dots, and the comparisons below tell them apart.
const QChar nbHyphen(0x2011);
const QChar apostrophe(0x2019);
const QChar ellipsis(0x2026);
} // namespace

class TestPairingCopy : public QObject
{
    Q_OBJECT

private slots:
    void network_data()
    {
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("satisfied");
        QTest::addColumn<bool>("wifi");
        QTest::addColumn<bool>("cellular");
        QTest::addColumn<PairingNetwork>("network");
        // An unknown path outranks the other flags: a satisfied Wi-Fi path is passed in and the
        // result is still unknown.
        QTest::newRow("unknown path") << false << true << true << false << PairingNetwork::unknown;
        // Wi-Fi is decided before usability, so an unsatisfied path gives wifi here; the same path
        // without Wi-Fi is the offline row.
        QTest::newRow("wifi, even unusable") << true << false << true << false << PairingNetwork::wifi;
        QTest::newRow("cellular") << true << true << false << true << PairingNetwork::cellular;
        // A usable path that is neither Wi-Fi nor cellular shares the value unknown with a path
        // that is not known yet.
        QTest::newRow("wired") << true << true << false << false << PairingNetwork::unknown;
        // The cellular flag is set, yet the unsatisfied path wins, so usability is decided before
        // cellular.
        QTest::newRow("offline") << true << false << false << true << PairingNetwork::offline;
    }
    void network()
    {
        QFETCH(bool, known);
        QFETCH(bool, satisfied);
        QFETCH(bool, wifi);
        QFETCH(bool, cellular);
        QFETCH(PairingNetwork, network);
        QCOMPARE(PairingStates::network(known, satisfied, wifi, cellular), network);
    }

    void discovery_data()
    {
        using N = PairingNetwork;
        using D = PairingDiscoveryState;
        using L = PairingLinkState;
        QTest::addColumn<PairingNetwork>("network");
        QTest::addColumn<bool>("denied");
        QTest::addColumn<qint64>("found");
        QTest::addColumn<bool>("searchedLong");
        QTest::addColumn<PairingDiscoveryState>("state");
        QTest::addColumn<PairingLinkState>("link");
        QTest::addColumn<bool>("problem");
        // A count of one beats every obstacle in the other columns: no network, a denied
        // permission and a long search.
        QTest::newRow("found offline and denied")
            << N::offline << true << qint64(1) << true << D::found << L::ready << false;
        QTest::newRow("found on cellular")
            << N::cellular << false << qint64(2) << false << D::found << L::ready << false;
        // A count below zero is treated like zero and does not reach found.
        QTest::newRow("negative count") << N::wifi << false << qint64(-1) << false << D::searching << L::searching
                                        << false;
        // Both denied and searchedLong hold. The denial has to win, because it blocks the link and
        // is a problem to show, while notFound leaves the link searching.
        QTest::newRow("denied before long")
            << N::unknown << true << qint64(0) << true << D::localNetworkDenied << L::blocked << true;
        QTest::newRow("long") << N::unknown << false << qint64(0) << true << D::notFound << L::searching << false;
        QTest::newRow("searching") << N::wifi << false << qint64(0) << false << D::searching << L::searching << false;
        // The denial and the long search are both set and neither shows: with nothing found, the
        // cellular network decides first.
        QTest::newRow("cellular, denied ignored")
            << N::cellular << true << qint64(0) << true << D::cellular << L::blocked << true;
        QTest::newRow("offline") << N::offline << false << qint64(0) << false << D::offline << L::blocked << true;
    }
    void discovery()
    {
        QFETCH(PairingNetwork, network);
        QFETCH(bool, denied);
        QFETCH(qint64, found);
        QFETCH(bool, searchedLong);
        QFETCH(PairingDiscoveryState, state);
        QFETCH(PairingLinkState, link);
        QFETCH(bool, problem);
        // The state computed here feeds the checks after it, so one row follows the whole chain
        // from inputs to state, link and message. The last check ties PairingCopy to
        // PairingStates: a state has a problem text exactly when isProblem holds for it.
        const auto s = PairingStates::discovery(network, denied, found, searchedLong);
        QCOMPARE(s, state);
        QCOMPARE(PairingStates::link(s), link);
        QCOMPARE(PairingStates::isProblem(s), problem);
        QCOMPARE(PairingCopy::problem(s).has_value(), problem);
    }

    // Byte for byte: the typography differs between texts on purpose.
    void pairingTexts()
    {
        // Wi-Fi carries the non-breaking hyphen in the steps, while the help, problem and topic
        // texts further down use a plain one.
        QCOMPARE(PairingCopy::steps(),
                 QStringList({"Open Tavrin on your computer", QString("Join the same Wi") + nbHyphen + "Fi network",
                              "Scan the code on your computer"}));
        QCOMPARE(PairingCopy::searchingTitle(), QString("Looking for your computer") + ellipsis);
        QCOMPARE(PairingCopy::stillLookingTitle(), QString("Still looking") + ellipsis);
        QCOMPARE(PairingCopy::connectManually(), QString("Connect Manually") + ellipsis);
        QCOMPARE(PairingCopy::demoNotice(),
                 QString("You're exploring sample tracks. Changes stay on this device and disappear "
                         "when you exit. Pair your computer to tag your own rekordbox library."));
        // An empty device name is inserted as it is, which leaves two spaces in a row. The remote
        // access table below expects the same effect.
        QCOMPARE(PairingCopy::pairPrompt(""), QString("Pair your  with Tavrin on your computer."));
        QCOMPARE(PairingCopy::privacyURL(), QUrl("https://tavrin.com/privacy"));
        QCOMPARE(PairingCopy::supportURL(), QUrl("https://tavrin.com/support"));

        const auto help = PairingCopy::helpItems("iPad");
        // QCOMPARE leaves the slot when it fails, so the indexed reads that follow run with four
        // items present.
        QCOMPARE(help.size(), 4);
        QCOMPARE(help[0].text, QString("On your computer, open Tavrin and choose Settings ") + QChar(0x2192)
                                   + " iPhone & iPad. Turn on Enable Companion Server.");
        QCOMPARE(help[1], (PairingCopy::HelpItem{"wifi", "Put your iPad on the same Wi-Fi as your computer.", false}));
        QCOMPARE(help[2],
                 (PairingCopy::HelpItem{"network", "Allow Local Network for Tavrin in the iPad Settings.", true}));
        QCOMPARE(PairingCopy::helpItems("")[1].text, QString("Put your  on the same Wi-Fi as your computer."));

        // Dereferencing needs a filled optional; cellular has one because the discovery table
        // requires a text for each problem state.
        QCOMPARE(*PairingCopy::problem(PairingDiscoveryState::cellular),
                 (PairingCopy::Problem{"antenna.radiowaves.left.and.right",
                                       QString("You") + apostrophe + "re on mobile data",
                                       "Connect to the same Wi-Fi as your computer.", true}));
        QCOMPARE(PairingCopy::problem(PairingDiscoveryState::offline)->title,
                 QString("You") + apostrophe + "re offline");

        const auto topics = PairingCopy::topics("iPhone");
        QCOMPARE(topics.size(), 4);
        QCOMPARE(topics[0].text,
                 QString("Tavrin on your computer reads your rekordbox library. Your iPhone streams the tracks "
                         "from it and sends tags, ratings and colors back."));
        QCOMPARE(
            topics[2].text,
            QString("Pairing works on the same Wi-Fi only. After that, your iPhone finds your computer on its own."));
        QCOMPARE(topics[3].title, QString("Away from home"));
    }

    void remoteAccessTexts_data()
    {
        // An empty optional stands for no state at all and has its own row at the end. The details
        // are written for an empty device name, hence the two spaces after "your".
        QTest::addColumn<std::optional<RemoteAccessState>>("state");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("detail");
        const QString wifi = QString("Wi") + nbHyphen + "Fi";
        // QTest checks the type of each streamed value against its column, so the enum value is
        // wrapped in std::optional; a bare one would not match the column.
        QTest::newRow("on")
            << std::optional(RemoteAccessState::on) << "Works Away From Home"
            << "Remote Access is on. When your  leaves your " + wifi
                   + ", Tavrin keeps working over the internet through Tavrin Server. The connection is "
                     "encrypted, and only devices you paired at home get in.";
        // Setup in progress shows the same badge as on; the difference lies in the detail text.
        QTest::newRow("starting")
            << std::optional(RemoteAccessState::starting) << "Works Away From Home"
            << "Remote Access is being set up on your computer. Once it's ready, your  keeps working over "
               "the internet when it leaves your "
                   + wifi + ". The connection is encrypted, and only devices you paired at home get in.";
        QTest::newRow("off")
            << std::optional(RemoteAccessState::off) << "Home " + wifi + " Only"
            << "Remote Access is off on your computer, so your  connects only on your home " + wifi
                   + ". Turn it on to keep working away from home, over an encrypted connection through "
                     "Tavrin Server.";
        // The badge equals that of off, but the detail does not claim that Remote Access is off,
        // since there is no state to say so.
        QTest::newRow("absent") << std::optional<RemoteAccessState>() << "Home " + wifi + " Only"
                                << "Your  connects on your home " + wifi
                                       + ". To keep working away from home, turn on Remote Access on your computer.";
    }
    void remoteAccessTexts()
    {
        QFETCH(std::optional<RemoteAccessState>, state);
        QFETCH(QString, badge);
        QFETCH(QString, detail);
        QCOMPARE(RemoteAccessCopy::badge(state), badge);
        QCOMPARE(RemoteAccessCopy::detail(state, ""), detail);
        // This text and the next take no state, so these checks are the same in every row.
        QVERIFY(RemoteAccessCopy::explanation().contains(QString("Wi") + nbHyphen + "Fi"));
        QVERIFY(RemoteAccessCopy::turnOnExplanation().startsWith("Turn it on and paired iPhones"));
    }

    void dot_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<bool>("reduce");
        QTest::addColumn<double>("p");
        QTest::addColumn<double>("opacity");
        QTest::newRow("pass start") << 0.0 << false << 1.0 << 0.0;
        // 0.4 is a sixth of a pass, so a full pass takes 2.4 and progress runs down from 1: 1 -
        // 0.4 / 2.4 = 0.8333. The dot is fully opaque by then.
        QTest::newRow("a sixth in") << 0.4 << false << 1.0 - 1.0 / 6 << 1.0;
        QTest::newRow("middle") << 1.2 << false << 0.5 << 1.0;
        // 1 - 2.28 / 2.4 = 0.05. The opacity 0.3 is six times that, which fits a linear fade over
        // the last sixth of the pass.
        QTest::newRow("near the end") << 2.28 << false << 0.05 << 0.3;
        // Time has no effect under reduced motion: 12.3 is 5.125 passes and would give 0.875, but
        // the dot rests in the middle at full opacity.
        QTest::newRow("reduced motion") << 12.3 << true << 0.5 << 1.0;
    }
    void dot()
    {
        QFETCH(double, t);
        QFETCH(bool, reduce);
        QFETCH(double, p);
        QFETCH(double, opacity);
        const double got = PairingDot::progress(t, reduce);
        // Values such as 1 - 1 / 6 are rounded in binary, so a small tolerance replaces an exact
        // match; the message prints the computed progress.
        QVERIFY2(std::abs(got - p) < 1e-6, qPrintable(QString::number(got)));
        // Opacity is asked for the computed progress and not for the column value, so the two
        // functions are tested as a chain.
        QVERIFY(std::abs(PairingDot::opacity(got, reduce) - opacity) < 1e-6);
        // At progress 1 the offset is the first argument less 6: 66 gives 60 and 46 gives 40.
        QCOMPARE(PairingDot::offset(66, 1.0), 60.0);
        QCOMPARE(PairingDot::offset(46, 1.0), 40.0);
    }
};

QTEST_APPLESS_MAIN(TestPairingCopy)
#include "tst_pairingcopy.moc"
