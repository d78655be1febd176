/*
 * Checks how a dominant colour is found from points, turned into gradient stops and kept in a
 * cache. The conversion tests compare HSB and RGB values in both directions, and the clustering
 * tests go from seeding through scoring to the winning colour. The cache tests pass in functions
 * that return futures, either finished at once or completed by hand, and count how often they are
 * started. That count shows whether a request joined a running computation, used a stored answer
 * or began a new one.
 */
#include "AmbientClustering.h"
#include "AmbientColor.h"
#include "AmbientPaletteCache.h"

#include <QPromise>
#include <QThreadPool>
#include <QtTest>

#include <atomic>

using AmbientClustering::Cluster;
using AmbientClustering::Point;
using Result = AmbientPaletteCache::Result;

namespace {
// The tolerance is absolute and exclusive, which suits colour components between 0 and 1,
// including expected zeros.
bool near(double a, double b, double eps = 1e-9)
{
    return std::fabs(a - b) < eps;
}
bool near(const AmbientColor &a, const AmbientColor &b, double eps = 1e-9)
{
    return near(a.red, b.red, eps) && near(a.green, b.green, eps) && near(a.blue, b.blue, eps);
}

// A computation the test finishes by hand, counting how often it was started.
struct ManualCompute {
    // Each start replaces this promise. A test that must finish an earlier computation later keeps
    // its own copy of the pointer.
    std::shared_ptr<QPromise<Result>> promise;
    int started = 0;
    // The returned function captures this object by pointer, so the object must outlive each call
    // of it.
    AmbientPaletteCache::Compute fn()
    {
        return [this] {
            ++started;
            promise = std::make_shared<QPromise<Result>>();
            promise->start();
            return promise->future();
        };
    }
    // Needs a started computation, since promise is null until the function from fn() has run.
    void answer(const Result &r)
    {
        promise->addResult(r);
        promise->finish();
    }
};

// Gives a function whose future is already finished. The optional counter is held by pointer and
// must outlive the function; null means that calls aren't counted.
AmbientPaletteCache::Compute ready(const Result &r, int *calls = nullptr)
{
    return [r, calls] {
        if (calls)
            ++*calls;
        return QtFuture::makeReadyFuture(r);
    };
}
} // namespace

