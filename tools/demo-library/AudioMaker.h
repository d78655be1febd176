#pragma once

#include "DemoPlan.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <expected>

namespace demo {

// Small audio clips for the demo tracks, as long as the library says: a kick,
// hats and a chord at the track's tempo. WAV is written here; other formats
// are encoded by ffmpeg.
class AudioMaker
{
public:
    static constexpr int kSampleRate = 22050;

    struct EncodeJob {
        QString source; // a WAV file
        QString target;
        AudioFormat format = AudioFormat::mp3;
        QStringList metadata; // "key=value" tags
    };

    // Mono signed 16-bit little-endian samples.
    [[nodiscard]] static QByteArray synthesize(const DemoTrack &track, double rootHz, quint32 seed);
    // A complete RIFF/WAVE file around mono 16-bit samples.
    [[nodiscard]] static QByteArray wav(const QByteArray &pcm, int sampleRate);
    [[nodiscard]] static std::expected<void, QString> writeWav(const QString &path, const QByteArray &pcm);
    // The arguments of one ffmpeg run that encodes all the jobs given (an
    // argument list, never a shell line).
    [[nodiscard]] static QStringList ffmpegArguments(const QList<EncodeJob> &jobs);
    // Runs the jobs in a few ffmpeg processes at once: starting ffmpeg costs
    // more than encoding a clip.
    [[nodiscard]] static std::expected<void, QString> encode(const QString &ffmpeg, const QList<EncodeJob> &jobs);
    // Typical bit rate in kbit/s that rekordbox would show for the format.
    [[nodiscard]] static int bitRate(AudioFormat format);
};

} // namespace demo
