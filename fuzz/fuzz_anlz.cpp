// One analysis file as found on disk, after anything happened to it.
#include "AnlzParser.h"
#include "AnlzWaveform.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto contents = AnlzParser::read(bytes);
    if (!contents)
        return 0;
    // Every list came from entries inside the data: none can be longer than it.
    for (const auto *list : {&contents->threeBand, &contents->colorPreview, &contents->monoPreview})
        if (*list && qsizetype((*list)->size()) > bytes.size())
            __builtin_trap();
    if (contents->downbeats.size() > contents->beatCount)
        __builtin_trap();
    if (contents->threeBand) {
        const AnlzWaveform w(AnlzWaveform::Kind::threeBand, *contents->threeBand, contents->downbeats);
        if (!(w.amplitudeScale() >= 1))
            __builtin_trap();
        for (qsizetype i = -1; i <= w.columns().size(); ++i) {
            // Each bar is within the full height (give or take rounding).
            const auto h = w.heights(i, 56);
            constexpr double top = 56 + 1e-9;
            if (h.low < 0 || h.mid < 0 || h.high < 0 || h.low > top || h.mid > top || h.high > top)
                __builtin_trap();
        }
    }
    return 0;
}
