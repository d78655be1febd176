// Pairing end to end, the wrong-PIN lockout, the device limit, the intent rate
// limit, and the tagging lease kept across restarts.
#include "DefaultsDate.h"
#include "ServerRig.h"

#include <QRegularExpression>
#include <QSignalSpy>

using namespace serverrig;
using namespace std::chrono_literals;

namespace {

// The body is the smallest one the tests pair with: an object with just the PIN.
HTTPRequest pairRequest(const QString &pin)
{
    return request(QStringLiteral("POST"), QStringLiteral("/api/pair"),
                   QJsonDocument(QJsonObject{{"pin", pin}}).toJson(QJsonDocument::Compact));
}

HTTPRequest intentRequest(const QString &name)
{
    return request(QStringLiteral("POST"), QStringLiteral("/api/pair/intent"),
                   QJsonDocument(QJsonObject{{"deviceName", name}}).toJson(QJsonDocument::Compact));
}

// A PIN that is none of the server's current ones.
QString wrongPIN(const CompanionServer &server, const AppSettings &settings)
{
    // At most two PINs are ruled out, so the loop ends by its third round: "000000", "000001" or
    // "000002". It reads the current PINs on each call, so call it again after a PIN changes.
    for (int i = 0;; ++i) {
        const QString pin = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        if (pin != settings.companionPIN() && (!server.pairingRequest() || server.pairingRequest()->pin != pin))
            return pin;
    }
}

// A fixed token lets the lease tests name a holder, and list it as paired, without going through
// pairing.
const QString kToken = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");

} // namespace

