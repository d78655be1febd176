// The replay cache of the write routes on a fake clock, and the operation ids it accepts.
#include "OpIDCache.h"

#include <QTest>

using namespace std::chrono_literals;

namespace {
// Both store and lookup are given their time by the caller, so the tests move time by adding to
// this value and never wait.
const OpIDCache::Instant t0{std::chrono::hours(5)};
}

class TestOpIDCache : public QObject
{
    Q_OBJECT

private slots:
    void normalized_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // empty: none
        QTest::newRow("lower") << "6f9619ff-8b86-d011-b42d-00c04fc964ff"
                               << "6f9619ff-8b86-d011-b42d-00c04fc964ff";
        QTest::newRow("upper") << "6F9619FF-8B86-D011-B42D-00C04FC964FF"
                               << "6f9619ff-8b86-d011-b42d-00c04fc964ff";
        QTest::newRow("braces") << "{6f9619ff-8b86-d011-b42d-00c04fc964ff}"
                                << "";
        QTest::newRow("no hyphens") << "6f9619ff8b86d011b42d00c04fc964ff"
                                    << "";
        QTest::newRow("not hex") << "6f9619ff-8b86-d011-b42d-00c04fc964fg"
                                 << "";
        QTest::newRow("text") << "retry-1"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void normalized()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto got = normalizedOpID(text);
        // A refused id becomes an empty string here, which is how the rows with an empty
        // expectation match.
        QCOMPARE(got.value_or(QString()), expected);
        QVERIFY(!normalizedOpID(std::nullopt));
    }

    void lifetime_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("replayed");
        // An entry is replayed while its age is below 1800 s; at exactly 1800 s it is gone.
        QTest::newRow("1799 s") << 1799 << true;
        QTest::newRow("1800 s") << 1800 << false;
    }
    void lifetime()
    {
        QFETCH(int, after);
        QFETCH(bool, replayed);
        OpIDCache cache;
        cache.store(200, "{\"ok\":true}", "edit|device:01|a", t0);
        // Replays do not renew the storing time.
        QVERIFY(cache.lookup("edit|device:01|a", t0 + 1000s));
        // In the second row this comes 800 s after the replay above, so a renewed storing time
        // would show up as a hit.
        const auto hit = cache.lookup("edit|device:01|a", t0 + std::chrono::seconds(after));
        QCOMPARE(hit.has_value(), replayed);
        if (hit)
            QCOMPARE(*hit, (OpIDCache::Response{200, "{\"ok\":true}"}));
        // Looking up an expired key also removes its entry, so the size drops to 0.
        QCOMPARE(cache.size(), replayed ? 1 : 0);
    }

    void capacityEvictsTheOldestButKeepsReplayedKeys()
    {
        OpIDCache cache;
        // Fills the cache to its limit of 512, with k0 the oldest and each key 1 ms younger than
        // the next.
        for (int i = 0; i < 512; ++i)
            cache.store(200, QByteArray::number(i), QStringLiteral("k%1").arg(i), t0 + std::chrono::milliseconds(i));
        QVERIFY(cache.lookup("k0", t0 + 1s)); // replayed: moves to the back
        // The 513th key pushes out one entry. That is k1, since the replay has moved k0 away from
        // the front.
        cache.store(400, "x", "k512", t0 + 2s);
        QCOMPARE(cache.size(), 512);
        QVERIFY(cache.lookup("k0", t0 + 3s));
        QVERIFY(!cache.lookup("k1", t0 + 3s));
        QCOMPARE(cache.lookup("k512", t0 + 3s)->status, 400);
        // This depends on the lookups above: k0 was moved to the back first and k512 after it, so
        // k512 is last.
        QCOMPARE(cache.order().last(), QStringLiteral("k512"));
    }

    void keysAreScopedByRouteAndDevice()
    {
        // The id is lower-cased, so two spellings of one id share an entry.
        QCOMPARE(OpIDCache::key("edit", "device:0a0b0c0d", "ABC"), QStringLiteral("edit|device:0a0b0c0d|abc"));
        OpIDCache cache;
        cache.store(200, "a", OpIDCache::key("edit", "device:1", "x"), t0);
        // Each lookup differs from the stored key in one part, first the device and then the
        // route, and either is enough to miss.
        QVERIFY(!cache.lookup(OpIDCache::key("edit", "device:2", "x"), t0));
        QVERIFY(!cache.lookup(OpIDCache::key("done", "device:1", "x"), t0));
    }
};

QTEST_GUILESS_MAIN(TestOpIDCache)
#include "tst_opidcache.moc"
