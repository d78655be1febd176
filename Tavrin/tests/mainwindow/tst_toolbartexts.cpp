/*
 * Compares the texts and small decisions behind the toolbar and the pairing sheet with fixed
 * expected values. The functions are static and get what they need as arguments, so no application
 * state is set up. Larger cases come in pairs: a _data slot fills a table, and the slot of the
 * same name runs once per row. Time is an argument too, and one constant moment serves the
 * presence and countdown checks, so results do not depend on the clock.
 */
#include "AppCopy.h"
#include "RemoteStatus.h"
#include "RootViewModel.h"
#include "SessionProgress.h"

#include <QTest>
#include <QTimeZone>

using Presence = QHash<QString, CompanionPresence::PresenceEntry>;
// Custom types must be known to Qt's meta-type system before they can be table columns. The alias
// is needed because the macro would take the comma inside QHash<...> as the end of its argument.
Q_DECLARE_METATYPE(Presence)
Q_DECLARE_METATYPE(RemoteIndicator)
Q_DECLARE_METATYPE(RelayStatus)
Q_DECLARE_METATYPE(RemoteAccessState)

namespace {
// Fixed and in UTC, so ages and deadlines counted from it come out the same on every machine.
const QDateTime now = QDateTime(QDate(2026, 5, 1), QTime(10, 0), Qt::UTC);

// Builds an entry last updated the given number of seconds before now: 11 gives 09:59:49. An empty
// device means that the kind is unknown.
CompanionPresence::PresenceEntry entry(bool active, qint64 secondsAgo, std::optional<QString> device)
{
    CompanionPresence::PresenceEntry e;
    e.active = active;
    e.updatedAt = now.addSecs(-secondsAgo);
    e.device = std::move(device);
    return e;
}
} // namespace

