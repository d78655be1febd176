/*
 * Checks when a companion device locks the deck and when the computer keeps or regains it. A Rig
 * wires a PresenceLock to a fake clock and a fake companion; a test sets the lease, the presence
 * and the last use of the computer, then calls refreshPresence(), which makes the decision.
 * Setting the fakes or moving the clock changes nothing by itself, so each change needs a refresh
 * before its asserts. The hooks record when playback is stopped and which track is handed back.
 */
#include "CompanionPresence.h"
#include "PresenceLock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using Lease = CompanionPresence::TaggingLease;
using Presence = CompanionPresence::PresenceEntry;

namespace {

// The companion server's lease and presence as a test sets them.
class FakeCompanion final : public CompanionPresence
{
public:
    TaggingLease lease() const override { return m_lease; }
    QHash<QString, PresenceEntry> presenceByDevice() const override { return m_presence; }
    std::optional<QString> lastLeaseHolderToken() const override { return m_lastHolder; }

    void setLease(const TaggingLease &lease) { m_lease = lease; }
    void setPresenceByDevice(const QHash<QString, PresenceEntry> &presence) { m_presence = presence; }
    void setLastLeaseHolderToken(const std::optional<QString> &token) { m_lastHolder = token; }

private:
    TaggingLease m_lease;
    QHash<QString, PresenceEntry> m_presence;
    std::optional<QString> m_lastHolder;
};

// The last use of the computer is set in wall time and the lease in monotonic time. advance()
// moves both by the same amount, so idle time and lease expiry stay in step; moving one alone
// would test a state with two different ages.
class FakeClock final : public DeckClock
{
public:
    QDateTime wall = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    BootClock::time_point mono{};
    QDateTime now() const override { return wall; }
    BootClock::time_point monotonicNow() const override { return mono; }
    void advance(double seconds)
    {
        wall = wall.addMSecs(qint64(seconds * 1000));
        mono += std::chrono::milliseconds(qint64(seconds * 1000));
    }
};

// The clock is shared with the lock, so a test that advances it moves the lock's time too. The
// hooks capture this, so a Rig must not be copied or moved.
struct Rig {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeCompanion companion;
    PresenceLock lock{clock};
    int stops = 0;
    QStringList restored;

    Rig()
    {
        lock.setHooks(
            {[this] { return &companion; }, [this] { ++stops; }, [this](const QString &id) { restored << id; }});
    }

    // A device holding the lease for `seconds` more, reporting a track.
    void device(bool active, std::optional<QString> trackID = QStringLiteral("t9"),
                std::optional<QString> kind = QStringLiteral("iPad"), double seconds = 300)
    {
        // The lease runs from the current monotonic time, so 30 seconds are used up after
        // advance(30). The holder's kind is iPod while the presence entry says iPad by default,
        // which shows which of the two was used. The token "tok" has to match the key of the
        // presence entry below.
        const Lease lease(Lease::Holder{QStringLiteral("tok"), QStringLiteral("iPod"), QStringLiteral("Phone")}, 0,
                          clock->mono, Lease::defaultTTL, std::chrono::milliseconds(qint64(seconds * 1000)));
        companion.setLease(lease);
        Presence entry;
        entry.active = active;
        entry.trackID = trackID;
        entry.device = kind;
        companion.setPresenceByDevice({{QStringLiteral("tok"), entry}});
    }

    void usedSecondsAgo(double seconds) { lock.setLastMacActivity(clock->wall.addMSecs(-qint64(seconds * 1000))); }
};

} // namespace

class TestPresenceLock : public QObject
{
    Q_OBJECT

private slots:
    void noActiveDeviceNeverLocks()
    {
        Rig r;
        r.lock.refreshPresence();
        QVERIFY(!r.lock.deckLockedByiPhone());
        // The lease is held but the presence is inactive. Even 10000 s of idle time must not lock
        // the deck then.
        r.device(false);
        r.usedSecondsAgo(10000);
        r.lock.refreshPresence();
        QVERIFY(!r.lock.deckLockedByiPhone());
        QVERIFY(!r.lock.macClaimed());
    }

    void locksWhenTheComputerIsIdle()
    {
        Rig r;
        // 25 s without use is idle enough to lock; the 5 s used in the claim test still count as
        // recent.
        r.usedSecondsAgo(25);
        r.device(true);
        r.lock.refreshPresence();
        QVERIFY(r.lock.deckLockedByiPhone());
        QCOMPARE(r.stops, 1);
        QCOMPARE(r.lock.iPhoneTrackID(), std::optional<QString>("t9"));
        QCOMPARE(r.lock.iPhoneDisplayTrackID(), std::optional<QString>("t9"));
        QCOMPARE(r.lock.companionDeviceKind(), QStringLiteral("iPad"));
    }

    void recentUseTurnsIntoAClaimThatLapses_data()
    {
        QTest::addColumn<double>("idle");
        QTest::addColumn<bool>("locked");
        // Idle time is counted from the last use, not from the moment the claim was made.
        QTest::newRow("600 s still holds") << 600.0 << false;
        QTest::newRow("601 s lapses") << 601.0 << true;
    }

    void recentUseTurnsIntoAClaimThatLapses()
    {
        QFETCH(double, idle);
        QFETCH(bool, locked);
        Rig r;
        r.usedSecondsAgo(5);
        // A lease of 10000 s outlasts the 601 s row, so the lease cannot end before the claim
        // does.
        r.device(true, QStringLiteral("t9"), QStringLiteral("iPad"), 10000);
        r.lock.refreshPresence();
        QVERIFY(!r.lock.deckLockedByiPhone());
        QVERIFY(r.lock.macClaimed());
        // The last use was already 5 s ago: advancing by 595 makes 600, where the claim holds, and
        // 596 makes 601, where it lapses and the device locks the deck.
        r.clock->advance(idle - 5);
        r.lock.refreshPresence();
        QCOMPARE(r.lock.deckLockedByiPhone(), locked);
        QCOMPARE(r.lock.macClaimed(), !locked);
    }

