// The deck's shared rules: drag commits, the shortcut tables, the tutorial
// steps, the detail line, the rating and colour controls and the chip flow.
#include "ChipFlowLayout.h"
#include "DeckShortcuts.h"
#include "DeckTutorialStep.h"
#include "RatingControls.h"
#include "SwipeRules.h"
#include "TrackDetailLine.h"

#include <QTest>

// Needed because dragEnd_data() uses both optionals as column types.
Q_DECLARE_METATYPE(std::optional<SwipeDirection>)
Q_DECLARE_METATYPE(std::optional<RemovalReason>)

class TestDeckWidgets : public QObject
{
    Q_OBJECT

private slots:
    void dragEnd_data()
    {
        QTest::addColumn<QPointF>("translation");
        QTest::addColumn<QPointF>("predicted");
        QTest::addColumn<std::optional<RemovalReason>>("pending");
        QTest::addColumn<std::optional<SwipeDirection>>("expected");
        // none means no removal reason was chosen beforehand; back means the drag commits nothing
        // and the card springs back.
        const std::optional<RemovalReason> none;
        const std::optional<SwipeDirection> back;
        // Upwards, more than 110 commits by itself, whatever the predicted end. At exactly 110 the
        // predicted end decides: -300 is too short, -321 is enough.
        QTest::newRow("up past 110") << QPointF(0, -111) << QPointF(0, 0) << none
                                     << std::optional(SwipeDirection::skip());
        QTest::newRow("up 110 short fling") << QPointF(0, -110) << QPointF(0, -300) << none << back;
        QTest::newRow("up 110 long fling")
            << QPointF(0, -110) << QPointF(0, -321) << none << std::optional(SwipeDirection::skip());
        // Sideways the distance has to exceed 120. At exactly 120 the predicted end decides again:
        // 241 commits, 200 does not.
        QTest::newRow("right 121") << QPointF(121, 0) << QPointF(0, 0) << none
                                   << std::optional(SwipeDirection::advance());
        QTest::newRow("right 120 fling right")
            << QPointF(120, 0) << QPointF(241, 0) << none << std::optional(SwipeDirection::advance());
        // The direction comes from the predicted end, not from where the card is: held 120 to the
        // right but flung to -241, it is removed.
        QTest::newRow("right 120 fling left") << QPointF(120, 0) << QPointF(-241, 0) << none
                                              << std::optional(SwipeDirection::remove(RemovalReason::unwanted));
        QTest::newRow("right 120 no fling") << QPointF(120, 0) << QPointF(200, 0) << none << back;
        QTest::newRow("fling decides below 120") << QPointF(100, 0) << QPointF(-300, 0) << none
                                                 << std::optional(SwipeDirection::remove(RemovalReason::unwanted));
        // The larger part of the drag picks the axis: 60 up beats 50 across, so the predicted 300
        // to the right is ignored, and -100 upwards is too little.
        QTest::newRow("leans up, springs back") << QPointF(50, -60) << QPointF(300, -100) << none << back;
        // With equal parts the horizontal axis wins. Read as vertical, 130 up would have been a
        // skip.
        QTest::newRow("equal axes is horizontal") << QPointF(-130, -130) << QPointF(0, 0) << none
                                                  << std::optional(SwipeDirection::remove(RemovalReason::unwanted));
        // Downwards there is no action, however far the drag goes.
        QTest::newRow("straight down") << QPointF(0, 600) << QPointF(0, 900) << none << back;
        // A left swipe keeps a reason that is already pending. Without one it falls back to
        // unwanted, as in the rows above.
        QTest::newRow("left keeps duplicate")
            << QPointF(-150, 0) << QPointF(0, 0) << std::optional(RemovalReason::duplicate)
            << std::optional(SwipeDirection::remove(RemovalReason::duplicate));
        // A strong fling is not enough by itself: after 30 of travel even a predicted 500 springs
        // back, while 100 of travel lets the fling decide.
        QTest::newRow("too short") << QPointF(30, 0) << QPointF(500, 0) << none << back;
    }
    void dragEnd()
    {
        QFETCH(QPointF, translation);
        QFETCH(QPointF, predicted);
        QFETCH(std::optional<RemovalReason>, pending);
        QFETCH(std::optional<SwipeDirection>, expected);
        QCOMPARE(SwipeRules::dragEnd(translation.x(), translation.y(), predicted.x(), predicted.y(), pending),
                 expected);
    }

