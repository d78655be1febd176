/*
 * Turns a demo track into 16-bit mono sound: samples are computed in memory, wrapped in a WAV
 * header, and either kept as the final file or handed to ffmpeg as the source of an encode job.
 * Nothing is kept between calls. The order is synthesize, writeWav, encode, and the source files
 * have to exist until encode returns.
 */
#include "AudioMaker.h"

#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QThread>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace demo {

namespace {

// Hashes n to a value from -1 up to but not including 1. The top 53 bits fill a double exactly,
// and since no state is kept the same n gives the same noise in whatever order samples are made.
double noise(quint64 n)
{
    quint64 z = n * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) / double(1ull << 53) * 2.0 - 1.0;
}

void appendLe16(QByteArray &out, quint16 v)
{
    const quint16 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 2);
}

void appendLe32(QByteArray &out, quint32 v)
{
    const quint32 le = qToLittleEndian(v);
    out.append(reinterpret_cast<const char *>(&le), 4);
}

} // namespace

// A sine by recurrence: far cheaper than calling sin() for every sample.
class Oscillator
{
public:
    // Starts as if the samples at steps -1 and 0 had been made: sin(-w) and 0, with w the angle
    // per sample. The first next returns 0 and the second sin(w), since each following value is
    // 2cos(w) times the current one minus the one before.
    Oscillator(double hz, double sampleRate)
        : m_k(2.0 * std::cos(2.0 * std::numbers::pi * hz / sampleRate)),
          m_prev(-std::sin(2.0 * std::numbers::pi * hz / sampleRate))
    {}
    double next()
    {
        const double out = m_cur;
        const double following = m_k * m_cur - m_prev;
        m_prev = m_cur;
        m_cur = following;
        return out;
    }

private:
    double m_k;
    double m_prev;
    double m_cur = 0.0;
};

QByteArray AudioMaker::synthesize(const DemoTrack &t, double rootHz, quint32 seed)
{
    constexpr double tau = 2.0 * std::numbers::pi;
    const bool oneShot = t.role == TrackRole::sampler;
    // The library's length: cues, waveform and playhead then fit the audio.
    const double seconds = std::max(1, t.lengthSeconds);
    const int count = int(seconds * kSampleRate);
    const double bpm = t.bpmX100 > 0 ? t.bpmX100 / 100.0 : 120.0;
    const int beatSamples = std::max(1, int(std::lround(60.0 / bpm * kSampleRate)));
    // The seed fills the upper half and the track's index starts at bit 24, which leaves a track
    // 16777216 sample numbers, about 760 seconds at 22050 Hz, before it reaches its neighbour's.
    const quint64 noiseBase = (quint64(seed) << 32) ^ (quint64(t.index) << 24);

    // One beat of kick drum and of the off-beat hat envelope, repeated.
    std::vector<double> kick(static_cast<size_t>(beatSamples));
    std::vector<double> hat(static_cast<size_t>(beatSamples));
    for (int n = 0; n < beatSamples; ++n) {
        const double pos = double(n) / kSampleRate;
        // The pitch falls from 110 Hz towards 45 Hz: the sine's phase is the integral of 45 + 65
        // exp(-30 pos), so the drop has no jumps.
        kick[size_t(n)] =
            0.9 * std::sin(tau * (45.0 * pos + 65.0 * (1.0 - std::exp(-pos * 30.0)) / 30.0)) * std::exp(-pos * 14.0);
        // Shifts the decay by half a beat. At 120 BPM a beat is 11025 samples, and off is 0 at n =
        // 5513, midway between two kicks.
        const double off = double((n + beatSamples / 2) % beatSamples) / kSampleRate;
        hat[size_t(n)] = 0.18 * std::exp(-off * 70.0);
    }
    Oscillator root(rootHz, kSampleRate), fifth(rootHz * 1.5, kSampleRate), octave(rootHz * 2.0, kSampleRate),
        tremolo(bpm / 240.0, kSampleRate), siren(1.5, kSampleRate);

    std::vector<double> samples(static_cast<size_t>(count));
    double peak = 1e-9;
    // The siren's pitch moves between one and three times rootHz, so its phase is summed step by
    // step; multiplying the current pitch by the time would make the wave jump.
    double sirenPhase = 0.0;
    for (int i = 0; i < count; ++i) {
        const double s = double(i) / kSampleRate;
        double v = 0;
        if (oneShot) {
            // A rising and falling siren that dies away.
            sirenPhase += tau * rootHz * 2.0 * (1.0 + 0.5 * siren.next()) / kSampleRate;
            v = std::sin(sirenPhase) * std::exp(-1.8 * s);
        } else {
            const int n = i % beatSamples;
            v = kick[size_t(n)] + hat[size_t(n)] * noise(noiseBase + quint64(i))
                + 0.12 * (0.75 + 0.25 * tremolo.next()) * (root.next() + fifth.next() + octave.next());
        }
        const double fade = std::min({1.0, s / 0.02, (seconds - s) / 0.05});
        v *= std::max(0.0, fade);
        samples[size_t(i)] = v;
        peak = std::max(peak, std::abs(v));
    }
    QByteArray pcm;
    pcm.reserve(qsizetype(count) * 2);
    // Clips are scaled to the same peak, 0.6 of full range or 19660, which is why the whole clip
    // is computed before any sample is stored. The tiny starting peak keeps a silent clip from
    // dividing by zero.
    for (const double v : samples)
        appendLe16(pcm, quint16(qint16(std::lround(v / peak * 0.6 * 32767))));
    return pcm;
}

