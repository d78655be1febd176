/*
 * Reads an array of journal entries and keeps those that decode, in their original order. The text
 * form does the parsing, then hands the array to fromJson().
 */
#include "LossyJournalEntries.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

Decoded<LossyJournalEntries> LossyJournalEntries::fromJson(const QJsonValue &json)
{
    if (!json.isArray())
        return std::unexpected(DecodeError{{}, QStringLiteral("expected an array")});
    const QJsonArray array = json.toArray();
    LossyJournalEntries result;
    result.entries.reserve(array.size());
    for (const QJsonValue &element : array) {
        // The element's error is dropped; only the count below shows that something was lost.
        if (auto entry = JournalEntry::fromJson(element))
            result.entries.append(std::move(*entry));
    }
    // Derived from the sizes: five elements with three decoded give 2.
    result.skippedCount = array.size() - result.entries.size();
    return result;
}

Decoded<LossyJournalEntries> LossyJournalEntries::fromJsonText(QByteArrayView text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(DecodeError{{}, QStringLiteral("invalid JSON: ") + error.errorString()});
    if (!document.isArray())
        return std::unexpected(DecodeError{{}, QStringLiteral("expected an array")});
    return fromJson(document.array());
}

size_t qHash(const LossyJournalEntries &value, size_t seed) noexcept
{
    // Each hash seeds the next, so the order of entries matters, as it does in operator==.
    for (const JournalEntry &entry : value.entries)
        seed = qHash(entry, seed);
    // Mixed in because equality compares the count too.
    return qHashMulti(seed, value.skippedCount);
}
