/*
 * Sorts the positions of a track list by each requested key and holds the results together with
 * one block of all ids. make() builds them, adopt() merges those made elsewhere into an object for
 * the same tracks, has() tells whether an order may be used, and idAt() cuts an id out of the
 * block. The fallback keys in QueueSortKeys also serve to place edited tracks later, so a change
 * there affects both the sorting and the merging.
 */
#include "QueueOrders.h"

#include "StandardCollator.h"
#include "StringSlice.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Compares greater than earlier year-first dates, so undated tracks come last when ascending. It
// lives at file level because date() returns a view of it.
const QString kUndatedAscending = QStringLiteral("9999-12-31");
const QString kUndatedDescending;

// Computes each key once, before sorting. Keys 128, 90, 128 give the positions 1, 0, 2. Keys that
// are views or pointers must stay valid throughout the call.
template <typename Key, typename Less>
std::vector<qint32> positionsByKey(const QList<Track> &tracks, Key key, Less less)
{
    using K = decltype(key(qsizetype(0)));
    std::vector<std::pair<K, qint32>> keyed;
    keyed.reserve(size_t(tracks.size()));
    for (qsizetype i = 0; i < tracks.size(); ++i)
        keyed.emplace_back(key(i), qint32(i));
    // Stable: equal keys keep position order.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) { return less(a.first, b.first); });
    std::vector<qint32> order;
    order.reserve(keyed.size());
    for (const auto &entry : keyed)
        order.push_back(entry.second);
    return order;
}

} // namespace

// The view points into the track or a constant above, so it must not outlive the track.
QStringView QueueSortKeys::date(const Track &track, QueueSort sort)
{
    if (track.dateAdded)
        return *track.dateAdded;
    return sort == QueueSort::dateAddedAsc ? kUndatedAscending : kUndatedDescending;
}

double QueueSortKeys::bpm(const Track &track)
{
    // NaN has no place under less-than and would break the strict ordering that sorting and binary
    // search need.
    return std::isnan(track.bpm) ? 0.0 : track.bpm;
}

QueueOrders QueueOrders::make(const QList<Track> &tracks, const QList<QueueSort> &sorts)
{
    QueueOrders orders;
    orders.m_trackCount = tracks.size();
    for (const QueueSort sort : sorts) {
        auto &slot = orders.m_orders[size_t(sort)];
        // A sort listed twice is made once.
        if (slot)
            continue;
        switch (sort) {
        case QueueSort::dateAddedDesc:
        case QueueSort::dateAddedAsc: {
            const bool descending = sort == QueueSort::dateAddedDesc;
            slot = positionsByKey(
                tracks, [&](qsizetype i) { return QueueSortKeys::date(tracks[i], sort); },
                [descending](QStringView a, QStringView b) {
                    // The comparison is flipped rather than the result reversed, so equal dates
                    // keep library order in both directions.
                    return descending ? a.compare(b) > 0 : a.compare(b) < 0;
                });
            break;
        }
        case QueueSort::titleAsc: {
            // The keys go once sorted: about 120 bytes a track, and a few
            // moved tracks are placed by comparing their titles instead.
            const QCollator collator = standardCollator();
            // Kept so that has() can tell when the order no longer fits the current locale.
            orders.m_titleLocale = collator.locale();
            std::vector<QCollatorSortKey> keys;
            keys.reserve(size_t(tracks.size()));
            for (const Track &track : tracks)
                keys.push_back(collator.sortKey(track.title));
            // Sorting pointers spares moving the keys; they are taken only after the vector is
            // complete.
            slot = positionsByKey(
                tracks, [&](qsizetype i) { return &keys[size_t(i)]; },
                [](const QCollatorSortKey *a, const QCollatorSortKey *b) { return a->compare(*b) < 0; });
            break;
        }
        case QueueSort::bpmAsc:
            slot = positionsByKey(
                tracks, [&](qsizetype i) { return QueueSortKeys::bpm(tracks[i]); }, std::less<double>());
            break;
        }
    }
    if (sorts.isEmpty())
        return orders;
    qsizetype total = 0;
    for (const Track &track : tracks)
        total += track.id.size() + 1;
    // Ids "a7" and "b" need 5 units, "a7", NUL, "b", NUL, with starts 0, 3, 5. The total counts
    // each NUL, so the loop fills the block exactly.
    orders.m_idBlock = QString(total, Qt::Uninitialized);
    char16_t *const base = reinterpret_cast<char16_t *>(orders.m_idBlock.data());
    orders.m_idStarts.reserve(size_t(tracks.size()) + 1);
    char16_t *to = base;
    for (const Track &track : tracks) {
        orders.m_idStarts.push_back(qint32(to - base));
        to = std::copy_n(reinterpret_cast<const char16_t *>(track.id.constData()), track.id.size(), to);
        *to++ = u'\0';
    }
    orders.m_idStarts.push_back(qint32(to - base));
    return orders;
}

// Needs a position in range and at least one order made. The extra 1 drops the NUL: in the
// example, position 1 has length 5 - 3 - 1 = 1.
QString QueueOrders::idAt(qsizetype position) const
{
    const qint32 start = m_idStarts[size_t(position)];
    return sliceOf(m_idBlock, m_idBlock.constData() + start, m_idStarts[size_t(position) + 1] - start - 1);
}

bool QueueOrders::has(QueueSort sort) const
{
    if (!m_orders[size_t(sort)])
        return false;
    return sort != QueueSort::titleAsc || m_titleLocale == standardCollator().locale();
}

void QueueOrders::adopt(QueueOrders &&other)
{
    // Only the count is checked here; the caller must make sure that the tracks are the same.
    if (other.m_trackCount != m_trackCount)
        return;
    if (m_idStarts.empty()) {
        m_idBlock = std::move(other.m_idBlock);
        m_idStarts = std::move(other.m_idStarts);
    }
    for (const QueueSort sort : allQueueSorts) {
        const size_t i = size_t(sort);
        // Asks has() rather than the slot, so a title order from an old locale can be replaced.
        if (other.m_orders[i] && !has(sort)) {
            m_orders[i] = std::move(other.m_orders[i]);
            if (sort == QueueSort::titleAsc)
                m_titleLocale = other.m_titleLocale;
        }
    }
}
