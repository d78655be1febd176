// Filter state sent by companion devices.
#include "FilterCriterion.h"
#include "FilterSyncState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QJsonValue value = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    (void)FilterSyncState::fromJson(value);
    if (const auto c = FilterCriterion::fromJson(value)) {
        const auto again = FilterCriterion::fromJson(c->toJson());
        if (!again || !(*again == *c))
            __builtin_trap();
    }
    return 0;
}
