// The working copy is written by another program; a damaged file must fail cleanly.
#include "Snapshot.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto s = Snapshot::decode(bytes)) {
        // What decodes must survive its own encoding.
        const auto again = Snapshot::fromJson(QJsonValue(s->toJson()));
        if (!again || !(*again == *s))
            __builtin_trap();
    }
    return 0;
}