    void shortcutTables()
    {
        QCOMPARE(DeckShortcuts::colorKeys().size(), 8);
        QCOMPARE(DeckShortcuts::colorKeys().value(QStringLiteral("o")), QStringLiteral("3"));
        // The keys are stored in lower case and looked up as they are, so a capital P finds
        // nothing.
        QVERIFY(!DeckShortcuts::colorKeys().contains(QStringLiteral("P")));
        QCOMPARE(DeckShortcuts::removalReason(QStringLiteral("x")), std::optional(RemovalReason::unwanted));
        QCOMPARE(DeckShortcuts::removalReason(QStringLiteral("d")), std::optional(RemovalReason::duplicate));
        QCOMPARE(DeckShortcuts::removalReason(QStringLiteral("k")), std::optional(RemovalReason::defective));
        // Lookup is exact: capitals, an empty string, repeated letters and a leading space all
        // give no reason. Nothing is trimmed or folded to lower case first.
        for (const char *key : {"X", "D", "K", "", "xx", " x"})
            QCOMPARE(DeckShortcuts::removalReason(QString::fromLatin1(key)), std::nullopt);
    }

    void shortcutGroups()
    {
        // The first argument is the skip length in seconds, which goes into the labels; 0 is
        // printed like any other number. The second one makes the last group longer, four entries
        // instead of three, with "Edit genre" in front.
        const QList<ShortcutGroup> a = DeckShortcuts::groups(0, false);
        QCOMPARE(a.size(), 6);
        QCOMPARE(a[0].items[1].label, QStringLiteral("Forward 0 s"));
        QCOMPARE(a[0].items[2].label, QStringLiteral("Back 0 s"));
        QCOMPARE(a[5].items.size(), 3);
        QCOMPARE(a[5].items[0].keys, QStringList{QStringLiteral("\u21E7O")});
        const QList<ShortcutGroup> b = DeckShortcuts::groups(15, true);
        QCOMPARE(b[5].items.size(), 4);
        QCOMPARE(b[5].items[0].label, QStringLiteral("Edit genre"));
        QCOMPARE(b[0].items[1].label, QStringLiteral("Forward 15 s"));
        // Same contents, fresh identities.
        const QList<ShortcutGroup> c = DeckShortcuts::groups(15, true);
        QCOMPARE(c[1].items[1].keys, b[1].items[1].keys);
        // The ids belong to one returned list: a later call makes new ones, so an entry cannot be
        // found again by its id there.
        QVERIFY(c[1].id != b[1].id);
        QVERIFY(c[1].items[1].id != b[1].items[1].id);
        QCOMPARE(DeckShortcuts::footnote(false),
                 QStringLiteral("Press the active color key again to remove the color. Sorted out tracks leave "
                                "rekordbox only when you apply (undo with U). While typing (search, title edit), "
                                "all shortcuts are off."));
        // The extra sentence goes between the color hint and the one on sorted out tracks, so the
        // check spans both joins.
        QVERIFY(DeckShortcuts::footnote(true).contains(QStringLiteral("color. Click My Tags to toggle them. Sorted")));
    }

    void tutorialSteps()
    {
        using namespace DeckTutorialSteps;
        // The ends do not wrap; they give std::nullopt, where the table for the views uses 0. Raw
        // values run from 1 to 5.
        QCOMPARE(next(DeckTutorialStep::apply), std::nullopt);
        QCOMPARE(previous(DeckTutorialStep::keep), std::nullopt);
        QCOMPARE(next(DeckTutorialStep::keep), std::optional(DeckTutorialStep::sortOut));
        QCOMPARE(previous(DeckTutorialStep::apply), std::optional(DeckTutorialStep::edits));
        QCOMPARE(fromRawValue(0), std::nullopt);
        QCOMPARE(fromRawValue(6), std::nullopt);
        // QCOMPARE wants the same type on both sides, hence the size_t.
        QCOMPARE(allCases.size(), size_t(5));
    }

