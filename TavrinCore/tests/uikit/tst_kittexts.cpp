/*
 * Checks the fixed texts, links, animation formulas and logo geometry against values written out
 * here. Text tests compare whole strings or rebuild them from their parts, so changes in wording
 * or order show up. The motion and geometry functions take time or size as arguments, so their
 * results can be compared with numbers worked out by hand, without a running animation. Tolerances
 * are used where the expected number is rounded or comes from inexact arithmetic.
 */
#include "BrandMarkGeometry.h"
#include "HelpLinks.h"
#include "KitMotion.h"
#include "LegalCopy.h"
#include "StartCopy.h"

#include <QtTest>

#include <cmath>

class TestKitTexts : public QObject
{
    Q_OBJECT
private slots:
    void helpTopics_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("title");
        // The row number is also the expected position in allCases(), so this order is part of the
        // test.
        const QList<std::tuple<QString, QString>> rows{
            {"getting-started", "Getting Started"},
            {"swiping", "Swiping and Shortcuts"},
            {"change-list", "Change List and Apply"},
            {"iphone-ipad", "iPhone and iPad"},
            {"remote-access", "Remote Access"},
            {"updates", "Updates"},
            {"troubleshooting", "Troubleshooting"},
            {"system-requirements", "System Requirements"},
            {"feedback-and-diagnostics", "Feedback and Diagnostics"},
        };
        for (int i = 0; i < rows.size(); ++i)
            QTest::newRow(qPrintable(std::get<0>(rows[i]))) << i << std::get<0>(rows[i]) << std::get<1>(rows[i]);
    }
    void helpTopics()
    {
        QFETCH(int, index);
        QFETCH(QString, raw);
        QFETCH(QString, title);
        // Catches a topic added to allCases() without a row here, which the other comparisons
        // would miss.
        QCOMPARE(HelpTopics::allCases().size(), 9);
        const HelpTopic topic = HelpTopics::allCases().at(index);
        QCOMPARE(HelpTopics::rawValue(topic), raw);
        QCOMPARE(HelpTopics::title(topic), title);
        QCOMPARE(HelpTopics::fromRawValue(raw), topic);
        // The raw value is also the last part of the page address, so renaming one changes the
        // link.
        QCOMPARE(HelpLinks::url(topic).toString(), "https://tavrin.com/help/" + raw);
    }

    void helpLinks()
    {
        QCOMPARE(HelpLinks::base(), HelpLinks::base());
        QCOMPARE(HelpLinks::base().path(), QString("/help"));
        QCOMPARE(HelpLinks::title(), QString("Tavrin Help"));
        // Lookup neither folds case nor trims: each of these near misses must give no topic.
        QVERIFY(!HelpTopics::fromRawValue("System-Requirements"));
        QVERIFY(!HelpTopics::fromRawValue(""));
        QVERIFY(!HelpTopics::fromRawValue(" updates"));
    }

    void noticesText()
    {
        const QString rule(72, QLatin1Char('='));
        QString expected = "Legal Notices\n\n";
        // Mirrors the expected layout: upper-case title, text on the next line, then a blank line.
        // Because it reads sections(), it can't notice a changed order or title; the literal list
        // below does that.
        for (const auto &[title, text] : LegalCopy::sections())
            expected += title.toUpper() + "\n" + text + "\n\n";
        expected += rule + "\nOpen Source Acknowledgements\n" + rule + "\n";
        QCOMPARE(LegalCopy::noticesText(), expected);

        QStringList titles;
        for (const auto &section : LegalCopy::sections())
            titles << section.first;
        QCOMPARE(titles, (QStringList{"Independent App", "Trademarks", "Your Library", "Terms"}));
        QVERIFY(LegalCopy::noticesText().startsWith("Legal Notices\n\nINDEPENDENT APP\n"));
        QVERIFY(LegalCopy::noticesText().endsWith(rule + "\n"));
        QCOMPARE(LegalCopy::sections().at(2).second,
                 QString("Tavrin reads a copy of your rekordbox library and changes it only when you apply, after "
                         "making a backup. rekordbox updates can change how the library is stored. Tavrin checks "
                         "the format before every apply and stops if it doesn't know it. Please keep your own "
                         "backups as well."));
        QCOMPARE(LegalCopy::termsURL().toString(), QString("https://tavrin.com/terms"));
    }

    void acknowledgementsNameWhatWeShip()
    {
        const QString document = LegalCopy::legalNoticesDocument();
        // The full document starts with the notices text unchanged, then a blank line before the
        // acknowledgements.
        QVERIFY(document.startsWith(LegalCopy::noticesText() + "\n\n"));
        for (const char *needle : {"Inter typeface", "SIL Open Font License", "Lucide", "ISC License", "pyrekordbox",
                                   "Copyright (c) 2022-2025 Dylan Jones", "MIT License", "testdata/"})
            QVERIFY2(document.contains(QLatin1String(needle)), needle);
    }

    void relativeTime_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("59 s") << qint64(59) << "just now";
        QTest::newRow("0 s") << qint64(0) << "just now";
        // A time in the future, as after a clock change, must not produce a negative count.
        QTest::newRow("an hour ahead") << qint64(-3600) << "just now";
        // The first full minute switches the wording, and a count of one takes the singular.
        QTest::newRow("60 s") << qint64(60) << "1 minute ago";
        QTest::newRow("2 h") << qint64(7200) << "2 hours ago";
    }
    void relativeTime()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // A fixed moment in UTC keeps the result free of the system clock and of daylight saving
        // changes.
        const QDateTime now(QDate(2026, 5, 1), QTime(12, 0), Qt::UTC);
        QCOMPARE(StartCopy::relativeTime(now.addSecs(-secondsAgo), now), expected);
        // Without a time there is no text at all, not an empty or default one.
        QVERIFY(!StartCopy::relativeTime(std::nullopt, now));
    }

    void pulsePhases()
    {
        // Reduce motion holds the rings at t = 0.35.
        const double t = KitMotion::pulseReducedMotionTime;
        // One cycle lasts 2.4 s and the rings are a third of a cycle apart: 0.35 / 2.4 = 0.1458,
        // then 0.4792 and 0.8125.
        const double expected[] = {0.1458, 0.4792, 0.8125};
        for (int ring = 0; ring < 3; ++ring) {
            const double phase = KitMotion::pulsePhase(t, ring);
            QVERIFY2(std::abs(phase - expected[ring]) < 5e-5, qPrintable(QString::number(phase)));
        }
        // Scale grows evenly from 0.45 to 1: 0.45 + 0.55 * 0.1458 = 0.530.
        QVERIFY(std::abs(KitMotion::pulseScale(KitMotion::pulsePhase(t, 0)) - 0.530) < 1e-3);
        QVERIFY(std::abs(KitMotion::pulseOpacity(KitMotion::pulsePhase(t, 2)) - 0.084) < 1e-3);
        // Full size exactly as it fades out, then back to 45 %.
        QCOMPARE(KitMotion::pulseScale(1.0), 1.0);
        QCOMPARE(KitMotion::pulseOpacity(1.0), 0.0);
        // A full cycle wraps to phase 0 and doesn't stay at 1, where the ring would be invisible.
        QCOMPARE(KitMotion::pulsePhase(2.4, 0), 0.0);
    }

    void meshPoints()
    {
        // The nine points form a 3 x 3 grid, row by row: index 1 is top middle, 4 the centre and 8
        // the bottom right corner.
        const auto still = KitMotion::meshPoints(0, 25);
        QCOMPARE(still[1][0], 0.5f);
        QCOMPARE(still[1][1], 0.0f);
        // This point's sine has an offset of 2.9, so it is already away from 0.5 at time 0, unlike
        // the top middle one.
        QCOMPARE(still[5][1], 0.5f + float(std::sin(2.9) * 0.10));
        // Corners have to stay put, or the mesh would pull away from the edges of its area.
        QCOMPARE(still[0], (std::array<float, 2>{0, 0}));
        QCOMPARE(still[8], (std::array<float, 2>{1, 1}));
        // The product is rounded to single precision before 0.5 is added.
        const double t = 1234.567;
        const auto moving = KitMotion::meshPoints(t, 25);
        // The centre's horizontal motion has a period of 25 * 1.24 = 31 s, an offset of 2.1 and a
        // swing of 0.16 to either side.
        const double angle = (t / (25 * 1.24)) * 2 * M_PI + 2.1;
        QCOMPARE(moving[4][0], 0.5f + float(std::sin(angle) * 0.16));
        // The top-middle point comes back every 25 x 1.08 = 27 s.
        QVERIFY(std::abs(KitMotion::meshPoints(27, 25)[1][0] - 0.5f) < 1e-6f);
    }

    void travellingLight()
    {
        // The light fades in at six times its phase, so 0.05 gives 0.3 and full strength is
        // reached at 1/6.
        QCOMPARE(KitMotion::lightOpacity(0.05), 0.3);
        QCOMPARE(KitMotion::lightOpacity(0.5), 1.0);
        QCOMPARE(KitMotion::lightOpacity(1.0 / 6), 1.0);
        QVERIFY(std::abs(KitMotion::lightPhase(0.9) - 0.5) < 1e-12);
    }

    void brandMark()
    {
        // The limit is exclusive: a mark of exactly 40 still counts as normal.
        QVERIFY(!BrandMarkGeometry::isSmall(40));
        QVERIFY(BrandMarkGeometry::isSmall(39.9));
        QCOMPARE(BrandMarkGeometry::borderWidth(1024), 4.0);
        // In proportion to the 4 at 1024, the border would be 0.25 here; 0.5 is the least it may
        // be.
        QCOMPARE(BrandMarkGeometry::borderWidth(64), 0.5);
        // The radius is 0.2237 of the size; the shadow's radius and offset below are 0.12 and 0.06
        // of it.
        QVERIFY(std::abs(BrandMarkGeometry::cornerRadius(1024) - 229.0688) < 1e-9);
        QVERIFY(std::abs(BrandMarkGeometry::shadowRadius(1024) - 122.88) < 1e-9);
        QVERIFY(std::abs(BrandMarkGeometry::shadowOffset(1024) - 61.44) < 1e-9);
        // The wedge: three rounded corners, starting on its vertical edge.
        const QString path = BrandMarkGeometry::wedgePath(false);
        QVERIFY(path.startsWith("M 821.640 512.000"));
        // Starting in the middle of an edge lets each corner be one whole arc, so three arcs and a
        // closing Z complete the outline.
        QCOMPARE(path.count(" A 30.000 30.000"), 3);
        QVERIFY(path.endsWith(" Z"));
        // The other variant starts at the same height but further right, at 841.320 instead of
        // 821.640.
        QVERIFY(BrandMarkGeometry::wedgePath(true).startsWith("M 841.320 512.000"));
    }
};

QTEST_GUILESS_MAIN(TestKitTexts)
#include "tst_kittexts.moc"