class TestToolbarTexts : public QObject
{
    Q_OBJECT

private slots:
    void session_data()
    {
        // A value's type must match its column exactly, hence the LL suffix in the rows: a plain 0
        // would be an int and be rejected.
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("pending");
        QTest::addColumn<QString>("doneText");
        QTest::addColumn<QString>("leftText");
        QTest::addColumn<QString>("accessibility");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("title");
        QTest::newRow("nothing done")
            << 0LL << 1500LL << 0LL << "0 done"
            << "1,500 left"
            << "0 done this session, 1,500 tracks left"
            << "0 tracks done this session, 1,500 left with the current filters. 0 changes wait "
               "in the Change List. Click for details."
            << "0 Tracks Done This Session";
        // One is the singular case in the help text and the title: "1 track", "1 change waits", "1
        // Track Done".
        QTest::newRow("one of each") << 1LL << 1LL << 1LL << "1 done"
                                     << "1 left"
                                     << "1 done this session, 1 tracks left"
                                     << "1 track done this session, 1 left with the current filters. 1 change waits in "
                                        "the Change List. Click for details."
                                     << "1 Track Done This Session";
        // The same number is used twice to show the difference: 1234 done stays as it is, while
        // 1234 left becomes "1,234".
        QTest::newRow("done is never grouped")
            << 1234LL << 1234LL << 2LL << "1234 done"
            << "1,234 left"
            << "1234 done this session, 1,234 tracks left"
            << "1234 tracks done this session, 1,234 left with the current filters. 2 "
               "changes wait in the Change List. Click for details."
            << "1234 Tracks Done This Session";
        QTest::newRow("none left") << 12LL << 0LL << 3LL << "12 done"
                                   << "0 left"
                                   << "12 done this session, 0 tracks left"
                                   << "12 tracks done this session, 0 left with the current filters. 3 changes wait in "
                                      "the Change List. Click for details."
                                   << "12 Tracks Done This Session";
    }
    void session()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, left);
        QFETCH(qint64, pending);
        // A German default would group 1500 as "1.500". The rows still expect "1,500", so the
        // texts must not follow the default locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QTEST(SessionProgress::doneText(done), "doneText");
        QTEST(SessionProgress::leftText(left), "leftText");
        QTEST(SessionProgress::accessibilityLabel(done, left), "accessibility");
        QTEST(SessionProgress::helpText(done, left, pending), "help");
        QTEST(SessionProgress::popoverTitle(done), "title");
        // The default locale holds for the whole process, so it is set to C for the slots that
        // follow.
        QLocale::setDefault(QLocale::c());
    }

    void healthRow()
    {
        QCOMPARE(SessionProgress::healthTitle(87), QStringLiteral("Library Health 87"));
        QCOMPARE(SessionProgress::levelName(HealthLevel::beginner), QStringLiteral("Beginner"));
        QCOMPARE(SessionProgress::levelName(HealthLevel::advanced), QStringLiteral("Advanced"));
        QCOMPARE(SessionProgress::levelName(HealthLevel::pro), QStringLiteral("Pro"));
    }

    void reviewTabTitle()
    {
        // Zero drops the brackets altogether, and larger counts are not grouped: 1204 stays
        // "1204".
        QCOMPARE(RootViewModel::reviewTabTitle(0), QStringLiteral("Review"));
        QCOMPARE(RootViewModel::reviewTabTitle(3), QStringLiteral("Review (3)"));
        QCOMPARE(RootViewModel::reviewTabTitle(1204), QStringLiteral("Review (1204)"));
    }

    // The rows fall into two groups. With a relay id the relay's status decides, and the wire
    // stays off throughout. Without one the status is ignored, and only work in progress or a
    // starting wire shows as connecting.
    void remoteIndicator_data()
    {
        using K = RemoteIndicator::Kind;
        using S = RelayStatus::Kind;
        QTest::addColumn<bool>("relayID");
        QTest::addColumn<RelayStatus>("status");
        QTest::addColumn<bool>("working");
        QTest::addColumn<RemoteAccessState>("wire");
        QTest::addColumn<RemoteIndicator>("expected");
        QTest::newRow("active") << true << RelayStatus{S::active, {}} << false << RemoteAccessState::off
                                << RemoteIndicator{K::on, {}};
        QTest::newRow("checking") << true << RelayStatus{S::checking, {}} << false << RemoteAccessState::off
                                  << RemoteIndicator{K::connecting, {}};
        // An id with an inactive relay counts as on its way, not as off.
        QTest::newRow("inactive with id") << true << RelayStatus{S::inactive, {}} << false << RemoteAccessState::off
                                          << RemoteIndicator{K::connecting, {}};
        // The relay's message is carried over unchanged, as the tooltip needs it. Trimming and
        // punctuation are left to the tooltip.
        QTest::newRow("tunnel down") << true << RelayStatus{S::tunnelDown, QStringLiteral("gone")} << false
                                     << RemoteAccessState::off
                                     << RemoteIndicator{K::unreachable, QStringLiteral("gone")};
        QTest::newRow("failed") << true << RelayStatus{S::failed, QStringLiteral("x")} << false
                                << RemoteAccessState::off << RemoteIndicator{K::unreachable, QStringLiteral("x")};
        // Relay active and wire on would both suggest a connection, yet the missing id alone makes
        // it off.
        QTest::newRow("no id, whatever the status")
            << false << RelayStatus{S::active, {}} << false << RemoteAccessState::on << RemoteIndicator{K::off, {}};
        QTest::newRow("no id, activating")
            << false << RelayStatus{} << true << RemoteAccessState::off << RemoteIndicator{K::connecting, {}};
        QTest::newRow("no id, wire starting")
            << false << RelayStatus{} << false << RemoteAccessState::starting << RemoteIndicator{K::connecting, {}};
    }
    void remoteIndicator()
    {
        QFETCH(bool, relayID);
        QFETCH(RelayStatus, status);
        QFETCH(bool, working);
        QFETCH(RemoteAccessState, wire);
        QFETCH(RemoteIndicator, expected);
        QCOMPARE(RemoteStatusRules::indicator(relayID, status, working, wire), expected);
    }

    void remoteTooltip_data()
    {
        using K = RemoteIndicator::Kind;
        QTest::addColumn<RemoteIndicator>("indicator");
        QTest::addColumn<Presence>("presence");
        QTest::addColumn<QString>("expected");
        QTest::newRow("on, one iPhone")
            << RemoteIndicator{K::on, {}} << Presence{{QStringLiteral("a"), entry(true, 2, QStringLiteral("iPhone"))}}
            << "Remote Access on. Your iPhone and iPad reach this computer through Tavrin Server, also away from your "
               "Wi\u2011Fi. iPhone connected right now. Click for settings.";
        // The ellipsis already ends the first sentence, so no full stop may follow it.
        QTest::newRow("connecting keeps its ellipsis") << RemoteIndicator{K::connecting, {}} << Presence{}
                                                       << "Remote Access connecting\u2026 Tavrin is connecting to "
                                                          "Tavrin Server. On the same Wi\u2011Fi everything "
                                                          "keeps working. Click for settings.";
        // The blanks and the line break around the message are removed before the full stop is
        // added: "  Tunnel closed \\n" becomes "Tunnel closed."
        QTest::newRow("unreachable gets full stops")
            << RemoteIndicator{K::unreachable, QStringLiteral("  Tunnel closed \n")} << Presence{}
            << "Tavrin Server not reachable. Tunnel closed. On the same Wi\u2011Fi your devices still work. Click for "
               "settings.";
        // A message that already ends in a sentence mark gets no second one.
        QTest::newRow("message ending in !")
            << RemoteIndicator{K::unreachable, QStringLiteral("Down!")} << Presence{}
            << "Tavrin Server not reachable. Down! On the same Wi\u2011Fi your devices still work. Click for settings.";
        // Entry d is 12 s old and too stale, e is not active, and b adds no second iPhone. That
        // leaves a and c, named in sorted order: "iPad and iPhone".
        QTest::newRow("sorted, unique, stale and inactive left out")
            << RemoteIndicator{K::off, {}}
            << Presence{{QStringLiteral("a"), entry(true, 1, QStringLiteral("iPhone"))},
                        {QStringLiteral("b"), entry(true, 11, QStringLiteral("iPhone"))},
                        {QStringLiteral("c"), entry(true, 3, QStringLiteral("iPad"))},
                        {QStringLiteral("d"), entry(true, 12, QStringLiteral("Vision"))},
                        {QStringLiteral("e"), entry(false, 1, QStringLiteral("Watch"))}}
            << "Remote Access off. Your iPhone and iPad connect on the same Wi\u2011Fi only. iPad and iPhone connected "
               "right now. Click for settings.";
        // The entry without a kind is named as an iPhone. "Mac" comes first because sorting is by
        // character code, where capitals precede small letters. Three names take a comma and then
        // "and".
        QTest::newRow("three kinds, no kind is iPhone")
            << RemoteIndicator{K::off, {}}
            << Presence{{QStringLiteral("a"), entry(true, 1, std::nullopt)},
                        {QStringLiteral("b"), entry(true, 1, QStringLiteral("Mac"))},
                        {QStringLiteral("c"), entry(true, 1, QStringLiteral("iPad"))}}
            << "Remote Access off. Your iPhone and iPad connect on the same Wi\u2011Fi only. Mac, iPad and iPhone "
               "connected right now. Click for settings.";
    }
    void remoteTooltip()
    {
        QFETCH(RemoteIndicator, indicator);
        QFETCH(Presence, presence);
        QFETCH(QString, expected);
        // Passing now in keeps the age of each entry fixed, however long the test takes.
        QCOMPARE(RemoteStatusRules::tooltip(indicator, presence, now), expected);
    }

    void remoteDots()
    {
        using K = RemoteIndicator::Kind;
        QCOMPARE(RemoteStatusRules::dotTone({K::connecting, {}}), StatusTone::green);
        // Connecting is told apart from on by the pulse, so the dot must pulse in the first state
        // and rest in the second.
        QVERIFY(RemoteStatusRules::dotPulses({K::connecting, {}}));
        QVERIFY(!RemoteStatusRules::dotPulses({K::on, {}}));
        QCOMPARE(RemoteStatusRules::dotTone({K::off, {}}), StatusTone::secondary);
        QCOMPARE(RemoteStatusRules::dotTone({K::unreachable, {}}), StatusTone::red);
        // Blank input must give an empty string, not a lone full stop.
        QCOMPARE(RemoteStatusRules::sentence(QStringLiteral("   ")), QString());
        // Either condition alone is enough to show the item. It is hidden only when both are
        // false.
        QVERIFY(!RemoteStatusRules::showsItem(false, false));
        QVERIFY(RemoteStatusRules::showsItem(true, false));
        QVERIFY(RemoteStatusRules::showsItem(false, true));
    }

    // Remaining time is rounded up, so 0 appears only when the time is really over: 119.2 gives
    // 120 and 0.1 gives 1. Times already past are held at 0.
    void pairing_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fresh") << 120.0 << "120 s left";
        QTest::newRow("rounds up") << 119.2 << "120 s left";
        QTest::newRow("last fraction") << 0.1 << "1 s left";
        QTest::newRow("zero") << 0.0 << "0 s left";
        QTest::newRow("never negative") << -3.0 << "0 s left";
    }
    void pairing()
    {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        QCOMPARE(MainWindowCopy::countdownText(seconds), expected);
        // The second form takes a deadline and the current time and must agree with the first. For
        // 0.1 the deadline lies 100 ms ahead and gives "1 s left"; for -3 it lies 3 s back and
        // gives "0 s left".
        QCOMPARE(MainWindowCopy::countdownText(now.addMSecs(qint64(seconds * 1000)), now), expected);
    }

    void pairingTexts()
    {
        // The PIN is handled as text, so its leading zero survives. Spaces go between the digits
        // only, none at either end, and an empty PIN stays empty.
        QCOMPARE(MainWindowCopy::spacedPIN(QStringLiteral("042917")), QStringLiteral("0 4 2 9 1 7"));
        QCOMPARE(MainWindowCopy::spacedPIN(QString()), QString());
        // The device name goes in as it is, with its own apostrophe, between curly quotes. These
        // are written as escapes so the expected text does not depend on the source file's
        // encoding.
        QCOMPARE(MainWindowCopy::pairingRequestTitle(QStringLiteral("Ann's iPhone")),
                 QStringLiteral("\u201CAnn's iPhone\u201D wants to pair"));
        QCOMPARE(MainWindowCopy::pairingSuccessText(QStringLiteral("iPad")),
                 QStringLiteral("\u201CiPad\u201D is now connected."));
    }
};

// Only values and strings are compared, so no graphical application is needed.
QTEST_GUILESS_MAIN(TestToolbarTexts)
#include "tst_toolbartexts.moc"
