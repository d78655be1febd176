#pragma once

#include "AnlzWaveform.h"
#include "model/RBCue.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

// What the card's waveform strip draws, as plain rectangles and markers for a
// strip of a given size: bars binned to about one per point, the played part,
// downbeats, loops and the cue markers with their stacking levels.
namespace WaveformGeometry {

inline constexpr double stripHeight = 56;
inline constexpr double cornerRadius = 6;
inline constexpr double levelSpacing = 13; // head offset per marker level
inline constexpr double levelMinGap = 12;  // points to the last marker on a level
inline constexpr int memoryCueHotCueWindowMs = 50;

[[nodiscard]] QColor backgroundColor(); // 0.08, 0.08, 0.10
[[nodiscard]] QColor lowBandColor();    // #2053D9
[[nodiscard]] QColor midBandColor();    // #F2AA3C
[[nodiscard]] QColor highBandColor();   // white

// One filled rectangle of the strip, in drawing order.
struct FilledRect {
    QRectF rect;
    QColor color; // with its opacity in alpha
    bool operator==(const FilledRect &) const = default;
};

// Columns [start, end) that bar `index` of `bars` covers out of `columns`.
struct ColumnRange {
    qsizetype start = 0;
    qsizetype end = 0;
    bool operator==(const ColumnRange &) const = default;
};
[[nodiscard]] int barCount(double width);
[[nodiscard]] ColumnRange columnRange(int index, qsizetype columns, int bars);

struct Input {
    const AnlzWaveform *waveform = nullptr; // none: the strip has no bars
    QList<RBCue> cues;
    double duration = 0;         // seconds
    double progressFraction = 0; // clamped where drawn
    QColor accent;               // mono bars already played
};

// Bars, then the played part and playhead, then downbeats, then loops.
void appendCanvasRects(const Input &input, double width, double height, QList<FilledRect> &out);
[[nodiscard]] QList<FilledRect> canvasRects(const Input &input, double width, double height);

// The strip as still pictures, so that playing only moves the playhead: before
// anything is played it shows `fresh`; once played, `played` left of the
// playhead and `unplayed` right of it. Each is the whole strip with its
// downbeats and loops; the input's progress is not read.
enum class StripLook { fresh, played, unplayed };
void appendLookRects(const Input &input, StripLook look, double width, double height, QList<FilledRect> &out);
// Where the playhead splits the two looks, in points; nothing while the strip
// shows `fresh` (no bars, or nothing played).
[[nodiscard]] std::optional<double> playedSplit(const Input &input, double width, double height);
// The playhead at a split: two points wide, centred on it, never before the start.
[[nodiscard]] FilledRect playheadRect(double split, double height);

struct CueMarker {
    int id = 0; // index in the cue list
    RBCue cue;
    double x = 0;
    std::optional<QString> letter;
    int level = 0;
    bool operator==(const CueMarker &) const = default;
};
[[nodiscard]] QList<CueMarker> cueMarkers(const QList<RBCue> &cues, double duration, double width);

// "Hot Cue A · 1:05", "Drop · 1:05", "Memory Cue · 0:59".
[[nodiscard]] QString markerTooltip(const RBCue &cue);
// "42 %": the played percentage, clamped.
[[nodiscard]] QString accessibilityValue(double progressFraction);
// The adjustment step as a fraction: the seek step over the duration, else 0.05.
[[nodiscard]] double accessibilityStep(double seekStepSeconds, double duration);

// "m:ss" of whole seconds, minutes unwrapped; "0:00" for anything not above 0.
[[nodiscard]] QString formatPlaybackTime(double seconds);

} // namespace WaveformGeometry
