#pragma once

#include "QueueSort.h"
#include "Track.h"

#include <QCollatorSortKey>
#include <QList>
#include <QStringList>
#include <QLocale>
#include <array>
#include <optional>
#include <vector>

// The queue orders of one working copy, made once: sorting 100,000 tracks
// takes several frames (the title order most), so a rebuild walks a ready
// order with the filter's bits instead. Each order is a permutation of track
// positions by the order's key, ties in position order. Pure value; any thread.
class QueueOrders
{
public:
    // The orders of `sorts` over `tracks` (titles under the current collation).
    [[nodiscard]] static QueueOrders make(const QList<Track> &tracks, const QList<QueueSort> &sorts);

    [[nodiscard]] qsizetype trackCount() const { return m_trackCount; }
    // Ready for `sort`; the title order only under the collation it was made with.
    [[nodiscard]] bool has(QueueSort sort) const;
    // Positions in queue order; has(sort) must hold.
    [[nodiscard]] const std::vector<qint32> &order(QueueSort sort) const { return *m_orders[size_t(sort)]; }
    // The ids of order(sort), in that order. They share one block, so a queue
    // copied from them touches one reference count instead of one per track.
    [[nodiscard]] const QStringList &ids(QueueSort sort) const { return m_ids[size_t(sort)]; }
    // The title order's collation key of the track at a position.
    [[nodiscard]] const QCollatorSortKey &titleKey(qsizetype position) const { return m_titleKeys[size_t(position)]; }
    // Takes the orders `other` has and this lacks; both must cover the same tracks.
    void adopt(QueueOrders &&other);

private:
    qsizetype m_trackCount = 0;
    std::array<std::optional<std::vector<qint32>>, allQueueSorts.size()> m_orders;
    std::array<QStringList, allQueueSorts.size()> m_ids;
    std::vector<QCollatorSortKey> m_titleKeys;
    QLocale m_titleLocale;
};

// The key each queue order compares, and whether a comes before b by it
// (position breaks ties elsewhere).
namespace QueueSortKeys {
[[nodiscard]] QStringView date(const Track &track, QueueSort sort);
[[nodiscard]] double bpm(const Track &track);
} // namespace QueueSortKeys
