// The waveform strip's geometry: binning, bars, the played part, markers and
// their levels, tooltips and the time texts.
#include "WaveformGeometry.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace WaveformGeometry;

namespace {

AnlzWaveform wave(AnlzWaveform::Kind kind, QList<WaveColumn> columns, QList<double> downbeats = {})
{
    return AnlzWaveform(kind, std::move(columns), std::move(downbeats));
}

// Builds a cue from its kind and times in milliseconds. The default out point of -1 stands for a
// cue without a loop, and nullopt for one without a comment.
RBCue cue(int kind, int inMsec, int outMsec = -1, std::optional<QString> comment = std::nullopt)
{
    RBCue c;
    c.kind = kind;
    c.inMsec = inMsec;
    c.outMsec = outMsec;
    c.comment = std::move(comment);
    return c;
}

// Collects the column range of each bar the way a caller would: first the bar count for the width,
// then one range per index. A width that gives no bars yields an empty list.
QList<ColumnRange> ranges(qsizetype columns, double width)
{
    QList<ColumnRange> out;
    const int bars = barCount(width);
    for (int i = 0; i < bars; ++i)
        out << columnRange(i, columns, bars);
    return out;
}

} // namespace

class TestWaveformGeometry : public QObject
{
    Q_OBJECT

private slots:
    void binning_data()
    {
        QTest::addColumn<qsizetype>("columns");
        QTest::addColumn<double>("width");
        QTest::addColumn<QList<qsizetype>>("starts");
        // The starts match i * columns / bars rounded down: bar 3 gives 3 * 3 / 10 = 0.9, so 0,
        // and bar 4 gives 1.2, so 1. Columns repeat when there are more bars than columns.
        QTest::newRow("3 columns into 10 pt") << qsizetype(3) << 10.0 << QList<qsizetype>{0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
        QTest::newRow("1.5 pt: one bar") << qsizetype(3) << 1.5 << QList<qsizetype>{0};
        // The same rule when shrinking: 10 columns in 4 bars give 0, 2.5, 5 and 7.5, rounded down
        // to 0, 2, 5 and 7.
        QTest::newRow("more columns than points") << qsizetype(10) << 4.0 << QList<qsizetype>{0, 2, 5, 7};
    }
    void binning()
    {
        QFETCH(qsizetype, columns);
        QFETCH(double, width);
        QFETCH(QList<qsizetype>, starts);
        const QList<ColumnRange> r = ranges(columns, width);
        // QCOMPARE leaves the function on failure, so the indexing below stays within both lists.
        QCOMPARE(r.size(), starts.size());
        for (int i = 0; i < r.size(); ++i) {
            QCOMPARE(r[i].start, starts[i]);
            QVERIFY(r[i].end > r[i].start); // every bar covers a column
        }
        // The last bar must reach the final column, or the end of the track would be cut off the
        // strip.
        QCOMPARE(r.last().end, columns);
    }

    void barsFollowTheWidth_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("bars");
        QTest::addColumn<double>("pitch");
        QTest::newRow("0.5 pt draws nothing") << 0.5 << 0 << 0.0;
        // The bars share the full width, so a single bar is 1.5 pt wide and not 1.
        QTest::newRow("1.5 pt draws one bar") << 1.5 << 1 << 1.5;
        QTest::newRow("10 pt") << 10.0 << 10 << 1.0;
    }
    void barsFollowTheWidth()
    {
        QFETCH(double, width);
        QFETCH(int, bars);
        QFETCH(double, pitch);
        // The largest value stands last, so a bar that took the first column or an average would
        // get the wrong height.
        const AnlzWaveform w = wave(AnlzWaveform::Kind::mono, {{10, 0, 0, 0}, {20, 0, 0, 0}, {31, 0, 0, 0}});
        Input in;
        // The input holds a pointer, so the waveform must outlive it.
        in.waveform = &w;
        const QList<FilledRect> rects = canvasRects(in, width, 56);
        QCOMPARE(rects.size(), bars);
        // The list is empty at 0.5 pt, where first() would not be valid.
        if (bars > 0) {
            QCOMPARE(rects.first().rect.width(), pitch);
            // The one bar takes the largest column.
            if (bars == 1)
                QCOMPARE(rects.first().rect.height(), 56.0 * 31 / w.amplitudeScale());
            // Bars stand on the bottom edge of the 56 pt strip.
            QCOMPARE(rects.first().rect.bottom(), 56.0);
        }
    }

