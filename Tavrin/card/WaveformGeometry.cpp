/*
 * Turns a waveform, cues and a playback position into rectangles and markers, in points, for a
 * strip of a given size. The live canvas and the still looks share the same bar and mark builders,
 * and the order of appending is the painting order, so later rectangles cover earlier ones. The
 * bar builder reports whether the strip has bars, and the dimming and the playhead depend on that
 * answer, while loops need only a duration. Nothing is kept between calls.
 */
#include "WaveformGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace WaveformGeometry {

QColor backgroundColor()
{
    return QColor::fromRgbF(0.08f, 0.08f, 0.10f);
}
QColor lowBandColor()
{
    return QColor(0x20, 0x53, 0xD9);
}
QColor midBandColor()
{
    return QColor(0xF2, 0xAA, 0x3C);
}
QColor highBandColor()
{
    return QColor(Qt::white);
}

namespace {

double clamp01(double v)
{
    // std::clamp would hand NaN back unchanged because its comparisons fail, so NaN is turned into
    // "nothing played" first.
    return std::isnan(v) ? 0.0 : std::clamp(v, 0.0, 1.0);
}

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(opacity));
    return color;
}

QColor cueColor(const RBCue &cue)
{
    return QColor::fromRgb(QRgb(0xFF000000u | cue.displayColorHex()));
}

// False when the strip has no bars at all (no columns, or under a point).
bool appendBars(const Input &input, double width, double height, QList<FilledRect> &out)
{
    if (!input.waveform)
        return false;
    const QList<WaveColumn> &columns = input.waveform->columns();
    const qsizetype n = columns.size();
    if (n == 0 || width < 1 || height < 1)
        return false;
    const int bars = barCount(width);
    // Dividing by the whole bar count spreads the remainder: 300.5 points hold 300 bars of about
    // 1.0017 points, with no gap at the right end.
    const double pitch = width / bars;
    // A scale that is not positive would break the divisions below, so heights then use the raw
    // values.
    const double scale = input.waveform->amplitudeScale() > 0 ? input.waveform->amplitudeScale() : 1.0;
    const double played = width * clamp01(input.progressFraction);
    const AnlzWaveform::Kind kind = input.waveform->kind();
    const AnlzWaveform::BandGains gains = input.waveform->bandGains();
    const QColor low = lowBandColor(), mid = midBandColor(), high = highBandColor();
    const QColor unplayedMono = QColor::fromRgbF(0.78f, 0.78f, 0.78f);
    // Band by band (bars never overlap each other), so equal colours come in
    // runs a painter can fill in one call.
    QList<FilledRect> layers[3];
    for (QList<FilledRect> &layer : layers)
        layer.reserve(bars);

    for (int i = 0; i < bars; ++i) {
        const ColumnRange range = columnRange(i, n, bars);
        quint8 v0 = 0, v1 = 0, v2 = 0, v3 = 0;
        // Each component keeps its own maximum over the bin, so a short peak survives in a narrow
        // strip; the four values may come from different columns.
        for (qsizetype c = range.start; c < range.end && c < n; ++c) {
            const WaveColumn &col = columns.at(c);
            v0 = std::max(v0, col.v0);
            v1 = std::max(v1, col.v1);
            v2 = std::max(v2, col.v2);
            v3 = std::max(v3, col.v3);
        }
        const double x = i * pitch;
        const auto bar = [&](int layer, double h, const QColor &color) {
            if (h >= 0.5)
                layers[layer].append({QRectF(x, height - h, pitch, h), color});
        };
        switch (kind) {
        // The three bars overlap from the bottom up, tallest first. With parts of 10, 5 and 3, a
        // scale of 20 and a height of 40 they are 36, 30 and 20 tall, which leaves 20 points of
        // low, 10 of mid and 6 of high visible.
        case AnlzWaveform::Kind::threeBand: {
            const double lowPart = gains.low * v0;
            const double midPart = gains.mid * v1;
            const double total = lowPart + midPart + gains.high * v2;
            bar(0, height * total / scale, high);
            bar(1, height * (lowPart + midPart) / scale, mid);
            bar(2, height * lowPart / scale, low);
            break;
        }
        // Here v0 to v2 are the colour, with full intensity at 127. v3 sets the height of the
        // faint bar behind, and v2 serves a second time as the height of the solid bar in front.
        case AnlzWaveform::Kind::colorPreview: {
            const QColor color = QColor::fromRgbF(float(std::min(v0 / 127.0, 1.0)), float(std::min(v1 / 127.0, 1.0)),
                                                  float(std::min(v2 / 127.0, 1.0)));
            bar(0, height * v3 / scale, withOpacity(color, 0.45));
            bar(1, height * v2 / scale, color);
            break;
        }
        case AnlzWaveform::Kind::mono:
            // A bar counts as played once its centre is reached, so it changes colour as a whole.
            bar(0, height * v0 / scale, x + pitch / 2 <= played ? input.accent : unplayedMono);
            break;
        }
    }
    for (const QList<FilledRect> &layer : layers)
        out.append(layer);
    return true;
}

} // namespace

