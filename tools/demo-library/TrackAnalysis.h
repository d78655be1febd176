#pragma once

#include "AnlzWriter.h"
#include "DemoPlan.h"

namespace demo {

// Makes up what rekordbox's analysis would have found in a demo track: a beat
// grid at the track's tempo, waveforms that follow an intro / drop / break /
// outro shape, band gains and the track's cues.
class TrackAnalysis
{
public:
    [[nodiscard]] static AnlzData make(const DemoTrack &track, quint32 seed);
    // The 0xRRGGBB colour of a cue colour index (1-62); 0 for none.
    [[nodiscard]] static quint32 cueColor(int index);
    // rekordbox's hot cue number in analysis files: A = 1 ... H = 8 (the
    // database's kinds skip 4).
    [[nodiscard]] static quint32 hotCueNumber(int kind);
};

} // namespace demo
