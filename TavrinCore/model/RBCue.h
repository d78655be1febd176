#pragma once

#include "DecodeError.h"
#include "RBColor.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// One cue point or loop of a track.
struct RBCue {
    int kind = 0;                       // 0 memory cue; 1-3 and 5-9 hot cues
    int inMsec = 0;                     // start, ms from the start of the track
    int outMsec = -1;                   // end of the loop; 0 or less: no loop
    std::optional<int> colorTableIndex; // 1 to 62 into palette()
    std::optional<QString> comment;
    bool activeLoop = false;

    static constexpr quint32 defaultColorHex = 0x28E214;

    // Cue colour table: index (1 to 62) to 0xRRGGBB. Built once, then read-only.
    [[nodiscard]] static const QHash<int, quint32> &palette();

    // Letter "A" to "H" of a hot cue; none for memory cues and kind 4.
    [[nodiscard]] std::optional<QString> hotCueLabel() const;
    [[nodiscard]] bool isMemoryCue() const { return kind == 0; }
    [[nodiscard]] bool isLoop() const { return outMsec > 0; }
    // The palette colour of colorTableIndex, the default green when unknown.
    [[nodiscard]] quint32 displayColorHex() const;
    [[nodiscard]] SrgbColor displayColor() const;
    // True when the display colour is light enough for a black letter.
    [[nodiscard]] bool prefersDarkLabel() const;
    [[nodiscard]] bool prefersDarkText() const { return prefersDarkLabel(); }

    [[nodiscard]] static Decoded<RBCue> fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const RBCue &) const = default;
};

[[nodiscard]] size_t qHash(const RBCue &cue, size_t seed = 0) noexcept;
