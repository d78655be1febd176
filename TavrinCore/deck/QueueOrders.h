#pragma once

#include "QueueSort.h"
#include "Track.h"

#include <QList>
#include <QString>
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
    // The id of the track at a position, once any order is made. The ids share
    // one block, so a queue made of them touches one reference count instead
    // of one per track.
    [[nodiscard]] QString idAt(qsizetype position) const;
    // Takes the orders `other` has and this lacks; both must cover the same tracks.
    void adopt(QueueOrders &&other);

private:
    qsizetype m_trackCount = 0;
    std::array<std::optional<std::vector<qint32>>, allQueueSorts.size()> m_orders;
    // Each track's id, NUL-terminated as every QString's data is, back to back
    // in one block, and where each starts (one more at the end): one block for
    // all orders instead of a list of ids for each.
    QString m_idBlock;
    std::vector<qint32> m_idStarts;
    QLocale m_titleLocale;
};

// The key each queue order compares, and whether a comes before b by it
// (position breaks ties elsewhere).
namespace QueueSortKeys {
[[nodiscard]] QStringView date(const Track &track, QueueSort sort);
[[nodiscard]] double bpm(const Track &track);
} // namespace QueueSortKeys
