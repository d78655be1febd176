#pragma once

#include "DecodeError.h"
#include "JournalEntry.h"

#include <QByteArrayView>
#include <QJsonValue>
#include <QList>

// A JSON array of entries read element by element: an element that does not
// decode is skipped and counted, never fatal. Only read, never written.
struct LossyJournalEntries {
    QList<JournalEntry> entries;
    qsizetype skippedCount = 0;

    // Fails only when the input is not an array.
    [[nodiscard]] static Decoded<LossyJournalEntries> fromJson(const QJsonValue &json);
    [[nodiscard]] static Decoded<LossyJournalEntries> fromJsonText(QByteArrayView text);

    bool operator==(const LossyJournalEntries &) const = default;
};

[[nodiscard]] size_t qHash(const LossyJournalEntries &value, size_t seed = 0) noexcept;
