#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <expected>
#include <optional>

namespace demo {

// One entry of the beat grid: position in the bar (1-4), tempo as BPM x 100, time.
struct AnlzBeat {
    quint16 beatNumber = 1;
    quint16 tempo = 0;
    quint32 timeMs = 0;
};

// A memory cue (hotCue 0) or hot cue (1 = A, 2 = B, ...); a loop when loopEndMs is set.
struct AnlzCue {
    quint32 hotCue = 0;
    quint32 timeMs = 0;
    std::optional<quint32> loopEndMs;
    bool activeLoop = false;
    quint8 colorTableIndex = 0; // 0: none
    quint32 colorRgb = 0;       // 0xRRGGBB of colorTableIndex
    QString comment;
};

// Everything the three analysis files of one track hold. Preview buffers are
// already in the files' entry layout.
struct AnlzData {
    QString audioPath;           // PPTH
    QList<AnlzBeat> beats;       // PQTZ
    QByteArray monoPreview;      // PWAV: 400 entries, 1 byte (height 5 bits, whiteness 3 bits)
    QByteArray tinyPreview;      // PWV2: 100 entries, 1 byte (height 0-15)
    QByteArray monoDetail;       // PWV3: 150 entries a second, 1 byte
    QByteArray colorDetail;      // PWV5: 150 entries a second, 2 bytes (rgb 3x3 bits, height 5 bits)
    QByteArray colorPreview;     // PWV4: 1200 entries, 6 bytes
    QByteArray threeBandPreview; // PWV6: 1200 entries, 3 bytes (mid, high, low)
    QByteArray threeBandDetail;  // PWV7: 150 entries a second, 3 bytes (mid, high, low)
    std::array<quint16, 3> bandGains{100, 100, 100}; // PWVC: mid, high, low
    QList<AnlzCue> cues;
};

// Writes rekordbox's tagged analysis files: big-endian, a "PMAI" file header and
// one tagged section after another, in the tag order rekordbox itself uses.
class AnlzWriter
{
public:
    static constexpr int kPreviewEntries = 1200;
    static constexpr int kMonoPreviewEntries = 400;
    static constexpr int kTinyPreviewEntries = 100;
    static constexpr int kDetailPerSecond = 150;

    [[nodiscard]] static QByteArray dat(const AnlzData &data);
    [[nodiscard]] static QByteArray ext(const AnlzData &data);
    [[nodiscard]] static QByteArray twoEx(const AnlzData &data);

    // Writes ANLZ0000.DAT, .EXT and .2EX into folder (created when missing).
    [[nodiscard]] static std::expected<void, QString> writeFiles(const AnlzData &data, const QString &folder);
};

} // namespace demo