QByteArray AudioMaker::wav(const QByteArray &pcm, int sampleRate)
{
    QByteArray out;
    out.reserve(44 + pcm.size());
    out.append("RIFF");
    appendLe32(out, quint32(36 + pcm.size()));
    out.append("WAVEfmt ");
    appendLe32(out, 16);
    appendLe16(out, 1); // PCM
    appendLe16(out, 1); // mono
    appendLe32(out, quint32(sampleRate));
    appendLe32(out, quint32(sampleRate * 2));
    appendLe16(out, 2);
    appendLe16(out, 16);
    out.append("data");
    appendLe32(out, quint32(pcm.size()));
    out.append(pcm);
    return out;
}

std::expected<void, QString> AudioMaker::writeWav(const QString &path, const QByteArray &pcm)
{
    QSaveFile f(path);
    const QByteArray bytes = wav(pcm, kSampleRate);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return std::unexpected(QStringLiteral("Could not write %1: %2").arg(path, f.errorString()));
    return {};
}

QStringList AudioMaker::ffmpegArguments(const QList<EncodeJob> &jobs)
{
    QStringList args = {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                        QStringLiteral("error"), QStringLiteral("-y")};
    // All inputs come first, so input number i belongs to job i and the map below can name it.
    // Options apply to the next output file, which is why each target closes its own group.
    for (const EncodeJob &job : jobs)
        args << QStringLiteral("-i") << QFileInfo(job.source).absoluteFilePath();
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const EncodeJob &job = jobs[i];
        args << QStringLiteral("-map") << QStringLiteral("%1:a").arg(i) << QStringLiteral("-map_metadata")
             << QStringLiteral("-1");
        for (const QString &m : job.metadata)
            args << QStringLiteral("-metadata") << m;
        // Same input, same bytes: no encoder version or timestamps in the output.
        args << QStringLiteral("-fflags") << QStringLiteral("+bitexact") << QStringLiteral("-flags:a")
             << QStringLiteral("+bitexact");
        switch (job.format) {
        case AudioFormat::mp3:
            args << QStringLiteral("-codec:a") << QStringLiteral("libmp3lame") << QStringLiteral("-b:a")
                 << QStringLiteral("96k") << QStringLiteral("-f") << QStringLiteral("mp3");
            break;
        case AudioFormat::flac:
            args << QStringLiteral("-codec:a") << QStringLiteral("flac") << QStringLiteral("-f")
                 << QStringLiteral("flac");
            break;
        case AudioFormat::aiff:
            args << QStringLiteral("-codec:a") << QStringLiteral("pcm_s16be") << QStringLiteral("-f")
                 << QStringLiteral("aiff");
            break;
        case AudioFormat::wav:
            args << QStringLiteral("-codec:a") << QStringLiteral("pcm_s16le") << QStringLiteral("-f")
                 << QStringLiteral("wav");
            break;
        }
        // Absolute, so a name starting with "-" cannot read as an option.
        args << QFileInfo(job.target).absoluteFilePath();
    }
    return args;
}

std::expected<void, QString> AudioMaker::encode(const QString &ffmpeg, const QList<EncodeJob> &jobs)
{
    if (jobs.isEmpty())
        return {};
    const qsizetype processes = std::clamp<qsizetype>(QThread::idealThreadCount(), 1, 4);
    // Rounded up so no job is left over: 10 jobs on 4 processes give batches of 3, 3, 3 and 1,
    // while 5 jobs give 2, 2 and 1 and start only three.
    const qsizetype perProcess = (jobs.size() + processes - 1) / processes;
    std::vector<std::unique_ptr<QProcess>> running;
    std::vector<QList<EncodeJob>> batches;
    for (qsizetype from = 0; from < jobs.size(); from += perProcess) {
        batches.push_back(jobs.mid(from, perProcess));
        auto p = std::make_unique<QProcess>();
        p->setStandardInputFile(QProcess::nullDevice());
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(ffmpeg, ffmpegArguments(batches.back()));
        running.push_back(std::move(p));
    }
    for (size_t i = 0; i < running.size(); ++i) {
        QProcess &p = *running[i];
        // Waits up to five minutes for each process in turn while the others keep running. A
        // program that could not start also ends up here as not done.
        const bool done = p.waitForFinished(300000);
        if (done && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            continue;
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        if (!done)
            p.kill(), p.waitForFinished(5000);
        return std::unexpected(
            QStringLiteral("ffmpeg could not encode the audio files (%1 and others)%2")
                .arg(batches[i].first().target, err.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + err));
    }
    return {};
}

int AudioMaker::bitRate(AudioFormat format)
{
    switch (format) {
    case AudioFormat::mp3:
        return 96;
    case AudioFormat::flac:
        return 200;
    case AudioFormat::wav:
    case AudioFormat::aiff:
        // 22050 * 16 / 1000 gives 352 in whole numbers. The MP3 figure above has to match the 96k
        // in ffmpegArguments.
        return kSampleRate * 16 / 1000;
    }
    return 0;
}

} // namespace demo
