// The card's waveform strip: the geometry of a 1200-column three-band
// waveform with 16 cues in a 600-point strip, and the two looks of a playing
// card's strip rasterized at the size the scene graph would give them.
#include "WaveformGeometry.h"
#include "WaveformSeekBar.h"

#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::shared_ptr<const AnlzWaveform> threeBand(int columns)
{
    QList<WaveColumn> cols;
    cols.reserve(columns);
    for (int i = 0; i < columns; ++i)
        cols << WaveColumn{quint8(20 + (i * 13) % 100), quint8(10 + (i * 7) % 80), quint8((i * 5) % 60), 0};
    QList<double> beats;
    for (double t = 0; t < 360; t += 1.875)
        beats << t;
    return std::make_shared<const AnlzWaveform>(AnlzWaveform::Kind::threeBand, cols, beats);
}

QList<RBCue> sixteenCues()
{
    QList<RBCue> cues;
    for (int i = 0; i < 16; ++i) {
        RBCue c;
        c.kind = i % 2 == 0 ? 1 + (i / 2) % 3 : 0;
        c.inMsec = 10000 + i * 20000;
        c.outMsec = i % 4 == 0 ? c.inMsec + 8000 : -1;
        c.colorTableIndex = 1 + i;
        cues << c;
    }
    return cues;
}

// Everything the strip draws and the markers, for one frame.
void BM_Geometry(benchmark::State &state)
{
    const auto waveform = threeBand(1200);
    WaveformGeometry::Input input;
    input.waveform = waveform.get();
    input.cues = sixteenCues();
    input.duration = 360;
    input.progressFraction = 0.42;
    input.accent = QColor(120, 46, 224);
    QList<WaveformGeometry::FilledRect> rects;
    for (auto _ : state) {
        rects.clear();
        WaveformGeometry::appendCanvasRects(input, 600, 56, rects);
        auto markers = WaveformGeometry::cueMarkers(input.cues, input.duration, 600);
        benchmark::DoNotOptimize(rects.data());
        benchmark::DoNotOptimize(markers.data());
    }
}
BENCHMARK(BM_Geometry)->Unit(benchmark::kMicrosecond);

// The two looks of a playing card's strip at 2x, as a new size or new cues
// draw them; a time tick draws neither.
void BM_Looks(benchmark::State &state)
{
    const auto waveform = threeBand(1200);
    WaveformGeometry::Input input;
    input.waveform = waveform.get();
    input.cues = sixteenCues();
    input.duration = 360;
    input.accent = QColor(120, 46, 224);
    for (auto _ : state) {
        for (const auto look : {WaveformGeometry::StripLook::played, WaveformGeometry::StripLook::unplayed}) {
            const QImage image = WaveformSeekBar::lookImage(input, look, QSize(1200, 112), 2);
            benchmark::DoNotOptimize(image.constBits());
        }
    }
}
BENCHMARK(BM_Looks)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
