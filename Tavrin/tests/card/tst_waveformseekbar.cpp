// The waveform strip on screen: played left of the playhead, dimmed right of
// it, and a new position moves the split.
#include "WaveformSeekBar.h"

#include <QQuickWindow>
#include <QTest>

#include <memory>

class TestWaveformSeekBar : public QObject
{
    Q_OBJECT

private slots:
    void playedPartFollowsThePosition_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("splitX"); // -1: nothing played
        QTest::newRow("not started") << 0.0 << -1;
        QTest::newRow("half") << 0.5 << 100;
        QTest::newRow("later") << 0.8 << 160;
    }
    void playedPartFollowsThePosition()
    {
        QFETCH(double, progress);
        QFETCH(int, splitX);
        QQuickWindow window;
        window.resize(200, 56);
        WaveformSeekBar bar(window.contentItem());
        bar.setSize(QSizeF(200, 56));
        // Equal columns: every bar fills the strip's height.
        bar.setWaveform(std::make_shared<const AnlzWaveform>(
            AnlzWaveform::Kind::mono, QList<WaveColumn>(200, WaveColumn{20, 0, 0, 0}), QList<double>{}));
        bar.setAccentColor(QColor(0, 0, 255));
        bar.setDuration(100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A position before the one looked at: the split must move, not stay.
        bar.setProgressFraction(progress > 0 ? 0.1 : 0.3);
        QVERIFY(!window.grabWindow().isNull());
        bar.setProgressFraction(progress);
        const QImage image = window.grabWindow();
        QVERIFY(!image.isNull());
        const qreal dpr = image.devicePixelRatio();
        const int grey = qRound(255 * 0.78);
        if (splitX < 0) {
            QCOMPARE(qBlue(image.pixel(int(50 * dpr), int(52 * dpr))), grey);
            QCOMPARE(qBlue(image.pixel(int(150 * dpr), int(52 * dpr))), grey);
            return;
        }
        const auto px = [&](int x) { return image.pixel(int(x * dpr), int(52 * dpr)); };
        // Played: the accent; not played: the grey under the dimming.
        QCOMPARE(px(splitX - 10), qRgb(0, 0, 255));
        QVERIFY(std::abs(qRed(px(splitX + 10)) - qRound(grey * 0.7)) <= 2);
        // The playhead, near white.
        QVERIFY(qRed(px(splitX)) > 200);
    }
};

QTEST_MAIN(TestWaveformSeekBar)
#include "tst_waveformseekbar.moc"