int barCount(double width)
{
    // Catches NaN as well as widths under a point; the cap below keeps the conversion to int in
    // range. The result is at least 1, so it can be divided by.
    if (!(width >= 1))
        return 1;
    return std::max(1, int(std::floor(std::min(width, 1e6))));
}

ColumnRange columnRange(int index, qsizetype columns, int bars)
{
    // Ten columns on four bars give [0,2), [2,5), [5,7) and [7,10). With fewer columns than bars,
    // neighbours repeat a column: two on four give [0,1), [0,1), [1,2) and [1,2), because a range
    // is never empty.
    const qsizetype start = qsizetype(std::floor(double(index) * double(columns) / bars));
    const qsizetype next = qsizetype(std::floor(double(index + 1) * double(columns) / bars));
    return {start, std::max(start + 1, next)};
}

namespace {

// Downbeats, then loops.
void appendMarks(const Input &input, double width, double height, QList<FilledRect> &out)
{
    if (!(input.duration > 0))
        return;
    if (input.waveform) {
        const QColor beat = QColor::fromRgbF(1, 1, 1, 0.16f);
        for (double t : input.waveform->downbeats()) {
            const double x = width * t / input.duration;
            if (x >= 0 && x <= width)
                out.append({QRectF(x, 0, 1, height), beat});
        }
    }
    for (const RBCue &cue : input.cues) {
        // A cue without an end point is no loop. Of the others, hot cues and those of kind 0 are
        // shaded.
        if (cue.outMsec < 1 || !(cue.hotCueLabel() || cue.kind == 0))
            continue;
        const double xIn = width * cue.inMsec / 1000.0 / input.duration;
        const double xOut = width * cue.outMsec / 1000.0 / input.duration;
        // Drops loops that are empty, reversed or wholly outside the strip; one that is partly
        // inside is trimmed below. In a 240 second track on 480 points, a loop from 30000 to 34000
        // ms covers 60 to 68.
        if (!(xOut > 0 && xIn < xOut && xIn < width))
            continue;
        const double left = std::max(xIn, 0.0);
        out.append({QRectF(left, 0, std::min(xOut, width) - left, height), withOpacity(cueColor(cue), 0.25)});
    }
}

QColor dimColor()
{
    return QColor::fromRgbF(0, 0, 0, 0.3f);
}

} // namespace

void appendCanvasRects(const Input &input, double width, double height, QList<FilledRect> &out)
{
    // appendBars has to stay on the left of the condition: it must run even when nothing has been
    // played.
    if (appendBars(input, width, height, out) && input.progressFraction > 0) {
        const double played = width * clamp01(input.progressFraction);
        if (played < width)
            out.append({QRectF(played, 0, width - played, height), dimColor()});
        out.append(playheadRect(played, height));
    }
    appendMarks(input, width, height, out);
}

void appendLookRects(const Input &input, StripLook look, double width, double height, QList<FilledRect> &out)
{
    Input bars = input;
    // The real progress is replaced by an extreme, so mono bars are all accent or all plain and
    // the picture stays valid while the playhead moves.
    bars.progressFraction = look == StripLook::played ? 1.0 : 0.0;
    if (appendBars(bars, width, height, out) && look == StripLook::unplayed)
        out.append({QRectF(0, 0, width, height), dimColor()});
    appendMarks(input, width, height, out);
}