class TestAmbientPalette : public QObject
{
    Q_OBJECT
private slots:
    void hsb_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("h");
        QTest::addColumn<double>("s");
        QTest::addColumn<double>("v");
        // Grey has no hue of its own; 0 is the agreed value, and the round trip works because
        // saturation is 0.
        QTest::newRow("grey") << 0.5 << 0.5 << 0.5 << 0.0 << 0.0 << 0.5;
        QTest::newRow("red") << 1.0 << 0.0 << 0.0 << 0.0 << 1.0 << 1.0;
        QTest::newRow("green") << 0.0 << 1.0 << 0.0 << 1.0 / 3 << 1.0 << 1.0;
        QTest::newRow("blue") << 0.0 << 0.0 << 1.0 << 2.0 / 3 << 1.0 << 1.0;
        // Measured from red, the hue is (0 - 1) / 6 = -1/6, and adding a full turn gives 5/6.
        QTest::newRow("magenta wraps negative") << 1.0 << 0.0 << 1.0 << 5.0 / 6 << 1.0 << 1.0;
        QTest::newRow("red ties green: red wins") << 1.0 << 1.0 << 0.0 << 1.0 / 6 << 1.0 << 1.0;
        // Saturation is a share of the largest component, which is 0 here, so black must yield 0
        // and not a division by zero.
        QTest::newRow("black") << 0.0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
    }
    void hsb()
    {
        QFETCH(double, r);
        QFETCH(double, g);
        QFETCH(double, b);
        QFETCH(double, h);
        QFETCH(double, s);
        QFETCH(double, v);
        const AmbientColor::HSB c = AmbientColor{r, g, b}.hsb();
        QVERIFY2(near(c.hue, h) && near(c.saturation, s) && near(c.brightness, v),
                 qPrintable(QString("%1 %2 %3").arg(c.hue).arg(c.saturation).arg(c.brightness)));
        // Round trip.
        QVERIFY(near(AmbientColor::fromHSB(c.hue, c.saturation, c.brightness), AmbientColor{r, g, b}));
    }

    void fromHSB_data()
    {
        QTest::addColumn<double>("h");
        QTest::addColumn<AmbientColor>("expected");
        QTest::newRow("0.25") << 0.25 << AmbientColor{0.5, 1, 0};
        QTest::newRow("1.25 wraps") << 1.25 << AmbientColor{0.5, 1, 0};
        // 0.75 * 6 = 4.5 lies halfway through the sector between blue and magenta, so red is 0.5
        // and blue is full.
        QTest::newRow("-0.25 is 0.75") << -0.25 << AmbientColor{0.5, 0, 1};
        QTest::newRow("1 is 0") << 1.0 << AmbientColor{1, 0, 0};
        // 0.95 * 6 = 5.7 is in the last sector, where blue falls from 1 to 0: 1 - 0.7 = 0.3.
        QTest::newRow("last sector") << 0.95 << AmbientColor{1, 0, 0.3};
    }
    void fromHSB()
    {
        QFETCH(double, h);
        QFETCH(AmbientColor, expected);
        const AmbientColor c = AmbientColor::fromHSB(h, 1, 1);
        QVERIFY2(near(c, expected, 1e-9), qPrintable(QString("%1 %2 %3").arg(c.red).arg(c.green).arg(c.blue)));
    }

    void tints()
    {
        const auto [top, mid, bottom] = AmbientColor{0.5, 0.5, 0.5}.gradientStops();
        QVERIFY(near(top, AmbientColor::fromHSB(0, 0.04, 0.24)));
        // The lower stops are fractions of the top one: the middle has 0.62 of its brightness, the
        // bottom 0.28 of its brightness and 0.8 of its saturation.
        QVERIFY(near(mid, AmbientColor::fromHSB(0, 0.04, 0.62 * 0.24)));
        QVERIFY(near(bottom, AmbientColor::fromHSB(0, 0.8 * 0.04, 0.28 * 0.24)));
        const auto [ltop, lmid, lbottom] = AmbientColor{0.5, 0.5, 0.5}.lightGradientStops();
        QVERIFY(near(ltop, AmbientColor::fromHSB(0, 0.02, 0.9)));
        // The light variant runs the other way in brightness, from 0.9 up to 0.95, while
        // saturation falls to 0.3 of the top's.
        QVERIFY(near(lbottom, AmbientColor::fromHSB(0, 0.3 * 0.02, 0.95)));
        Q_UNUSED(lmid);

        // Saturated red: saturation limited to 0.7, brightness to 0.48; light 0.45*1 -> 0.3.
        const auto [rtop, rmid, rbottom] = AmbientColor{1, 0, 0}.gradientStops();
        QVERIFY(near(rtop, AmbientColor::fromHSB(0, 0.7, 0.48)));
        // 0.56 is 0.8 * 0.7, so the bottom stop takes its share from the limited saturation and
        // not from the input's 1.
        QVERIFY(near(rbottom, AmbientColor::fromHSB(0, 0.56, 0.28 * 0.48)));
        Q_UNUSED(rmid);
        const auto [rl, rlm, rlb] = AmbientColor{1, 0, 0}.lightGradientStops();
        QVERIFY(near(rl, AmbientColor::fromHSB(0, 0.3, 0.9)));
        Q_UNUSED(rlm);
        Q_UNUSED(rlb);
        // Low saturation just above grey is raised to 0.35 (dark) and 0.16 (light).
        const AmbientColor pale = AmbientColor::fromHSB(0.5, 0.2, 0.9);
        // True grey stayed at 0.04 above. Lifting it to 0.35 as well would give it a visible red
        // cast, since its hue is 0.
        QVERIFY(near(std::get<0>(pale.gradientStops()), AmbientColor::fromHSB(0.5, 0.35, 0.48), 1e-9));
        QVERIFY(near(std::get<0>(pale.lightGradientStops()), AmbientColor::fromHSB(0.5, 0.16, 0.9), 1e-9));
    }

    void kMeansBasics()
    {
        QVERIFY(AmbientClustering::kMeans({}, 5, 12).isEmpty());
        const QList<Point> three{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        // More clusters are requested than there are points, so the result is capped at three.
        const QList<Cluster> clusters = AmbientClustering::kMeans(three, 5, 12);
        QCOMPARE(clusters.size(), 3);
        // Darkest seed first: blue (luma 0.0722), red, green.
        QCOMPARE(clusters[0].center, (Point{0, 0, 1}));
        QCOMPARE(clusters[2].center, (Point{0, 1, 0}));
        // Zero passes: every point stays with centre 0.
        const QList<Cluster> none = AmbientClustering::kMeans(three, 3, 0);
        // Three clusters were requested but only one has points; empty ones are left out of the
        // result.
        QCOMPARE(none.size(), 1);
        QCOMPARE(none[0].count, 3);
    }

    void kMeansGroups()
    {
        QList<Point> points;
        for (int i = 0; i < 30; ++i)
            points << Point{0.9, 0.1, 0.1};
        for (int i = 0; i < 10; ++i)
            points << Point{0.1, 0.1, 0.9};
        const QList<Cluster> clusters = AmbientClustering::kMeans(points, 5, 12);
        int total = 0;
        for (const Cluster &c : clusters)
            total += c.count;
        // Only the bookkeeping is fixed here: the 30 and 10 points must be counted once each,
        // however the groups are split.
        QCOMPARE(total, 40);
        QVERIFY(clusters.size() <= 5);
    }

    void score_data()
    {
        QTest::addColumn<Point>("center");
        QTest::addColumn<double>("expected");
        // The score is the cluster's share, 5 of 10, times saturation plus 0.15. Grey has
        // saturation 0, which leaves 0.5 * 0.15 = 0.075. Both brightness limits, 0.12 and 0.97,
        // are inclusive.
        QTest::newRow("brightness 0.97 full weight") << Point{0.97, 0.97, 0.97} << 0.5 * 0.15;
        QTest::newRow("brightness 0.12 full weight") << Point{0.12, 0.12, 0.12} << 0.5 * 0.15;
        // Outside the limits the score falls to a fifth, 0.015 instead of 0.075, but stays above
        // zero.
        QTest::newRow("too bright") << Point{0.98, 0.98, 0.98} << 0.5 * 0.15 * 0.2;
        QTest::newRow("too dark") << Point{0.11, 0.11, 0.11} << 0.5 * 0.15 * 0.2;
        QTest::newRow("saturated") << Point{0.5, 0, 0} << 0.5 * 1.15;
    }
    void score()
    {
        QFETCH(Point, center);
        QFETCH(double, expected);
        QVERIFY(near(AmbientClustering::score({center, 5}, 10), expected));
    }

    void dominantColor()
    {
        QVERIFY(!AmbientClustering::dominantColor({}));
        QCOMPARE(AmbientClustering::dominantColor({{0.2, 0.4, 0.6}}), (AmbientColor{0.2, 0.4, 0.6}));
        // A small saturated patch beats a large grey area.
        QList<Point> points;
        for (int i = 0; i < 60; ++i)
            points << Point{0.5, 0.5, 0.5};
        for (int i = 0; i < 40; ++i)
            points << Point{0.8, 0.1, 0.2};
        // Grey scores 0.6 * 0.15 = 0.09. The patch has saturation 0.7 / 0.8 = 0.875 and scores 0.4
        // * 1.025 = 0.41, so it wins with fewer points.
        const auto c = AmbientClustering::dominantColor(points);
        QVERIFY(c);
        QVERIFY(near(*c, AmbientColor{0.8, 0.1, 0.2}, 1e-9));
        // Equal scores: the first cluster in centre order (darker seed) wins.
        const QList<Point> tie{{0.5, 0, 0}, {0, 0.5, 0}};
        QCOMPARE(AmbientClustering::dominantColor(tie), (AmbientColor{0.5, 0, 0}));
    }

    void cacheComputesOncePerKey()
    {
        AmbientPaletteCache cache;
        ManualCompute compute;
        auto first = cache.color("a", compute.fn());
        // The first computation is still running, so this request has to join it; a second start
        // would raise the shared counter to 2.
        auto second = cache.color("a", compute.fn());
        QCOMPARE(compute.started, 1);
        QVERIFY(!first.isFinished());
        compute.answer(AmbientColor{0.1, 0.2, 0.3});
        // answer() alone finishes both futures; no event loop runs between it and this check.
        QVERIFY(first.isFinished() && second.isFinished());
        QCOMPARE(first.result(), (Result{AmbientColor{0.1, 0.2, 0.3}}));
        QCOMPARE(second.result(), first.result());
        QVERIFY(cache.contains("a"));
        int calls = 0;
        // The function offered here would answer with no colour, so getting the old colour back
        // proves that the stored entry was used.
        QCOMPARE(cache.color("a", ready(std::nullopt, &calls)).result(), first.result());
        QCOMPARE(calls, 0);
    }

    void cacheKeepsNoColour()
    {
        AmbientPaletteCache cache;
        int calls = 0;
        QCOMPARE(cache.color("none", ready(std::nullopt, &calls)).result(), Result{});
        // No colour is an answer like any other. If it weren't stored, this call would return
        // white and the count would be 2.
        QCOMPARE(cache.color("none", ready(AmbientColor{1, 1, 1}, &calls)).result(), Result{});
        QCOMPARE(calls, 1);
    }

    void cacheEvictsTheOldestKey()
    {
        AmbientPaletteCache cache;
        for (int i = 0; i < AmbientPaletteCache::maxEntries; ++i)
            (void)cache.color(QString::number(i), ready(AmbientColor{0, 0, double(i) / 1000}));
        // The literal fixes the limit itself, which the loop above takes from maxEntries.
        QCOMPARE(cache.storedCount(), 200);
        QVERIFY(cache.contains("0"));
        (void)cache.color("200", ready(std::nullopt));
        QCOMPARE(cache.storedCount(), 200);
        // Eviction follows insertion order: asking contains("0") just before didn't save that key.
        QVERIFY(!cache.contains("0"));
        QVERIFY(cache.contains("1") && cache.contains("200"));
        int calls = 0;
        (void)cache.color("0", ready(std::nullopt, &calls));
        QCOMPARE(calls, 1);
        // Key 0 came back as the newest entry, so the next oldest, 1, had to make room.
        QVERIFY(!cache.contains("1"));
    }

    void invalidationMidComputation()
    {
        AmbientPaletteCache cache;
        ManualCompute stale;
        auto before = cache.color("k", stale.fn());
        auto staleAnswer = stale.promise;
        // Detaches the running computation from its key without cancelling it, so the earlier
        // caller still gets an answer.
        cache.invalidateAll();

        // A request after the invalidation does not join the stale computation.
        ManualCompute fresh;
        auto after = cache.color("k", fresh.fn());
        QCOMPARE(fresh.started, 1);

        // The stale one answers its waiter but stores nothing.
        staleAnswer->addResult(Result{AmbientColor{1, 0, 0}});
        staleAnswer->finish();
        QCOMPARE(before.result(), (Result{AmbientColor{1, 0, 0}}));
        QVERIFY(!cache.contains("k"));
        // The late finish must not complete the newer request that waits under the same key.
        QVERIFY(!after.isFinished());

        // A third request still joins the fresh computation.
        ManualCompute third;
        // If the stale finish had removed the running entry by key alone, this request would find
        // nothing to join and would start again.
        auto joined = cache.color("k", third.fn());
        QCOMPARE(third.started, 0);

        fresh.answer(AmbientColor{0, 1, 0});
        QCOMPARE(after.result(), (Result{AmbientColor{0, 1, 0}}));
        QCOMPARE(joined.result(), after.result());
        QCOMPARE(cache.color("k", ready(std::nullopt)).result(), (Result{AmbientColor{0, 1, 0}}));
    }

    void cacheAcrossThreads()
    {
        AmbientPaletteCache cache;
        // Atomic, so the count holds whichever thread the cache runs the function on.
        std::atomic<int> calls = 0;
        QList<QFuture<Result>> futures;
        for (int i = 0; i < 8; ++i) {
            futures << cache.color("t", [&calls] {
                ++calls;
                auto promise = std::make_shared<QPromise<Result>>();
                promise->start();
                // The job holds its own reference to the promise, which keeps it alive after the
                // enclosing function returns.
                QThreadPool::globalInstance()->start([promise] {
                    promise->addResult(Result{AmbientColor{0.3, 0.3, 0.3}});
                    promise->finish();
                });
                return promise->future();
            });
        }
        for (auto &f : futures)
            QCOMPARE(f.result(), (Result{AmbientColor{0.3, 0.3, 0.3}}));
        // Requests may find the computation running or already stored, depending on timing; either
        // way only the first may start one.
        QCOMPARE(calls.load(), 1);
    }
};

QTEST_GUILESS_MAIN(TestAmbientPalette)
#include "tst_ambientpalette.moc"
