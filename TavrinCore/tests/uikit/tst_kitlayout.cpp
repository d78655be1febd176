/*
 * Checks the layout choice for a window size, the card dimensions that follow from the available
 * space, and the small helpers beside them: rounding, placement merging and icon lookup. The
 * tables place sizes on and just beside each threshold, so a changed comparison or a swapped order
 * of tests fails a named row. The rows are plain values with no shared state, so each runs on its
 * own.
 */
#include "CardMetrics.h"
#include "KitRounding.h"
#include "SymbolNames.h"
#include "TavrinLayout.h"

#include <QtTest>

class TestKitLayout : public QObject
{
    Q_OBJECT
private slots:
    void resolve_data()
    {
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<bool>("isShortScreen");
        QTest::addColumn<QString>("expected");
        QTest::newRow("just under regular width") << QSizeF(819.9, 600) << false << "compact";
        QTest::newRow("regular width") << QSizeF(820, 600) << false << "regular";
        // Height below 520 makes the screen short, and that is decided before width, so even a
        // window 1200 wide becomes wide and not regular when it is only 500 high.
        QTest::newRow("just short") << QSizeF(820, 519.9) << false << "wide";
        QTest::newRow("exactly 520 is not short") << QSizeF(820, 520) << false << "regular";
        QTest::newRow("height test first") << QSizeF(1200, 500) << false << "wide";
        // The flag overrides the measured size, however large that is.
        QTest::newRow("short screen flag") << QSizeF(1600, 1200) << true << "wide";
        // An empty size counts as short, because its height of 0 is under the limit.
        QTest::newRow("zero") << QSizeF(0, 0) << false << "wide";
    }
    void resolve()
    {
        QFETCH(QSizeF, size);
        QFETCH(bool, isShortScreen);
        QFETCH(QString, expected);
        const TavrinLayout layout = TavrinLayouts::resolve(size, isShortScreen);
        QCOMPARE(TavrinLayouts::rawValue(layout), expected);
        // Compact must answer false to both questions: the desktop card belongs to regular alone
        // and shortness to wide alone.
        QCOMPARE(TavrinLayouts::usesDesktopCard(layout), expected == "regular");
        QCOMPARE(TavrinLayouts::isShort(layout), expected == "wide");
    }

    void rawValues()
    {
        QCOMPARE(TavrinLayouts::fromRawValue("wide"), TavrinLayout::wide);
        QCOMPARE(TavrinLayouts::fromRawValue("regular"), TavrinLayout::regular);
        // Parsing is exact, so another letter case or an empty string gives no layout and not a
        // default.
        QVERIFY(!TavrinLayouts::fromRawValue("Regular"));
        QVERIFY(!TavrinLayouts::fromRawValue(""));
    }

    void metrics_data()
    {
        QTest::addColumn<QSizeF>("available");
        QTest::addColumn<bool>("allowsShrink");
        QTest::addColumn<bool>("widens");
        QTest::addColumn<double>("cardWidth");
        QTest::addColumn<double>("artworkSize");
        QTest::newRow("window 1340x900") << QSizeF(1340, 900) << false << false << 560.0 << 240.0;
        // Both sizes grow with the same t: 560 + 0.125 * 60 = 567.5 rounds to 568, and 240 + 0.125
        // * 40 = 245.
        QTest::newRow("t 0.125, half rounds up") << QSizeF(1340, 1000) << false << false << 568.0 << 245.0;
        QTest::newRow("tall caps at t 1") << QSizeF(1340, 1350) << false << false << 620.0 << 280.0;
        QTest::newRow("taller still") << QSizeF(1340, 2000) << false << false << 620.0 << 280.0;
        // Narrow windows leave 48 in total beside the card, 600 - 48 = 552. At 500 this would give
        // 452, so the floor of 520 applies in the next row.
        QTest::newRow("narrow 600") << QSizeF(600, 900) << false << false << 552.0 << 240.0;
        QTest::newRow("narrower than the floor") << QSizeF(500, 900) << false << false << 520.0 << 240.0;
        // Shrinking touches only the artwork; the card keeps its width of 560.
        QTest::newRow("shrink at 700") << QSizeF(1340, 700) << true << false << 560.0 << 177.0;
        QTest::newRow("shrink floor at 600") << QSizeF(1340, 600) << true << false << 560.0 << 168.0;
        QTest::newRow("no shrink at 880") << QSizeF(1340, 880) << true << false << 560.0 << 240.0;
        QTest::newRow("no shrink unless asked") << QSizeF(1340, 600) << false << false << 560.0 << 240.0;
        QTest::newRow("landscape widening") << QSizeF(1180, 820) << false << true << 780.0 << 240.0;
        QTest::newRow("large portrait") << QSizeF(1024, 1366) << false << true << 760.0 << 300.0;
        QTest::newRow("narrow portrait") << QSizeF(834, 1194) << false << true << 597.0 << 264.0;
        // Equal sides fall on the portrait side, with the same 760 and 300 as the large portrait
        // row.
        QTest::newRow("square is portrait") << QSizeF(1000, 1000) << false << true << 760.0 << 300.0;
    }
    void metrics()
    {
        QFETCH(QSizeF, available);
        QFETCH(bool, allowsShrink);
        QFETCH(bool, widens);
        QFETCH(double, cardWidth);
        QFETCH(double, artworkSize);
        const CardMetrics m = CardMetrics::make(available, allowsShrink, widens);
        QCOMPARE(m.cardWidth, cardWidth);
        QCOMPARE(m.artworkSize, artworkSize);
    }

    void defaultsAndRounding()
    {
        QCOMPARE(CardMetrics{}, (CardMetrics{560, 240}));
        QCOMPARE(roundHalfAwayFromZero(2.5), 3.0);
        // Negative halves are the telling case: floor(x + 0.5) would give -2 here.
        QCOMPARE(roundHalfAwayFromZero(-2.5), -3.0);
        QCOMPARE(roundHalfAwayFromZero(0.49), 0.0);
    }

    void placementReduce()
    {
        const CardPlacement a{10, 100}, b{20, 200};
        std::optional<CardPlacement> v;
        // Folds a, nothing, b in that order: an empty step keeps the value so far, and a later
        // placement replaces an earlier one.
        for (const auto &next : {std::optional(a), std::optional<CardPlacement>(), std::optional(b)})
            v = CardPlacementKey::reduce(v, next);
        QCOMPARE(v, b);
        QCOMPARE(CardPlacementKey::reduce(a, std::nullopt), a);
        QVERIFY(!CardPlacementKey::reduce(std::nullopt, std::nullopt));
    }

    void symbolNames()
    {
        const QStringList names = SymbolNames::names();
        QVERIFY(!names.isEmpty());
        QVERIFY(std::is_sorted(names.begin(), names.end()));
        // Each listed name must lead to an icon, so a name added without its mapping fails and is
        // printed.
        for (const QString &name : names)
            QVERIFY2(!SymbolNames::iconName(name).isEmpty(), qPrintable(name));
        // The filled and plain names share one icon; only the filled flag tells them apart.
        QCOMPARE(SymbolNames::iconName("star.fill"), QString("star"));
        QVERIFY(SymbolNames::symbol("star.fill").filled);
        QVERIFY(!SymbolNames::symbol("star").filled);
        QCOMPARE(SymbolNames::iconName("no.such.symbol"), QString());
        // A name outside ASCII must come back empty like any other unknown name.
        QCOMPARE(SymbolNames::iconName(QString::fromUtf8("stär")), QString());
    }
};

QTEST_GUILESS_MAIN(TestKitLayout)
#include "tst_kitlayout.moc"