    void threeBandStacksWhiteOrangeBlue()
    {
        const AnlzWaveform w = wave(AnlzWaveform::Kind::threeBand, {{20, 10, 30, 0}, {0, 0, 0, 0}});
        Input in;
        in.waveform = &w;
        const QList<FilledRect> rects = canvasRects(in, 2, 56);
        QCOMPARE(rects.size(), 3); // the silent column draws nothing
        QCOMPARE(rects[0].color, highBandColor());
        QCOMPARE(rects[1].color, midBandColor());
        QCOMPARE(rects[2].color, lowBandColor());
        const double s = w.amplitudeScale();
        // The bands overlap instead of sitting end to end. The first rectangle has the height of
        // all three, 9.8 + 3.2 + 7.5 = 20.5 before scaling, and the later ones are painted over
        // it. The order of the list therefore matters: the low band comes last with its own 9.8.
        QCOMPARE(rects[0].rect.height(), 56 * (0.49 * 20 + 0.32 * 10 + 0.25 * 30) / s);
        QCOMPARE(rects[2].rect.height(), 56 * (0.49 * 20) / s);
    }

    void playedPart_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("dimmed");
        QTest::addColumn<double>("playheadX"); // NaN: none
        QTest::addColumn<int>("accentBars");
        QTest::newRow("not started: all grey") << 0.0 << false << qQNaN() << 0;
        // A quarter of 40 pt is x = 10: ten bars take the accent, and the 2 pt playhead is centred
        // there, so it starts at 9.
        QTest::newRow("a quarter") << 0.25 << true << 9.0 << 10;
        // Progress is cut to 1. All 40 bars are played, the playhead is centred on the right edge
        // at 39, and no unplayed part is left to dim.
        QTest::newRow("beyond the end") << 1.2 << false << 39.0 << 40;
    }
    void playedPart()
    {
        QFETCH(double, progress);
        QFETCH(bool, dimmed);
        QFETCH(double, playheadX);
        QFETCH(int, accentBars);
        const AnlzWaveform w = wave(AnlzWaveform::Kind::mono, QList<WaveColumn>(40, WaveColumn{20, 0, 0, 0}));
        Input in;
        in.waveform = &w;
        in.progressFraction = progress;
        in.accent = QColor(Qt::magenta);
        const QList<FilledRect> rects = canvasRects(in, 40, 56);
        // 40 equal mono columns on 40 pt give one rectangle per bar. They come first in the list,
        // followed by the dimming and then the playhead, which must be painted on top.
        const QList<FilledRect> bars = rects.mid(0, 40);
        const qsizetype playedBars = std::count_if(bars.cbegin(), bars.cend(),
                                                   [](const FilledRect &r) { return r.color == QColor(Qt::magenta); });
        QCOMPARE(playedBars, qsizetype(accentBars));
        const QList<FilledRect> after = rects.mid(40);
        QCOMPARE(after.size(), (dimmed ? 1 : 0) + (std::isnan(playheadX) ? 0 : 1));
        if (!std::isnan(playheadX)) {
            QCOMPARE(after.last().rect, QRectF(playheadX, 0, 2, 56));
            // QColor stores alpha as an integer, so the opacity is compared in whole percent.
            QCOMPARE(qRound(after.last().color.alphaF() * 100), 90);
        }
        // The dimming runs from the playhead's centre to the right edge, 10 to 40.
        if (dimmed)
            QCOMPARE(after.first().rect, QRectF(10, 0, 30, 56));
    }

    // The still looks the strip splits at the playhead; the input's progress is not theirs.
    void looks_data()
    {
        QTest::addColumn<int>("look");
        QTest::addColumn<int>("accentBars");
        QTest::addColumn<bool>("dimmed");
        QTest::newRow("fresh") << int(StripLook::fresh) << 0 << false;
        QTest::newRow("played") << int(StripLook::played) << 40 << false;
        QTest::newRow("unplayed") << int(StripLook::unplayed) << 0 << true;
    }
    void looks()
    {
        QFETCH(int, look);
        QFETCH(int, accentBars);
        QFETCH(bool, dimmed);
        const AnlzWaveform w = wave(AnlzWaveform::Kind::mono, QList<WaveColumn>(40, WaveColumn{20, 0, 0, 0}), {50.0});
        Input in;
        in.waveform = &w;
        in.duration = 100;
        // A progress that would give ten accent bars if a look took it into account; none of the
        // rows expects that number.
        in.progressFraction = 0.25;
        in.accent = QColor(Qt::magenta);
        QList<FilledRect> rects;
        appendLookRects(in, StripLook(look), 40, 56, rects);
        QCOMPARE(rects.size(), 40 + (dimmed ? 1 : 0) + 1); // bars, the dimming, the downbeat
        QCOMPARE(std::count_if(rects.cbegin(), rects.cend(),
                               [](const FilledRect &r) { return r.color == QColor(Qt::magenta); }),
                 qsizetype(accentBars));
        // The unplayed look is dimmed over its full width, not from the playhead on as in the
        // complete canvas.
        if (dimmed)
            QCOMPARE(rects[40].rect, QRectF(0, 0, 40, 56));
        // The downbeat at 50 s of 100 falls on x = 20 of 40 pt. It comes last, so the dimming does
        // not cover it.
        QCOMPARE(rects.last().rect, QRectF(20, 0, 1, 56));
    }

    void playedSplit_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("hasColumns");
        QTest::addColumn<double>("split"); // -1: none, the strip shows its fresh look
        QTest::newRow("not started") << 0.0 << true << -1.0;
        QTest::newRow("a quarter") << 0.25 << true << 10.0;
        QTest::newRow("beyond the end") << 1.2 << true << 40.0;
        // Without columns there are no bars to divide, so progress alone gives no split.
        QTest::newRow("no columns") << 0.25 << false << -1.0;
    }
    void playedSplit()
    {
        QFETCH(double, progress);
        QFETCH(bool, hasColumns);
        QFETCH(double, split);
        const AnlzWaveform w =
            wave(AnlzWaveform::Kind::mono, QList<WaveColumn>(hasColumns ? 40 : 0, WaveColumn{20, 0, 0, 0}));
        Input in;
        in.waveform = &w;
        in.progressFraction = progress;
        // The namespace is needed because this slot has the same name and would hide the function.
        QCOMPARE(WaveformGeometry::playedSplit(in, 40, 56).value_or(-1), split);
    }

    void withoutColumnsOnlyBeatsAndLoopsDraw()
    {
        // The third downbeat lies after the 100 s duration and must be left out.
        const AnlzWaveform w = wave(AnlzWaveform::Kind::mono, {}, {10.0, 50.0, 120.0});
        Input in;
        in.waveform = &w;
        in.duration = 100;
        // Progress is set, yet the rectangle count below leaves no room for a playhead or dimming:
        // both depend on having columns.
        in.progressFraction = 0.5;
        // At 100 pt for 100 s, one second is one point. The loop of kind 4 is skipped, while the
        // one from 90 s to 150 s is shortened to end at 100.
        in.cues = {cue(1, 20000, 30000), cue(0, 40000, 45000), cue(4, 60000, 70000), cue(2, 90000, 150000)};
        const QList<FilledRect> rects = canvasRects(in, 100, 56);
        QCOMPARE(rects.size(), 2 + 3); // beats at 10 and 50; loops of A, the memory cue and B (cut at W)
        QCOMPARE(rects[0].rect, QRectF(10, 0, 1, 56));
        QCOMPARE(rects[2].rect, QRectF(20, 0, 10, 56));
        QCOMPARE(rects[4].rect, QRectF(90, 0, 10, 56));
        QCOMPARE(qRound(rects[4].color.alphaF() * 100), 25);
        // A duration of 0 hides them all.
        in.duration = 0;
        QVERIFY(canvasRects(in, 100, 56).isEmpty());
    }

    void markerLevels_data()
    {
        QTest::addColumn<QList<int>>("seconds"); // hot cues on a 100 pt strip of 100 s
        QTest::addColumn<QList<int>>("levels");
        // Markers too close together move to the next level. 10, 12 and 14 take levels 0, 1 and 2;
        // the fourth, at 16, goes back to 0 although 10 is just 6 pt away. By 30 there is room
        // again.
        QTest::newRow("crowded") << QList<int>{10, 12, 14, 16, 30} << QList<int>{0, 1, 2, 0, 0};
        // A gap of 12 pt is enough for neighbours to share level 0.
        QTest::newRow("apart") << QList<int>{0, 12, 24} << QList<int>{0, 0, 0};
    }
    void markerLevels()
    {
        QFETCH(QList<int>, seconds);
        QFETCH(QList<int>, levels);
        QList<RBCue> cues;
        for (int s : seconds)
            cues << cue(1, s * 1000);
        QList<int> got;
        for (const CueMarker &m : cueMarkers(cues, 100, 100))
            got << m.level;
        QCOMPARE(got, levels);
    }

    void whichCuesGetMarkers_data()
    {
        QTest::addColumn<QList<RBCue>>("cues");
        QTest::addColumn<double>("duration");
        // An id is the cue's index in the list passed in, not its place among the markers, so it
        // keeps pointing to the right cue when others are dropped.
        QTest::addColumn<QList<int>>("ids");
        // A distance of exactly 50 ms still counts as the same spot: the memory cue gives way to
        // the hot cue. One millisecond more, in the next row, keeps both.
        QTest::newRow("memory cue 50 ms from a hot cue")
            << QList<RBCue>{cue(1, 10000), cue(0, 10050)} << 100.0 << QList<int>{0};
        QTest::newRow("memory cue 51 ms away")
            << QList<RBCue>{cue(1, 10000), cue(0, 10051)} << 100.0 << QList<int>{0, 1};
        // The rule works in both directions and whatever the list order. The memory cue at index 0
        // is dropped and the hot cue keeps id 1.
        QTest::newRow("memory cue before its hot cue")
            << QList<RBCue>{cue(0, 9950), cue(2, 10000)} << 100.0 << QList<int>{1};
        QTest::newRow("kind 4") << QList<RBCue>{cue(4, 10000)} << 100.0 << QList<int>{};
        // The right edge is included: 100000 ms of 100 s lands on x = 100 and is kept, while 1 ms
        // later is dropped.
        QTest::newRow("at exactly W") << QList<RBCue>{cue(1, 100000)} << 100.0 << QList<int>{0};
        QTest::newRow("beyond the duration") << QList<RBCue>{cue(1, 100001)} << 100.0 << QList<int>{};
        // Without a duration a time has no position, so even a cue at 0 gets no marker.
        QTest::newRow("duration 0") << QList<RBCue>{cue(1, 0)} << 0.0 << QList<int>{};
    }
    void whichCuesGetMarkers()
    {
        QFETCH(QList<RBCue>, cues);
        QFETCH(double, duration);
        QFETCH(QList<int>, ids);
        QList<int> got;
        for (const CueMarker &m : cueMarkers(cues, duration, 100)) {
            got << m.id;
            QCOMPARE(m.letter, m.cue.hotCueLabel());
        }
        QCOMPARE(got, ids);
    }

    void tooltips_data()
    {
        QTest::addColumn<RBCue>("cue");
        QTest::addColumn<QString>("text");
        QTest::newRow("hot cue") << cue(1, 65400) << "Hot Cue A · 1:05";
        QTest::newRow("comment") << cue(1, 65400, -1, QStringLiteral("Drop")) << "Drop · 1:05";
        // Tooltips drop the fraction of a second: 59999 ms reads 0:59. The playback time rounds
        // instead, so the two can differ by a second.
        QTest::newRow("memory cue") << cue(0, 59999) << "Memory Cue · 0:59";
        // The comment is present but empty, and the name of the cue kind must take its place.
        QTest::newRow("empty comment") << cue(0, 0, -1, QString()) << "Memory Cue · 0:00";
        // Minutes are not turned into hours: 4985 s is 83 * 60 + 5.
        QTest::newRow("long mix") << cue(9, 4985000) << "Hot Cue H · 83:05";
    }
    void tooltips()
    {
        QFETCH(RBCue, cue);
        QFETCH(QString, text);
        QCOMPARE(markerTooltip(cue), text);
    }

    void accessibility()
    {
        QCOMPARE(accessibilityValue(0.42), QStringLiteral("42 %"));
        // Values above 1 are cut to 100 %, and NaN reads as 0 % in place of a meaningless number.
        QCOMPARE(accessibilityValue(1.7), QStringLiteral("100 %"));
        QCOMPARE(accessibilityValue(qQNaN()), QStringLiteral("0 %"));
        QCOMPARE(accessibilityStep(5, 100), 0.05);
        // With a duration of 0 the division is impossible and the step falls back to 0.05.
        QCOMPARE(accessibilityStep(10, 0), 0.05);
        // The step is the first argument as a share of the second, 10 / 400. The first case also
        // gives 0.05, so this one tells the division from the fallback.
        QCOMPARE(accessibilityStep(10, 400), 0.025);
    }

    void playbackTime_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        // The seconds are rounded before they are split, so 59.5 becomes 60 and carries into the
        // minutes as 1:00, not 0:60.
        QTest::newRow("59.5") << 59.5 << "1:00";
        QTest::newRow("3599.4") << 3599.4 << "59:59";
        // NaN, infinity and negative times have no sensible minutes and seconds, so each shows
        // 0:00.
        QTest::newRow("NaN") << qQNaN() << "0:00";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "0:00";
        QTest::newRow("negative") << -1.0 << "0:00";
        QTest::newRow("83 minutes") << 4985.0 << "83:05";
    }
    void playbackTime()
    {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatPlaybackTime(seconds), text);
    }
};

QTEST_APPLESS_MAIN(TestWaveformGeometry)
#include "tst_waveformgeometry.moc"