// Each test makes its own Rig, which holds the settings, the defaults and the clocks apart from
// the server. That lets a test prepare stored state before make(), replace the server while the
// state stays, and move time by hand instead of waiting.
class TestCompanionPairing : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, so the variable is set before any server
    // exists.
    void initTestCase() { qputenv("TAVRIN_TEST", "1"); }

    void standingPINGivesATokenThatSigns()
    {
        // Drops entries from earlier tests, so the scan at the end sees what this test logged.
        Log::clearRecent();
        Rig rig;
        auto &server = rig.make();
        const QString pin = rig.settings->companionPIN();
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{6}$")).match(pin).hasMatch());
        const HTTPResponse paired = rig.route(pairRequest(pin));
        QCOMPARE(paired.status, 200);
        const QString token = bodyObject(paired).value("token").toString();
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(token)
                    .hasMatch());
        QCOMPARE(bodyObject(paired).value("relayID").toString(), QString());
        QCOMPARE(rig.settings->companionTokens(), QStringList{token});
        QCOMPARE(rig.relayReasons, QStringList{QStringLiteral("paired")});

        // The signature covers the method and path and takes its time from the server's own clock,
        // because the rig's time need not match the real one.
        HTTPRequest relay = request(QStringLiteral("GET"), QStringLiteral("/api/relay"));
        relay.headers.insert(QStringLiteral("x-tavrin-auth"),
                             RequestSigning::header(token, relay.method, relay.path, {}, {}, server.wallNow()));
        QCOMPARE(rig.route(relay).status, 200);

        // Neither the PIN nor the token reaches the log.
        QVERIFY(rig.route(intentRequest(QStringLiteral("Phone"))).status == 200);
        // Read while the request is pending, since pairingRequest() is empty once it is used or
        // rejected. By the time the log is scanned, a success, an intent and a failure have all
        // had their chance to write to it.
        const QString requestPIN = server.pairingRequest()->pin;
        QVERIFY(rig.route(pairRequest(wrongPIN(server, *rig.settings))).status == 403);
        for (const Log::Entry &e : Log::recentEntries()) {
            QVERIFY2(!e.message.contains(token), qPrintable(e.message));
            QVERIFY2(!e.message.contains(pin), qPrintable(e.message));
            QVERIFY2(!e.message.contains(requestPIN), qPrintable(e.message));
        }
    }

    void requestPINAndTheSheet()
    {
        Rig rig;
        auto &server = rig.make();
        // The spy is set up before the first request, so the count of 1 below also shows that the
        // refused intent did not open the sheet.
        QSignalSpy sheet(&server, &CompanionServer::isShowingPairingSheetChanged);
        QCOMPARE(rig.route(request(QStringLiteral("POST"), QStringLiteral("/api/pair/intent"), "{}")).status, 400);
        // The name carries a direction override, a bell character and outer white space. All of
        // them must be gone before the name is shown.
        const HTTPResponse intent = rig.route(intentRequest(QStringLiteral("  \u202eJo's\u0007 iPad \n")));
        QCOMPARE(bodyObject(intent), (QJsonObject{{"ok", true}, {"expiresIn", 120}}));
        QCOMPARE(server.pairingRequest()->deviceName, QStringLiteral("Jo's iPad"));
        QCOMPARE(server.pairingRequestMap().value("deviceName").toString(), QStringLiteral("Jo's iPad"));
        QVERIFY(server.isShowingPairingSheet());
        QCOMPARE(sheet.count(), 1);
        const QString first = server.pairingRequest()->pin;

        // Declined on the Mac: the PIN is a wrong PIN now.
        server.rejectPairingRequest();
        QVERIFY(!server.isShowingPairingSheet());
        // Both PINs are random and may be equal by chance. The declined PIN would then still be
        // right as the standing one, so the check is skipped.
        if (first != rig.settings->companionPIN())
            QCOMPARE(rig.route(pairRequest(first)).status, 403);

        rig.route(intentRequest(QStringLiteral("Jo's iPad")));
        const QString pin = server.pairingRequest()->pin;
        QCOMPARE(rig.route(pairRequest(pin)).status, 200);
        QVERIFY(!server.pairingRequest());
        QCOMPARE(server.pairingSuccess()->deviceName, QStringLiteral("Jo's iPad"));
        // The request is gone, but the sheet stays open to show the success until its timer fires.
        QVERIFY(server.isShowingPairingSheet());
        rig.fireTimers(); // the request's expiry (stale now) and the 1.5 s success notice
        QVERIFY(!server.pairingSuccess());
        QVERIFY(!server.isShowingPairingSheet());

        // An expired request PIN counts as wrong.
        rig.route(intentRequest(QStringLiteral("Other")));
        const QString late = server.pairingRequest()->pin;
        // One second more than the 120 s that the intent's answer promised.
        rig.clocks->advance(121000);
        if (late != rig.settings->companionPIN()) {
            QCOMPARE(rig.route(pairRequest(late)).status, 403);
            QCOMPARE(server.failedPairAttempts(), 1); // the pairing in between reset the count
        }
        server.dismissPairingSheet();
        QVERIFY(!server.pairingRequest());
    }

    void qrPINWorksOnce()
    {
        Rig rig;
        auto &server = rig.make();
        const QString pin = server.startQRPairing();
        // Checked before pairing, which adds a reason of its own to the list.
        QCOMPARE(rig.relayReasons, QStringList{QStringLiteral("QR pairing")});
        QCOMPARE(rig.route(pairRequest(pin)).status, 200);
        QVERIFY(server.qrPairingSucceeded());
        QVERIFY(!server.qrPairing());
        // The second use must fail, unless the QR PIN happens to equal the standing PIN, which
        // stays valid.
        if (pin != rig.settings->companionPIN())
            QCOMPARE(rig.route(pairRequest(pin)).status, 403);
    }

    void lockouts_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("seconds");
        // Four wrong PINs are free. From the fifth the wait is 30 s and doubles: the 11th gives 30
        // * 64 = 1920. The 12th would give 3840 and is capped at 3600.
        const int table[] = {0, 0, 0, 0, 30, 60, 120, 240, 480, 960, 1920, 3600, 3600};
        for (int n = 1; n <= 13; ++n)
            QTest::newRow(qPrintable(QString::number(n))) << n << table[n - 1];
    }

    void lockouts()
    {
        QFETCH(int, n);
        QFETCH(int, seconds);
        Rig rig;
        auto &server = rig.make();
        for (int i = 1; i <= n; ++i) {
            // Steps 1 ms past the lockout. An attempt made during it gets another answer, so the
            // "Wrong PIN" comparison below would fail.
            if (server.pairLockoutUntil())
                rig.clocks->advance(server.wallNow().msecsTo(*server.pairLockoutUntil()) + 1);
            QCOMPARE(bodyObject(rig.route(pairRequest(wrongPIN(server, *rig.settings)))).value("error").toString(),
                     QStringLiteral("Wrong PIN"));
        }
        QCOMPARE(server.failedPairAttempts(), n);
        if (seconds == 0) {
            QVERIFY(!server.pairLockoutUntil());
            return;
        }
        // The rig's clock stands still during the request, so the wait is compared to the second.
        QCOMPARE(server.wallNow().secsTo(*server.pairLockoutUntil()), seconds);

        // The count and the lockout survive a new server object; 10 s in, even the right PIN waits.
        rig.server.reset();
        // The old server is destroyed first, so the new one can know the count only from what was
        // stored.
        auto &again = rig.make();
        QCOMPARE(again.failedPairAttempts(), n);
        // 10 s is less than the shortest lockout of 30 s, so each row that gets here is still
        // locked. For n = 5 the message must say 20 s.
        rig.clocks->advance(10000);
        const HTTPResponse locked = rig.route(pairRequest(rig.settings->companionPIN()));
        QCOMPARE(locked.status, 429);
        QCOMPARE(bodyObject(locked).value("error").toString(),
                 QStringLiteral("Too many failed attempts. Try again in %1 s.").arg(seconds - 10));
        // The lockout also holds for intents, not just for PINs.
        QCOMPARE(rig.route(intentRequest(QStringLiteral("x"))).status, 429);
        // A new PIN ends the lockout at once: the clock is not moved before the pairing below
        // succeeds.
        again.regeneratePIN();
        QCOMPARE(again.failedPairAttempts(), 0);
        QVERIFY(!again.pairLockoutUntil());
        QCOMPARE(rig.route(pairRequest(rig.settings->companionPIN())).status, 200);
    }

    void deviceLimit()
    {
        Rig rig;
        QStringList tokens;
        // Fills the list to the limit with distinct tokens, the number padded to 12 digits.
        for (int i = 0; i < CompanionServer::maxDevices; ++i)
            tokens << QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'));
        rig.settings->setCompanionTokens(tokens);
        auto &server = rig.make();
        // A full list does not stop the intent; the limit applies only when the PIN is entered.
        QCOMPARE(rig.route(intentRequest(QStringLiteral("Phone"))).status, 200);
        const QString pin = server.pairingRequest()->pin;
        const HTTPResponse full = rig.route(pairRequest(pin));
        QCOMPARE(full.status, 403);
        QCOMPARE(bodyObject(full).value("error").toString(),
                 QStringLiteral("Device limit reached. Use “Reset Pairings” in Settings."));
        // The right PIN uses up the request even though the device is refused.
        QVERIFY(!server.pairingRequest());
        QCOMPARE(rig.settings->companionTokens().size(), 16);
        QCOMPARE(rig.route(pairRequest(rig.settings->companionPIN())).status, 403);
        // Two right PINs were refused for the limit, and neither may count towards the lockout.
        QCOMPARE(server.failedPairAttempts(), 0);
        server.resetPairings();
        QVERIFY(rig.settings->companionTokens().isEmpty());
        QCOMPARE(rig.route(pairRequest(rig.settings->companionPIN())).status, 200);
    }

    void intentRateLimit()
    {
        Rig rig;
        rig.make();
        // Six intents are accepted, at 0, 5, 10, 15, 20 and 25 s. A malformed one goes before each
        // and must not use up the allowance, or a 429 would come before the sixth.
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(rig.route(request(QStringLiteral("POST"), QStringLiteral("/api/pair/intent"), "[]")).status, 400);
            QCOMPARE(rig.route(intentRequest(QStringLiteral("Phone"))).status, 200);
            rig.clocks->advance(5000);
        }
        // The seventh comes at 30 s, when all six are still within the minute.
        const HTTPResponse limited = rig.route(intentRequest(QStringLiteral("Phone")));
        QCOMPARE(limited.status, 429);
        QCOMPARE(bodyObject(limited).value("error").toString(),
                 QStringLiteral("Too many pairing requests. Wait a moment."));
        rig.clocks->advance(35000); // the first intent is more than 60 s old now
        QCOMPARE(rig.route(intentRequest(QStringLiteral("Phone"))).status, 200);
    }

    void deviceNames_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("clean");
        // A name with nothing left after trimming falls back to a default.
        QTest::newRow("blank") << " \n\t "
                               << "iPhone";
        QTest::newRow("long") << QString(100, QLatin1Char('a')) << QString(64, QLatin1Char('a'));
        QTest::newRow("bidi override") << "Jo\u202Egnp.exe"
                                       << "Jognp.exe";
        QTest::newRow("controls") << QStringLiteral("A") + QChar(0) + QStringLiteral("B\u001bC\u0085") << "ABC";
        // The emoji with its skin tone is two code points and four UTF-16 units but counts as one
        // character. It is number 64 and stays whole, while the "y" after it is cut.
        QTest::newRow("emoji counted as one")
            << QString(63, QLatin1Char('x')) + "👍🏽" + "y" << QString(63, QLatin1Char('x')) + "👍🏽";
    }

    void deviceNames()
    {
        QFETCH(QString, raw);
        QFETCH(QString, clean);
        QCOMPARE(CompanionServer::sanitizedDeviceName(raw), clean);
    }

    void pinsAreUniformSixDigits()
    {
        Rig rig;
        // The largest multiple of 1000000 that fits in 32 bits is 4294000000, so draws from there
        // up are dropped. Taken modulo 1000000 they would make the low PINs slightly more likely.
        // The second draw is the first value refused; 42 is padded to "000042".
        QList<quint32> draws = {4294967295u, 4294000000u, 42u};
        // Set before make(), because the first PIN is drawn while the server is being made.
        rig.deps.random32 = [&] { return draws.takeFirst(); };
        rig.make();
        QCOMPARE(rig.settings->companionPIN(), QStringLiteral("000042")); // the two draws above the limit are dropped
        // A PIN of another form is left alone.
        Rig other;
        other.settings->setCompanionPIN(QStringLiteral("12"));
        other.make();
        QCOMPARE(other.settings->companionPIN(), QStringLiteral("12"));
    }

    void leaseRestore_data()
    {
        // Negative values put the expiry in the future. A lease is taken up again until less than
        // 60 s past its expiry, and only if its holder is still paired.
        QTest::addColumn<int>("secondsPastExpiry");
        QTest::addColumn<bool>("paired");
        QTest::addColumn<bool>("restored");
        QTest::newRow("59 s past") << 59 << true << true;
        QTest::newRow("60 s past") << 60 << true << false;
        QTest::newRow("expiry ahead") << -10 << true << true;
        QTest::newRow("token no longer paired") << 0 << false << false;
    }

    void leaseRestore()
    {
        QFETCH(int, secondsPastExpiry);
        QFETCH(bool, paired);
        QFETCH(bool, restored);
        Rig rig;
        if (paired)
            rig.settings->setCompanionTokens({kToken});
        // The stored expiry is counted from the rig's wall clock, which is what the server
        // compares it with.
        const QDateTime wall = QDateTime::fromMSecsSinceEpoch(rig.clocks->wallMs, Qt::UTC);
        rig.defaults->setValue(QStringLiteral("tavrin.lease.epoch"), 7);
        rig.defaults->setValue(QStringLiteral("tavrin.lease.holderToken"), kToken);
        rig.defaults->setValue(QStringLiteral("tavrin.lease.holderDevice"), QStringLiteral("iPad"));
        DefaultsDate::write(*rig.defaults, QStringLiteral("tavrin.lease.expiresAt"), wall.addSecs(-secondsPastExpiry));
        auto &server = rig.make();
        // Making the server does not touch the lease; only start() restores it.
        QVERIFY(!server.leaseRestoreDone());
        server.start();
        QVERIFY(server.leaseRestoreDone());
        // The epoch comes back in every row, even when the holder does not, so numbering goes on
        // from the stored value.
        QCOMPARE(server.lease().epoch(), qint64(7));
        const auto view = server.lease().view(kToken, server.bootNow());
        QCOMPARE(view.state, restored ? TaggingLease::State::held : TaggingLease::State::free);
        if (restored) {
            // A restored lease gets a fresh 30 s whatever was left: the row 59 s past its expiry
            // and the one 10 s ahead both expect 30.
            QCOMPARE(view.expiresIn, qint64(30));
            QCOMPARE(view.holder->deviceKind, std::optional<QString>(QStringLiteral("iPad")));
            QCOMPARE(server.lastLeaseHolderToken(), std::optional<QString>(kToken));
        }
        // A second start does not restore again.
        server.mutableLease().clear();
        server.stop();
        server.start();
        QVERIFY(!server.lease().holder());
    }

    void leaseSaves()
    {
        Rig rig;
        rig.settings->setCompanionTokens({kToken});
        auto &server = rig.make();
        server.start();
        const QString savedAt = QStringLiteral("tavrin.lease.savedAt");
        const QString expiresAt = QStringLiteral("tavrin.lease.expiresAt");
        // The first grant moves the epoch to 1. It passes no third value, and no holderName key is
        // written below.
        server.mutableLease().acquire(kToken, QStringLiteral("iPhone"), std::nullopt, server.bootNow());
        server.persistLease(false); // a new epoch writes at once
        const auto first = DefaultsDate::read(*rig.defaults, savedAt);
        QVERIFY(first);
        // The stored expiry is the time of saving plus the 20 s of the grant.
        QCOMPARE(DefaultsDate::read(*rig.defaults, expiresAt), first->addSecs(20));
        QCOMPARE(rig.defaults->integerValue(QStringLiteral("tavrin.lease.epoch")), 1);
        QVERIFY(!rig.defaults->contains(QStringLiteral("tavrin.lease.holderName")));

        rig.clocks->advance(5000);
        server.mutableLease().acquire(kToken, std::nullopt, std::nullopt, server.bootNow());
        server.persistLease(false); // same holder within 10 s: nothing
        QCOMPARE(DefaultsDate::read(*rig.defaults, savedAt), first);
        // Now exactly 10 s after the first save, so the limit itself already counts as due.
        rig.clocks->advance(5000);
        server.mutableLease().acquire(kToken, std::nullopt, std::nullopt, server.bootNow());
        server.persistLease(false); // 10 s on: rewritten
        QCOMPARE(DefaultsDate::read(*rig.defaults, savedAt), first->addSecs(10));
        server.persistLease(true); // force always writes
        QCOMPARE(DefaultsDate::read(*rig.defaults, savedAt), first->addSecs(10));

        // The boot clock runs 25 s ahead of the wall clock (the wall clock was set
        // back): the grant is over, whatever the wall clock says.
        rig.clocks->bootMs += 25000;
        // Only the boot clock was moved, by more than the 20 s grant. The holder's keys must go,
        // while the epoch stays at 1.
        server.persistLease(false);
        QVERIFY(!rig.defaults->contains(QStringLiteral("tavrin.lease.holderToken")));
        QVERIFY(!rig.defaults->contains(expiresAt));
        QCOMPARE(rig.defaults->integerValue(QStringLiteral("tavrin.lease.epoch")), 1);

        // Reset pairings forgets the holder and saves at once.
        server.mutableLease().acquire(kToken, std::nullopt, std::nullopt, server.bootNow());
        server.persistLease(false);
        // Shows that the key is back, so that its absence after the reset proves something.
        QVERIFY(rig.defaults->contains(QStringLiteral("tavrin.lease.holderToken")));
        server.resetPairings();
        QVERIFY(!rig.defaults->contains(QStringLiteral("tavrin.lease.holderToken")));
        // The grant after the lapse counts as a new epoch, unlike the renewals above, and the
        // number outlives the forgotten holder.
        QCOMPARE(rig.defaults->integerValue(QStringLiteral("tavrin.lease.epoch")), 2);
    }
};

QTEST_MAIN(TestCompanionPairing)
#include "tst_companionpairing.moc"
