#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// What became of an entry that left the Change List.
enum class EntryFate { applied, coalesced };

[[nodiscard]] QString rawValue(EntryFate fate);
[[nodiscard]] std::optional<EntryFate> entryFateFromRawValue(const QString &text);

// The fates of the newest entries that left the Change List, keyed by the
// lower-cased id; in memory only, bounded to the 2048 keys recorded first most
// recently. Main thread.
class EntryFates
{
public:
    static constexpr qsizetype capacity = 2048;

    void record(const QStringList &ids, EntryFate fate);
    void record(const QSet<QString> &ids, EntryFate fate);
    [[nodiscard]] std::optional<EntryFate> fate(const QUuid &id) const;
    [[nodiscard]] std::optional<EntryFate> fate(const QString &id) const;

    [[nodiscard]] qsizetype size() const { return m_order.size(); }
    [[nodiscard]] const QList<QString> &order() const { return m_order; }

private:
    void recordOne(const QString &id, EntryFate fate);
    void trim();

    QHash<QString, EntryFate> m_fates;
    QList<QString> m_order;
};