std::optional<double> playedSplit(const Input &input, double width, double height)
{
    // Repeats the conditions under which appendBars draws nothing; the two must stay in step, or a
    // playhead would appear on a strip without bars.
    if (!(input.progressFraction > 0) || !input.waveform || input.waveform->columns().isEmpty() || width < 1
        || height < 1)
        return std::nullopt;
    return width * clamp01(input.progressFraction);
}

FilledRect playheadRect(double split, double height)
{
    return {QRectF(std::max(split - 1, 0.0), 0, 2, height), QColor::fromRgbF(1, 1, 1, 0.9f)};
}

QList<FilledRect> canvasRects(const Input &input, double width, double height)
{
    QList<FilledRect> out;
    appendCanvasRects(input, width, height, out);
    return out;
}

QList<CueMarker> cueMarkers(const QList<RBCue> &cues, double duration, double width)
{
    QList<CueMarker> markers;
    if (!(duration > 0) || !(width > 0))
        return markers;
    // Hot cue times are gathered in a pass of their own because a memory cue may stand before the
    // hot cue that covers it.
    QList<int> hotCueTimes;
    for (const RBCue &cue : cues)
        if (cue.hotCueLabel())
            hotCueTimes << cue.inMsec;
    // Minus infinity lets the first marker on a level always fit.
    constexpr double never = -std::numeric_limits<double>::infinity();
    double lastX[3] = {never, never, never};
    for (int id = 0; id < cues.size(); ++id) {
        const RBCue &cue = cues.at(id);
        const std::optional<QString> letter = cue.hotCueLabel();
        if (!letter) {
            if (cue.kind != 0)
                continue;
            // A memory cue on a hot cue is the same place twice.
            const bool coveredByHotCue = std::any_of(hotCueTimes.cbegin(), hotCueTimes.cend(), [&cue](int t) {
                // Widened to 64 bits so the difference of two ints cannot overflow. With a hot cue
                // at 60000 ms, a memory cue at 60050 is dropped and one at 60051 stays.
                return std::abs(qint64(t) - cue.inMsec) <= memoryCueHotCueWindowMs;
            });
            if (coveredByHotCue)
                continue;
        }
        const double x = width * cue.inMsec / 1000.0 / duration;
        if (!(x >= 0 && x <= width))
            continue;
        // Takes the lowest level whose last marker is far enough to the left. Markers at 100, 105
        // and 110 get levels 0, 1 and 2, and one at 115 returns to level 0.
        int level = -1;
        for (int l = 0; l < 3 && level < 0; ++l)
            if (x >= lastX[l] + levelMinGap)
                level = l;
        // With all three levels crowded, the one whose last marker lies furthest left is reused,
        // so the overlap is smallest.
        if (level < 0)
            level = int(std::min_element(lastX, lastX + 3) - lastX);
        lastX[level] = x;
        markers.append({id, cue, x, letter, level});
    }
    return markers;
}

QString markerTooltip(const RBCue &cue)
{
    // Cuts the fraction off, unlike formatPlaybackTime: 65900 ms reads 1:05 here, while 65.9
    // seconds reads 1:06 there.
    const int seconds = std::max(cue.inMsec, 0) / 1000;
    const QString time = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const QString separator = QStringLiteral(" \u00B7 ");
    if (cue.comment && !cue.comment->isEmpty())
        return *cue.comment + separator + time;
    if (const std::optional<QString> letter = cue.hotCueLabel())
        return QStringLiteral("Hot Cue ") + *letter + separator + time;
    return QStringLiteral("Memory Cue") + separator + time;
}

QString accessibilityValue(double progressFraction)
{
    return QString::number(qRound(clamp01(progressFraction) * 100)) + QStringLiteral(" %");
}

double accessibilityStep(double seekStepSeconds, double duration)
{
    return duration > 0 ? seekStepSeconds / duration : 0.05;
}

QString formatPlaybackTime(double seconds)
{
    if (!std::isfinite(seconds) || !(seconds > 0))
        return QStringLiteral("0:00");
    // Rounding before the split into minutes keeps 59.6 seconds from reading "0:60"; it gives
    // "1:00".
    const long long total = std::llround(seconds);
    return QStringLiteral("%1:%2").arg(total / 60).arg(total % 60, 2, 10, QLatin1Char('0'));
}

} // namespace WaveformGeometry
