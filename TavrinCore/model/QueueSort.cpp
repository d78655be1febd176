/*
 * Orders tracks by one of four criteria and maps those criteria to names, labels and JSON.
 * queueOrder picks a key and a comparison; stableOrder computes the key once per track and returns
 * indices, leaving the tracks untouched. sortQueue then applies the indices by moving the tracks
 * into a new list.
 */
#include "QueueSort.h"

#include "StandardCollator.h"

#include "EnumJson.h"
#include "Track.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Position ties a name to its case, so the order must follow the enum.
constexpr std::array<QStringView, 4> kNames = {u"dateAddedDesc", u"dateAddedAsc", u"titleAsc", u"bpmAsc"};

// Undated tracks go last in both date orders.
QString dateKeyDescending(const Track &track)
{
    // An empty text is smaller than any date text, so the descending comparison puts it at the
    // end.
    return track.dateAdded.value_or(QString());
}

QString dateKeyAscending(const Track &track)
{
    // Sorts above texts that begin with an earlier year, which puts undated tracks at the end when
    // ascending.
    return track.dateAdded.value_or(QStringLiteral("9999-12-31"));
}

// NaN is unordered against every number; as 0 (no tempo) the order stays strict weak.
double bpmKey(const Track &track)
{
    return std::isnan(track.bpm) ? 0.0 : track.bpm;
}

// Works for any key that can be moved. Keys 128, 90, 128 with an ascending comparison give the
// order 1, 0, 2: the two equal keys stay as they were. The front() call in the decltype is never
// executed; it only names the key's type.
template <typename Key, typename Less>
QList<qsizetype> stableOrder(const QList<Track> &tracks, Key key, Less less)
{
    // Keys sit beside their indices so the sort moves them together.
    using K = decltype(key(tracks.front()));
    std::vector<std::pair<K, qsizetype>> keyed;
    keyed.reserve(tracks.size());
    for (qsizetype i = 0; i < tracks.size(); ++i)
        keyed.emplace_back(key(tracks[i]), i);
    // Compares keys alone; ties need no index comparison because the sort is stable.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) { return less(a.first, b.first); });
    QList<qsizetype> order;
    order.reserve(tracks.size());
    for (const auto &entry : keyed)
        order.append(entry.second);
    return order;
}

} // namespace

QString rawValue(QueueSort sort)
{
    return EnumJson::caseName(sort, kNames);
}

std::optional<QueueSort> queueSortFromRawValue(QStringView text)
{
    return EnumJson::caseFromName<QueueSort>(text, kNames);
}

QString label(QueueSort sort)
{
    switch (sort) {
    case QueueSort::dateAddedDesc:
        return QStringLiteral("Recently Added First");
    case QueueSort::dateAddedAsc:
        return QStringLiteral("Oldest First");
    case QueueSort::titleAsc:
        return QStringLiteral("Title A-Z");
    case QueueSort::bpmAsc:
        return QStringLiteral("BPM Ascending");
    }
    return {};
}

QString shortLabel(QueueSort sort)
{
    switch (sort) {
    case QueueSort::dateAddedDesc:
        return QStringLiteral("Newest");
    case QueueSort::dateAddedAsc:
        return QStringLiteral("Oldest");
    case QueueSort::titleAsc:
        return QStringLiteral("Title");
    case QueueSort::bpmAsc:
        return QStringLiteral("BPM");
    }
    return {};
}

QJsonValue toJson(QueueSort sort)
{
    return rawValue(sort);
}

Decoded<QueueSort> queueSortFromJson(const QJsonValue &json)
{
    return EnumJson::decodeName<QueueSort>(json, kNames, u"QueueSort");
}

QList<qsizetype> queueOrder(const QList<Track> &tracks, QueueSort sort)
{
    if (tracks.isEmpty())
        return {};
    switch (sort) {
    case QueueSort::dateAddedDesc:
        return stableOrder(tracks, dateKeyDescending, std::greater<QString>());
    case QueueSort::dateAddedAsc:
        return stableOrder(tracks, dateKeyAscending, std::less<QString>());
    case QueueSort::titleAsc: {
        // Sort keys compare byte-wise: one collation per track, not per comparison.
        const QCollator collator = standardCollator();
        return stableOrder(
            tracks, [&](const Track &track) { return collator.sortKey(track.title); },
            [](const QCollatorSortKey &a, const QCollatorSortKey &b) { return a.compare(b) < 0; });
    }
    case QueueSort::bpmAsc:
        return stableOrder(tracks, bpmKey, std::less<double>());
    }
    return {};
}

void sortQueue(QList<Track> &tracks, QueueSort sort)
{
    // The order must be complete before the loop starts, since moving a track out leaves its title
    // and date unusable as keys. Each index occurs once, so no track is moved from twice.
    const QList<qsizetype> order = queueOrder(tracks, sort);
    QList<Track> sorted;
    sorted.reserve(tracks.size());
    for (const qsizetype index : order)
        sorted.append(std::move(tracks[index]));
    tracks = std::move(sorted);
}
