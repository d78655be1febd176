// The card's rules that need no view: the missing-file test and the BPM text.
#include "TrackCardRules.h"

#include <QTest>

class TestTrackCardRules : public QObject
{
    Q_OBJECT

private slots:
    void isFileMissing_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<int>("fileType");  // 0: none
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("missing");
        QTest::newRow("absolute, no file") << "/Music/a.mp3" << 0 << false << true;
        QTest::newRow("absolute, file there") << "/Music/a.mp3" << 0 << true << false;
        QTest::newRow("streaming 19") << "/Music/a.mp3" << 19 << false << false;
        QTest::newRow("streaming 20") << "/Music/a.mp3" << 20 << false << false;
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
        if (fileType)
            t.fileType = fileType;
        QCOMPARE(TrackCardRules::isFileMissing(t, [exists](const QString &) { return exists; }), missing);
    }

    void bpmText_data()
    {
        QTest::addColumn<double>("bpm");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 124.0 << "124";
        QTest::newRow("one digit") << 127.5 << "127.5";
        QTest::newRow("rounded") << 123.45 << "123.5";
        QTest::newRow("rounds to whole") << 127.96 << "128";
    }
    void bpmText()
    {
        QFETCH(double, bpm);
        QFETCH(QString, text);
        QCOMPARE(TrackCardRules::bpmText(bpm, QLocale(QLocale::English)), text);
    }
};

QTEST_APPLESS_MAIN(TestTrackCardRules)
#include "tst_trackcardrules.moc"
