// Bridge reports arrive from another process: any bytes must decode or fail cleanly.
#include "ApplyReport.h"
#include "CheckReport.h"
#include "ResolveReport.h"
#include "UndoReport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto r = ApplyReport::fromJson(bytes))
        (void)ApplyReport::fromJson(r->toJson());
    (void)UndoReport::fromJson(bytes);
    (void)CheckReport::fromJson(bytes);
    (void)ResolveReport::fromJson(bytes);
    return 0;
}
