// The card's rules that need no view: the missing-file test, the BPM text,
// the removal texts and the My Tags wheel.
#include "TrackCardRules.h"

#include <QTest>

class TestTrackCardRules : public QObject
{
    Q_OBJECT

private slots:
    void isFileMissing_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("fileType"); // 0: none
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("missing");
        QTest::newRow("absolute, no file") << "/Music/a.mp3" << 0 << false << true;
        QTest::newRow("absolute, file there") << "/Music/a.mp3" << 0 << true << false;
        // Same path and same absent file as the first row; the file type alone turns the answer to
        // not missing.
        QTest::newRow("streaming 19") << "/Music/a.mp3" << 19 << false << false;
        QTest::newRow("streaming 20") << "/Music/a.mp3" << 20 << false << false;
        // A path that does not start at the root is not reported as missing, even though the stub
        // says no file exists. The empty location behaves the same.
        QTest::newRow("relative") << "Music/a.mp3" << 0 << false << false;
        QTest::newRow("empty") << "" << 0 << false << false;
    }
    void isFileMissing()
    {
        QFETCH(QString, location);
        QFETCH(int, fileType);
        QFETCH(bool, exists);
        QFETCH(bool, missing);
        Track t;
        t.location = location;
        // For 0 the field keeps its default, so these rows test a track without a file type
        // instead of one with type 0.
        if (fileType)
            t.fileType = fileType;
        // The stub gives the row's answer for whatever path it is asked about, so the result does
        // not depend on the disk.
        QCOMPARE(TrackCardRules::isFileMissing(t, [exists](const QString &) { return exists; }), missing);
    }

    void bpmText_data()
    {
        QTest::addColumn<double>("bpm");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 124.0 << "124";
        QTest::newRow("one digit") << 127.5 << "127.5";
        QTest::newRow("rounded") << 123.45 << "123.5";
        // Rounding comes before the choice to drop the decimal: 127.96 becomes 128.0 and then
        // "128". Testing for a whole number first would give "128.0".
        QTest::newRow("rounds to whole") << 127.96 << "128";
    }
    void bpmText()
    {
        QFETCH(double, bpm);
        QFETCH(QString, text);
        // The fixed English locale keeps the decimal point the same on machines with other
        // settings.
        QCOMPARE(TrackCardRules::bpmText(bpm, QLocale(QLocale::English)), text);
    }

    void removalTexts_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("action");
        QTest::newRow("none") << -1 << ""
                              << ""
                              << "";
        QTest::newRow("unwanted") << 0 << "Sorted Out \u00B7 Unwanted"
                                  << "trash"
                                  << "Sort Out";
        QTest::newRow("defective") << 1 << "Sorted Out \u00B7 Defective"
                                   << "exclamationmark.triangle"
                                   << "Sort Out: Defective";
        QTest::newRow("duplicate") << 2 << "Sorted Out \u00B7 Duplicate"
                                   << "doc.on.doc"
                                   << "Sort Out: Duplicate";
        // The first value above the known reasons. Like -1 it must give empty texts, not those of
        // a neighbouring reason.
        QTest::newRow("unknown") << 3 << ""
                                 << ""
                                 << "";
    }
    void removalTexts()
    {
        QFETCH(int, reason);
        QFETCH(QString, badge);
        QFETCH(QString, symbol);
        QFETCH(QString, action);
        QCOMPARE(TrackCardRules::removalBadgeText(reason), badge);
        QCOMPARE(TrackCardRules::removalBadgeSymbol(reason), symbol);
        QCOMPARE(TrackCardRules::removalActionText(reason), action);
    }

    void scrolledOffset_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("overflow");
        QTest::addColumn<double>("pixelDelta");
        QTest::addColumn<double>("angleDelta");
        QTest::addColumn<double>("result"); // -1: not the tags' wheel
        // With an overflow of 0 there is nothing to scroll, so the function returns no value even
        // though the wheel moved.
        QTest::newRow("fits") << 0.0 << 0.0 << 0.0 << -120.0 << -1.0;
        // One notch of 120 moves the tags by 40, a third of the angle. The sign is reversed: a
        // negative delta raises the offset.
        QTest::newRow("notch down") << 0.0 << 100.0 << 0.0 << -120.0 << 40.0;
        QTest::newRow("notch up") << 60.0 << 100.0 << 0.0 << 120.0 << 20.0;
        // A pixel delta other than 0 is used as it is and the angle is ignored: 10 + 7 = 17, where
        // the notch would have given 50.
        QTest::newRow("pixels win") << 10.0 << 100.0 << -7.0 << -120.0 << 17.0;
        // Two notches would reach 90 + 80 = 170, which is cut to the overflow of 100.
        QTest::newRow("stops at the end") << 90.0 << 100.0 << 0.0 << -240.0 << 100.0;
        // 10 - 40 is cut to 0. This is still a value, so the wheel event belongs to the tags even
        // at the edge.
        QTest::newRow("stops at the top") << 10.0 << 100.0 << 0.0 << 120.0 << 0.0;
    }
    void scrolledOffset()
    {
        QFETCH(double, offset);
        QFETCH(double, overflow);
        QFETCH(double, pixelDelta);
        QFETCH(double, angleDelta);
        QFETCH(double, result);
        // Offsets lie between 0 and the overflow, so -1 cannot be mistaken for a real result.
        QCOMPARE(TrackCardRules::scrolledOffset(offset, overflow, pixelDelta, angleDelta).value_or(-1), result);
    }
};

QTEST_APPLESS_MAIN(TestTrackCardRules)
#include "tst_trackcardrules.moc"
