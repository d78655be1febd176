// One line of the Change List file, as found on disk after anything happened to it.
#include "DoneState.h"
#include "JournalEntry.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto e = JournalEntry::fromJsonText(text)) {
        const auto again = JournalEntry::fromJson(QJsonValue(e->toJson()));
        if (!again || !(*again == *e))
            __builtin_trap();
    }
    (void)DoneState::fromJsonText(text);
    return 0;
}
