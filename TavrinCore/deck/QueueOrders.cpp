#include "QueueOrders.h"

#include "StandardCollator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString kUndatedAscending = QStringLiteral("9999-12-31");
const QString kUndatedDescending;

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

// Each track's id, NUL-terminated as every QString's data is, back to back in
// one block; the ids of each order are slices of it. A slice is an ordinary
// QString: it detaches before any change while the block is shared.
std::vector<QStringList> sharedIDs(const QList<Track> &tracks, const std::vector<const std::vector<qint32> *> &orders)
{
    qsizetype total = 0;
    for (const Track &track : tracks)
        total += track.id.size() + 1;
    QString block(total, Qt::Uninitialized);
    char16_t *const base = reinterpret_cast<char16_t *>(block.data());
    std::vector<qsizetype> starts;
    starts.reserve(size_t(tracks.size()));
    char16_t *to = base;
    for (const Track &track : tracks) {
        starts.push_back(to - base);
        to = std::copy_n(reinterpret_cast<const char16_t *>(track.id.constData()), track.id.size(), to);
        *to++ = u'\0';
    }
    std::vector<QStringList> lists;
    for (const std::vector<qint32> *order : orders) {
        QStringList &ids = lists.emplace_back();
        ids.reserve(qsizetype(order->size()));
        for (const qint32 p : *order) {
            QString::DataPointer slice = std::as_const(block).data_ptr();  // one more reference to the block
            slice.setBegin(base + starts[size_t(p)]);
            slice.size = tracks[p].id.size();
            ids.append(QString(std::move(slice)));
        }
    }
    return lists;
}

} // namespace

QStringView QueueSortKeys::date(const Track &track, QueueSort sort)
{
    if (track.dateAdded)
        return *track.dateAdded;
    return sort == QueueSort::dateAddedAsc ? kUndatedAscending : kUndatedDescending;
}

double QueueSortKeys::bpm(const Track &track)
{
    return std::isnan(track.bpm) ? 0.0 : track.bpm;
}

QueueOrders QueueOrders::make(const QList<Track> &tracks, const QList<QueueSort> &sorts)
{
    QueueOrders orders;
    orders.m_trackCount = tracks.size();
    for (const QueueSort sort : sorts) {
        auto &slot = orders.m_orders[size_t(sort)];
        if (slot)
            continue;
        switch (sort) {
        case QueueSort::dateAddedDesc:
        case QueueSort::dateAddedAsc: {
            const bool descending = sort == QueueSort::dateAddedDesc;
            slot = positionsByKey(
                tracks, [&](qsizetype i) { return QueueSortKeys::date(tracks[i], sort); },
                [descending](QStringView a, QStringView b) { return descending ? a.compare(b) > 0 : a.compare(b) < 0; });
            break;
        }
        case QueueSort::titleAsc: {
            const QCollator collator = standardCollator();
            orders.m_titleLocale = collator.locale();
            orders.m_titleKeys.clear();
            orders.m_titleKeys.reserve(size_t(tracks.size()));
            for (const Track &track : tracks)
                orders.m_titleKeys.push_back(collator.sortKey(track.title));
            const auto &keys = orders.m_titleKeys;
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
    std::vector<QueueSort> made;
    std::vector<const std::vector<qint32> *> madeOrders;
    for (const QueueSort sort : allQueueSorts) {
        if (orders.m_orders[size_t(sort)]) {
            made.push_back(sort);
            madeOrders.push_back(&*orders.m_orders[size_t(sort)]);
        }
    }
    std::vector<QStringList> ids = sharedIDs(tracks, madeOrders);
    for (size_t i = 0; i < made.size(); ++i)
        orders.m_ids[size_t(made[i])] = std::move(ids[i]);
    return orders;
}

bool QueueOrders::has(QueueSort sort) const
{
    if (!m_orders[size_t(sort)])
        return false;
    return sort != QueueSort::titleAsc || m_titleLocale == standardCollator().locale();
}

void QueueOrders::adopt(QueueOrders &&other)
{
    if (other.m_trackCount != m_trackCount)
        return;
    for (const QueueSort sort : allQueueSorts) {
        const size_t i = size_t(sort);
        if (other.m_orders[i] && !has(sort)) {
            m_orders[i] = std::move(other.m_orders[i]);
            m_ids[i] = std::move(other.m_ids[i]);
            if (sort == QueueSort::titleAsc) {
                m_titleKeys = std::move(other.m_titleKeys);
                m_titleLocale = other.m_titleLocale;
            }
        }
    }
}