    void typingDoesNotUnlockButContinueHereDoes()
    {
        Rig r;
        r.device(true);
        r.lock.refreshPresence();
        QVERIFY(r.lock.deckLockedByiPhone());
        // Has to run before the key is sent, as the monitor is what records activity. sendEvent()
        // delivers at once, so the new time can be checked on the next line.
        r.lock.startPresenceMonitor();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        QCoreApplication::sendEvent(&r.lock, &key);
        QCOMPARE(r.lock.lastMacActivity(), r.clock->wall);
        // Use just before a device appears prevents the lock, but use after the lock does not lift
        // it. That takes an explicit claim.
        r.lock.refreshPresence();
        QVERIFY(r.lock.deckLockedByiPhone());

        r.lock.claimDeckOnMac();
        QVERIFY(!r.lock.deckLockedByiPhone());
        QVERIFY(r.lock.macClaimed());
        // 599 s is still within the 600 s a claim lasts.
        r.clock->advance(599);
        r.lock.refreshPresence();
        QVERIFY(!r.lock.deckLockedByiPhone());
        // Claiming the deck hands back no track; that happens when the device goes away.
        QVERIFY(r.restored.isEmpty());
    }

    void deviceGoingAwayPutsItsTrackOnTop_data()
    {
        QTest::addColumn<bool>("expire");
        QTest::newRow("lease expires") << true;
        QTest::newRow("presence inactive") << false;
    }

    void deviceGoingAwayPutsItsTrackOnTop()
    {
        QFETCH(bool, expire);
        Rig r;
        r.device(true, QStringLiteral("t9"), QStringLiteral("iPad"), 30);
        r.lock.refreshPresence();
        QVERIFY(r.lock.deckLockedByiPhone());
        if (expire)
            r.clock->advance(30); // the expiry instant itself is no longer ahead
        else
            r.device(false);
        r.lock.refreshPresence();
        QVERIFY(!r.lock.deckLockedByiPhone());
        QCOMPARE(r.restored, QStringList{"t9"});
    }

    void mirroredTrackAndKind()
    {
        Rig r;
        // Recent use keeps the deck unlocked, so the mirrored values are checked without a lock.
        r.usedSecondsAgo(1);
        r.device(true, QStringLiteral("t1"), std::nullopt);
        r.lock.refreshPresence();
        QCOMPARE(r.lock.companionDeviceKind(), QStringLiteral("iPod")); // the holder's kind
        r.device(true, std::nullopt, QStringLiteral("iPad"));
        r.lock.refreshPresence();
        // An entry without a track keeps the last known id, t1, but clears the one for display.
        QCOMPARE(r.lock.iPhoneTrackID(), std::optional<QString>("t1"));
        QCOMPARE(r.lock.iPhoneDisplayTrackID(), std::nullopt);
        // Without a current holder the last holder's entry still shows.
        r.companion.setLease({});
        r.companion.setLastLeaseHolderToken(QStringLiteral("tok"));
        r.device(false, QStringLiteral("t2"), QStringLiteral("iPad"));
        // device() has just set a lease again, so it is cleared a second time. The entry can then
        // be found only through the last holder's token.
        r.companion.setLease({});
        r.lock.refreshPresence();
        QCOMPARE(r.lock.iPhoneTrackID(), std::optional<QString>("t2"));
        // With no entry at all even the remembered track id is dropped.
        r.companion.setPresenceByDevice({});
        r.lock.refreshPresence();
        QCOMPARE(r.lock.iPhoneTrackID(), std::nullopt);
        QCOMPARE(r.lock.iPhoneDisplayTrackID(), std::nullopt);
    }

    void unknownKindFallsBackToIPhone()
    {
        Rig r;
        r.device(true, QStringLiteral("t1"), QStringLiteral("iPad"));
        r.lock.refreshPresence();
        QCOMPARE(r.lock.companionDeviceKind(), QStringLiteral("iPad"));
        r.device(true, QStringLiteral("t1"), std::nullopt);
        const Lease old = r.companion.lease();
        // Neither the entry nor the holder names a kind now. The result must be the default, not
        // the iPad left from the refresh before.
        r.companion.setLease(Lease(Lease::Holder{old.holder()->token, std::nullopt, old.holder()->deviceName}, 0,
                                   r.clock->mono, Lease::defaultTTL, std::chrono::seconds(300)));
        r.lock.refreshPresence();
        QCOMPARE(r.lock.companionDeviceKind(), QStringLiteral("iPhone"));
    }

    void deviceClaimLocksAtOnce()
    {
        Rig r;
        r.usedSecondsAgo(1);
        r.device(true);
        r.lock.refreshPresence();
        QVERIFY(r.lock.macClaimed());
        // What the companion server does for a claim of the device.
        r.lock.setMacClaimed(false);
        // Both steps are needed: with the last use only 1 s ago, the next refresh would turn it
        // into a claim again.
        r.lock.setLastMacActivity(PresenceLock::distantPast());
        r.lock.refreshPresence();
        QVERIFY(r.lock.deckLockedByiPhone());
        QCOMPARE(r.stops, 1);
    }

    void monitorStartsOnce()
    {
        Rig r;
        r.lock.startPresenceMonitor();
        // The second call must not add another child object to the lock.
        r.lock.startPresenceMonitor();
        QVERIFY(r.lock.isMonitoring());
        QCOMPARE(r.lock.findChildren<QObject *>().size(), 1);
    }
};

QTEST_MAIN(TestPresenceLock)
#include "tst_presencelock.moc"
