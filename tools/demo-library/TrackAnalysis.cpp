/*
 * Invents the analysis data of a demo track from its tempo, length, first beat and cues, without
 * reading audio. One pass builds a fine curve of low, mid and high levels over the whole track.
 * The detail waveforms are that curve turned into bytes, and the previews are the same curve
 * averaged into fewer windows, so all of them show the same shape. Variation comes from a hash of
 * the seed, the track's index and a counter, never from stored state, so equal input gives equal
 * output.
 */
#include "TrackAnalysis.h"

#include <QtMath>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace demo {

namespace {

// Position is meaning here: the entry at offset 0 belongs to cue colour index 1, so inserting or
// reordering entries changes the colour of existing indexes.
constexpr std::array<quint32, 62> kCuePalette = {
    0x305AFF, 0x5073FF, 0x508CFF, 0x50A0FF, 0x50B4FF, 0x50B0F2, 0x50AEE8, 0x45ACDB, 0x00E0FF, 0x19DAF0, 0x32D2E6,
    0x21B4B9, 0x20AAA0, 0x1FA392, 0x19A08C, 0x14A584, 0x14AA7D, 0x10B176, 0x30D26E, 0x37DE5A, 0x3CEB50, 0x28E214,
    0x7DC13D, 0x8CC832, 0x9BD723, 0xA5E116, 0xA5DC0A, 0xAAD208, 0xB4C805, 0xB4BE04, 0xBAB404, 0xC3AF04, 0xE1AA00,
    0xFFA000, 0xFF9600, 0xFF8C00, 0xFF7500, 0xE0641B, 0xE0461E, 0xE0301E, 0xE02823, 0xE62828, 0xFF376F, 0xFF2D6F,
    0xFF127B, 0xF51E8C, 0xEB2DA0, 0xE637B4, 0xDE44CF, 0xDE448D, 0xE630B4, 0xE619DC, 0xE600FF, 0xDC00FF, 0xCC00FF,
    0xB432FF, 0xB93CFF, 0xC542FF, 0xAA5AFF, 0xAA72FF, 0x8272FF, 0x6473FF};

struct Bands {
    double low = 0;
    double mid = 0;
    double high = 0;
};

// Cheap deterministic noise in [0, 1).
double noise(quint64 seed, quint64 n)
{
    // Relies on unsigned arithmetic wrapping round. The result depends on seed and n alone, so
    // columns can be worked out in any order.
    quint64 z = seed * 0x9E3779B97F4A7C15ull + n + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // Keeps the top 53 bits, as many as a double holds exactly, so the quotient can't round up to
    // 1.
    return double(z >> 11) / double(1ull << 53);
}

double ramp(double x, double from, double to)
{
    // Equal or reversed bounds become a step at `to` instead of a division by zero.
    if (to <= from)
        return x >= to ? 1.0 : 0.0;
    return std::clamp((x - from) / (to - from), 0.0, 1.0);
}

// One column every 1/150 s of the whole track.
std::vector<Bands> shape(const DemoTrack &t, quint64 seed)
{
    // At least one column, so a track of length 0 still gives the previews something to average.
    const int columns = std::max(1, t.lengthSeconds * AnlzWriter::kDetailPerSecond);
    std::vector<Bands> out(static_cast<size_t>(columns));
    const double length = std::max(1, t.lengthSeconds);
    if (t.bpmX100 <= 0) {
        // A one-shot: loud at once, then dying away.
        for (int c = 0; c < columns; ++c) {
            // x stays below 1, so the envelope falls from 1 at the start to about 0.03 (e to the
            // -3.5) at the end, before the noise is applied.
            const double x = double(c) / columns;
            const double env = std::exp(-3.5 * x) * (0.85 + 0.15 * noise(seed, quint64(c)));
            out[size_t(c)] = {env * 0.7, env, env * (0.4 + 0.3 * noise(seed + 1, quint64(c)))};
        }
        return out;
    }
    // The tempo is stored times 100, so 60 seconds become 6000: 12800 gives 0.46875 s a beat.
    const double beat = 6000.0 / t.bpmX100; // seconds
    const double first = t.firstBeatMs / 1000.0;
    // Section boundaries as fractions of the track, a little different per track.
    const double j = noise(seed, 1u << 30) * 0.04;
    // All boundaries move by the same j, from 0 to just under 0.04, so their order holds and the
    // outro starts before 0.90.
    const double buildStart = 0.10 + j, dropStart = 0.22 + j, breakStart = 0.50 + j, drop2Start = 0.60 + j,
                 outroStart = 0.86 + j;
    for (int c = 0; c < columns; ++c) {
        const double s = double(c) / AnlzWriter::kDetailPerSecond;
        const double x = s / length;
        // Position within the beat, 0 to 1. Columns before the first beat get a fixed phase,
        // because fmod of a negative number is negative and the exponential below would then grow
        // instead of decay.
        const double phase = s < first ? 0.9 : std::fmod((s - first) / beat, 1.0);
        const double kick = s < first ? 0.0 : std::exp(-phase * 9.0);
        // Peaks halfway between two beats, where the phase is 0.5.
        const double hat = std::exp(-std::abs(phase - 0.5) * 22.0);
        // Each column takes three consecutive noise numbers, one for each band, so the bands don't
        // flicker together.
        const double n1 = noise(seed, quint64(c) * 3);
        const double n2 = noise(seed, quint64(c) * 3 + 1);
        const double n3 = noise(seed, quint64(c) * 3 + 2);
        double kickLevel = 1.0, pad = 0.5, hats = 0.5;
        if (x < buildStart) {
            kickLevel = 0.8;
            pad = 0.15 + 0.15 * ramp(x, 0, buildStart);
            hats = 0.2;
        } else if (x < dropStart) {
            kickLevel = 0.85;
            pad = 0.3 + 0.4 * ramp(x, buildStart, dropStart);
            hats = 0.3 + 0.5 * ramp(x, buildStart, dropStart);
        } else if (x < breakStart) {
            pad = 0.75;
            hats = 0.8;
        } else if (x < drop2Start) {
            // The break drops the kick entirely; the low band keeps only its floor of 0.08 and a
            // little noise.
            kickLevel = 0.0;
            pad = 0.55 + 0.2 * ramp(x, breakStart, drop2Start);
            hats = 0.15 + 0.5 * ramp(x, breakStart, drop2Start);
        } else if (x < outroStart) {
            pad = 0.85;
            hats = 0.9;
        } else {
            kickLevel = 0.8;
            pad = 0.6 * (1.0 - ramp(x, outroStart, 1.0)) + 0.1;
            hats = 0.3 * (1.0 - ramp(x, outroStart, 1.0));
        }
        // Half a second of fade-in and one second of fade-out. On a one-second track the two
        // overlap and multiply.
        const double fade = ramp(s, 0, 0.5) * (1.0 - ramp(s, length - 1.0, length));
        // The sums can pass 1: a full kick gives 0.08 + 0.25 + 0.7 = 1.03 before noise. Clamping
        // keeps each band in 0 to 1.
        out[size_t(c)] = {fade * std::clamp(0.08 + kickLevel * (0.25 + 0.7 * kick) + 0.08 * n1, 0.0, 1.0),
                          fade * std::clamp(pad * (0.8 + 0.25 * n2), 0.0, 1.0),
                          fade * std::clamp(0.05 + hats * (0.25 + 0.55 * hat) + 0.15 * n3 * hats, 0.0, 1.0)};
    }
    return out;
}

// Averages columns into `count` windows, leaning towards the loudest column.
std::vector<Bands> windows(const std::vector<Bands> &detail, int count)
{
    std::vector<Bands> out(static_cast<size_t>(count));
    const size_t n = detail.size();
    for (int w = 0; w < count; ++w) {
        // With fewer columns than windows, neighbours share a column: 450 columns in 1200 windows
        // make windows 0, 1 and 2 all read column 0. The `from + 1` below keeps such windows from
        // being empty.
        const size_t from = n * size_t(w) / size_t(count);
        const size_t to = std::max(from + 1, n * size_t(w + 1) / size_t(count));
        Bands sum, peak;
        for (size_t i = from; i < to && i < n; ++i) {
            sum.low += detail[i].low;
            sum.mid += detail[i].mid;
            sum.high += detail[i].high;
            peak.low = std::max(peak.low, detail[i].low);
            peak.mid = std::max(peak.mid, detail[i].mid);
            peak.high = std::max(peak.high, detail[i].high);
        }
        // Number of columns really read; a window without columns keeps its zeros instead of
        // dividing by zero.
        const double k = double(std::min(to, n) - std::min(from, n));
        if (k > 0)
            out[size_t(w)] = {0.5 * (sum.low / k + peak.low), 0.5 * (sum.mid / k + peak.mid),
                              0.5 * (sum.high / k + peak.high)};
    }
    return out;
}

// The weights add up to 1.1, so three full bands need the clamp.
double loudness(const Bands &b)
{
    return std::clamp(0.45 * b.low + 0.35 * b.mid + 0.3 * b.high, 0.0, 1.0);
}

// Rounds to the nearest step from 0 to max: 0.5 with max 7 is 3.5 and becomes 4. max must fit in a
// byte.
quint8 level(double v, int max)
{
    return quint8(std::clamp(int(std::lround(v * max)), 0, max));
}

// Height in the low five bits, "whiteness" (treble) in the top three.
quint8 monoEntry(const Bands &b)
{
    return quint8(level(loudness(b), 31) | (level(b.high, 7) << 5));
}

} // namespace