    void detailLine_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("dateAdded");
        QTest::addColumn<int>("playCount");
        QTest::addColumn<QString>("expected");
        // The parts come in a fixed order with a middle dot between them. A part without a value
        // drops out together with its dot, so the line never starts or ends with one.
        QTest::newRow("all") << "Drumcode" << 2019 << "2020-11-02" << 12
                             << QStringLiteral("Drumcode \u00B7 2019 \u00B7 Added Nov 2020 \u00B7 Played 12\u00D7");
        QTest::newRow("blanks trimmed, time ignored")
            << " \tKompakt  " << 0 << "2021-03-15T10:00:00" << 0 << QStringLiteral("Kompakt \u00B7 Added Mar 2021");
        // "2021-3-5" is not accepted as a date because month and day lack their leading zeros.
        // With a blank label and no year or plays, the line is empty.
        QTest::newRow("only blanks") << "   " << 0 << "2021-3-5" << 0 << QString();
        // "2021-13-45" has the right length but no such month exists, so the date is left out. The
        // year -1 is dropped as well.
        QTest::newRow("ten chars, no date") << "" << -1 << "2021-13-45" << 1 << QStringLiteral("Played 1\u00D7");
    }
    void detailLine()
    {
        QFETCH(QString, label);
        QFETCH(int, year);
        QFETCH(QString, dateAdded);
        QFETCH(int, playCount);
        QFETCH(QString, expected);
        Track t;
        t.label = label;
        // 0 in the column stands for a track without a year, while -1 is really stored and has to
        // be filtered out by text().
        if (year != 0)
            t.year = year;
        t.dateAdded = dateAdded;
        t.playCount = playCount;
        QCOMPARE(TrackDetailLine::text(t), expected);
    }

    void detailLineIgnoresTheUsersLocale()
    {
        // The default locale applies to the whole process. With German month names, March would
        // not come out as "Mar"; the C locale is set afterwards for the slots that follow.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QCOMPARE(TrackDetailLine::addedMonth(QStringLiteral("2021-03-15")), std::optional(QStringLiteral("Mar 2021")));
        QLocale::setDefault(QLocale::c());
        // An energy of 0 is shown as a value, not left blank.
        QCOMPARE(EnergyBadge::text(0), QStringLiteral("E0"));
        QCOMPARE(EnergyBadge::accessibilityLabel(7), QStringLiteral("Energy 7"));
    }

    void starRow_data()
    {
        QTest::addColumn<int>("rating");
        QTest::addColumn<int>("hovered");    // 0: none
        QTest::addColumn<QString>("styles"); // per star: s secondary, f full, d dimmed
        QTest::newRow("rating 0") << 0 << 0 << "sssss";
        QTest::newRow("rating 3") << 3 << 0 << "fffss";
        // While hovering, the row previews the hovered rating: stars 1 and 2 are dimmed, and 3 and
        // 4 turn secondary although the rating covers them.
        QTest::newRow("rating 4, hover 2") << 4 << 2 << "ddsss";
        // Hovering above the rating keeps the rated stars full and dims just those that would be
        // added.
        QTest::newRow("rating 3, hover 5") << 3 << 5 << "fffdd";
        // Hovering the current rating changes nothing in the row.
        QTest::newRow("rating 3, hover 3") << 3 << 3 << "fffss";
        // A rating above 5 simply fills the row.
        QTest::newRow("rating 7") << 7 << 0 << "fffff";
    }
    void starRow()
    {
        QFETCH(int, rating);
        QFETCH(int, hovered);
        QFETCH(QString, styles);
        const std::optional<int> hover = hovered ? std::optional(hovered) : std::nullopt;
        QString got;
        // Stars are numbered from 1. One letter per star builds a string, so a failure shows the
        // whole row at once.
        for (int n = 1; n <= 5; ++n) {
            switch (StarRating::style(n, rating, hover)) {
            case StarRating::StarStyle::secondary:
                got += QLatin1Char('s');
                break;
            case StarRating::StarStyle::full:
                got += QLatin1Char('f');
                break;
            case StarRating::StarStyle::dimmed:
                got += QLatin1Char('d');
                break;
            }
        }
        QCOMPARE(got, styles);
    }

    void starRowTexts()
    {
        // The first argument is the clicked star, the second the current rating. Clicking the
        // current rating clears it to 0, and the tooltip for that star says so below.
        QCOMPARE(StarRating::choice(3, 3), 0);
        QCOMPARE(StarRating::choice(5, 3), 5);
        QCOMPARE(StarRating::tooltip(1, 0), QStringLiteral("1 star \u00B7 Key 1"));
        QCOMPARE(StarRating::tooltip(4, 0), QStringLiteral("4 stars \u00B7 Key 4"));
        QCOMPARE(StarRating::tooltip(3, 3), QStringLiteral("Clear rating (0)"));
        QCOMPARE(StarRating::accessibilityValue(0), QStringLiteral("no rating"));
        QCOMPARE(StarRating::accessibilityValue(4), QStringLiteral("4 of 5"));
        // Leaving star 2 after star 3 was entered keeps 3.
        QCOMPARE(StarRating::afterLeaving(2, 3), std::optional(3));
        // Leaving the star that is still the hovered one ends the hover. The check above covers an
        // enter that arrives before the previous star's leave.
        QCOMPARE(StarRating::afterLeaving(3, 3), std::nullopt);
    }

    void swatches()
    {
        // The grid lays these out in rows of its own.
        QCOMPARE(ColorSwatches::colorIDs(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
        QCOMPARE(ColorSwatches::letterByColorID().value(QStringLiteral("8")), QStringLiteral("V"));
        // The arguments are the swatch, the active color and the names from the library. With no
        // name given, the built-in one is used, followed by the key letter.
        QCOMPARE(ColorSwatches::tooltip(QStringLiteral("1"), std::nullopt, {}), QStringLiteral("Pink (P)"));
        QCOMPARE(ColorSwatches::tooltip(QStringLiteral("4"), QStringLiteral("4"), {}),
                 QStringLiteral("Remove Yellow (Y)"));
        const QHash<QString, QString> names{{QStringLiteral("2"), QStringLiteral("Fire")}};
        // A name from the library replaces the built-in one, but the key letter stays.
        QCOMPARE(ColorSwatches::tooltip(QStringLiteral("2"), std::nullopt, names), QStringLiteral("Fire (R)"));
        // Choosing the active color removes it, so the result is std::nullopt; another color is
        // returned as chosen.
        QCOMPARE(ColorSwatches::choice(QStringLiteral("4"), QStringLiteral("4")), std::nullopt);
        QCOMPARE(ColorSwatches::choice(QStringLiteral("7"), QStringLiteral("4")), std::optional(QStringLiteral("7")));
        QVERIFY(ColorSwatches::darkLetterColorIDs().contains(QStringLiteral("6")));
        QVERIFY(!ColorSwatches::darkLetterColorIDs().contains(QStringLiteral("7")));
    }

    void flowPlacement()
    {
        const QList<QSizeF> three(3, QSizeF(40, 28));
        ChipFlowLayout flow{6, std::nullopt, false};
        // Two chips take 40 + 6 + 40 = 86 of 100, and a third would need 132, so it wraps. No line
        // spacing is set, so the chip spacing serves for both: 28 + 6 = 34.
        QCOMPARE(flow.place({0, 0, 100, 100}, three), (QList<QPointF>{{0, 0}, {46, 0}, {0, 34}}));
        flow.centered = true;
        // Each row is centered by itself: (100 - 86) / 2 = 7 for the first and (100 - 40) / 2 = 30
        // for the second.
        QCOMPARE(flow.place({0, 0, 100, 100}, three), (QList<QPointF>{{7, 0}, {53, 0}, {30, 34}}));
        // A chip wider than the bounds starts at the left edge; plain centering would put it at
        // -25.
        QCOMPARE(flow.place({0, 0, 100, 100}, {QSizeF(150, 20)}), (QList<QPointF>{{0, 0}}));
    }

    void flowSize()
    {
        const QList<QSizeF> sizes{{40, 20}, {30, 28}, {50, 10}};
        const ChipFlowLayout flow{6, 4, false};
        // Without a width everything goes on one row: 40 + 6 + 30 + 6 + 50 = 132, as high as the
        // tallest chip.
        QCOMPARE(flow.sizeThatFits(std::nullopt, sizes), QSizeF(132, 28));
        // A given width is taken in full, even though the chips need just 132 of it.
        QCOMPARE(flow.sizeThatFits(300, sizes), QSizeF(300, 28));
        // Width 0 is a real width, not a missing one: each chip gets its own row, with the line
        // spacing of 4 between rows.
        QCOMPARE(flow.sizeThatFits(0, sizes), QSizeF(0, 20 + 4 + 28 + 4 + 10));
        QCOMPARE(flow.sizeThatFits(std::nullopt, {}), QSizeF(0, 0));
    }
};

QTEST_GUILESS_MAIN(TestDeckWidgets)
#include "tst_deckwidgets.moc"
