/*
 * Remembers what became of a bounded number of entries. The hash answers lookups and the list
 * holds the same keys, oldest first, so both must change together.
 */
#include "EntryFates.h"

#include "model/JournalEntry.h"

QString rawValue(EntryFate fate)
{
    return fate == EntryFate::applied ? QStringLiteral("applied") : QStringLiteral("coalesced");
}

std::optional<EntryFate> entryFateFromRawValue(const QString &text)
{
    if (text == QLatin1StringView("applied"))
        return EntryFate::applied;
    if (text == QLatin1StringView("coalesced"))
        return EntryFate::coalesced;
    return std::nullopt;
}

void EntryFates::record(const QStringList &ids, EntryFate fate)
{
    // Trimmed once after the batch, so the size may exceed the capacity while the loop runs.
    for (const QString &id : ids)
        recordOne(id, fate);
    trim();
}

void EntryFates::record(const QSet<QString> &ids, EntryFate fate)
{
    for (const QString &id : ids)
        recordOne(id, fate);
    trim();
}

void EntryFates::recordOne(const QString &id, EntryFate fate)
{
    const QString key = id.toLower();
    auto it = m_fates.find(key);
    // Appending a known key again would list it twice, and trimming the older copy would drop its
    // fate too early.
    if (it != m_fates.end()) {
        *it = fate; // keeps the age of its first recording
        return;
    }
    m_fates.insert(key, fate);
    m_order.append(key);
}

void EntryFates::trim()
{
    const qsizetype excess = m_order.size() - capacity;
    if (excess <= 0)
        return;
    // The hash is cleared first, while the list still names the keys: at 2050 keys, those at 0 and
    // 1 go.
    for (qsizetype i = 0; i < excess; ++i)
        m_fates.remove(m_order.at(i));
    m_order.remove(0, excess);
}

std::optional<EntryFate> EntryFates::fate(const QUuid &id) const
{
    return fate(JournalEntry::uuidText(id));
}

std::optional<EntryFate> EntryFates::fate(const QString &id) const
{
    const auto it = m_fates.constFind(id.toLower());
    if (it == m_fates.constEnd())
        return std::nullopt;
    return *it;
}