quint32 TrackAnalysis::cueColor(int index)
{
    if (index < 1 || index > int(kCuePalette.size()))
        return 0;
    return kCuePalette[size_t(index - 1)];
}

// Kinds 1 to 3 pass unchanged and later ones move down by one, so 5 becomes 4 and 9 becomes 8.
// Zero or less, as for memory cues, gives 0.
quint32 TrackAnalysis::hotCueNumber(int kind)
{
    if (kind <= 0)
        return 0;
    return quint32(kind <= 3 ? kind : kind - 1);
}

AnlzData TrackAnalysis::make(const DemoTrack &t, quint32 seed)
{
    AnlzData d;
    d.audioPath = t.location;
    // The seed fills the upper half and the index the lower, so tracks of one library differ from
    // each other.
    const quint64 noiseSeed = (quint64(seed) << 32) ^ quint64(t.index);

    if (t.bpmX100 > 0) {
        const qint64 end = qint64(t.lengthSeconds) * 1000;
        for (qint64 n = 0;; ++n) {
            // Counted from the first beat each time, so rounding doesn't add up. At 12800 with a
            // first beat at 25 ms the beats fall at 25, 493 and 962 ms.
            const qint64 ms = t.firstBeatMs + n * 6000000 / t.bpmX100;
            if (ms >= end)
                break;
            d.beats.append({quint16(n % 4 + 1), quint16(t.bpmX100), quint32(ms)});
        }
    }

    const std::vector<Bands> detail = shape(t, noiseSeed);
    d.monoDetail.reserve(qsizetype(detail.size()));
    d.colorDetail.reserve(qsizetype(detail.size()) * 2);
    d.threeBandDetail.reserve(qsizetype(detail.size()) * 3);
    for (const Bands &b : detail) {
        d.monoDetail.append(char(monoEntry(b)));
        // Three bits each for low, mid and high, then five for loudness; the lowest two bits stay
        // 0. The high byte is stored first.
        const quint16 colour = quint16((level(b.low, 7) << 13) | (level(b.mid, 7) << 10) | (level(b.high, 7) << 7)
                                       | (level(loudness(b), 31) << 2));
        d.colorDetail.append(char(colour >> 8));
        d.colorDetail.append(char(colour & 0xff));
        // The stored order is mid, high, low, not the order of Bands; readers pick the bytes by
        // position.
        d.threeBandDetail.append(char(level(b.mid, 0x60)));
        d.threeBandDetail.append(char(level(b.high, 0x60)));
        d.threeBandDetail.append(char(level(b.low, 0x60)));
    }
    for (const Bands &b : windows(detail, AnlzWriter::kMonoPreviewEntries))
        d.monoPreview.append(char(monoEntry(b)));
    for (const Bands &b : windows(detail, AnlzWriter::kTinyPreviewEntries))
        d.tinyPreview.append(char(level(loudness(b), 15)));
    for (const Bands &b : windows(detail, AnlzWriter::kPreviewEntries)) {
        const double all = loudness(b);
        d.colorPreview.append(char(level(b.high, 127) | 0x80));
        d.colorPreview.append(char(level(all, 127)));
        d.colorPreview.append(char(level(std::max({b.low, b.mid, b.high}), 127)));
        d.colorPreview.append(char(level(b.low, 127)));
        d.colorPreview.append(char(level(b.mid, 127)));
        d.colorPreview.append(char(level(b.high * 0.8 + all * 0.2, 127)));
        d.threeBandPreview.append(char(level(b.mid, 0x30)));
        d.threeBandPreview.append(char(level(b.high, 0x30)));
        d.threeBandPreview.append(char(level(b.low, 0x30)));
    }
    // Hundredths in the order mid, high, low, giving 80 to 119, 100 to 159 and 250 to 399 after
    // truncation.
    d.bandGains = {quint16(80 + noise(noiseSeed, 7) * 40), quint16(100 + noise(noiseSeed, 8) * 60),
                   quint16(250 + noise(noiseSeed, 9) * 150)};

    for (const DemoCue &c : t.cues) {
        AnlzCue a;
        a.hotCue = hotCueNumber(c.kind);
        a.timeMs = quint32(c.inMsec);
        // Cues without a loop have an end of -1 in the database, which would turn into a huge
        // unsigned time; loopEndMs then keeps its default.
        if (c.outMsec > 0)
            a.loopEndMs = quint32(c.outMsec);
        a.activeLoop = c.activeLoop;
        // A cue without a colour gets index 0, for which cueColor() also returns 0.
        a.colorTableIndex = quint8(c.colorTableIndex.value_or(0));
        a.colorRgb = cueColor(c.colorTableIndex.value_or(0));
        a.comment = c.comment;
        d.cues.append(a);
    }
    return d;
}

} // namespace demo
