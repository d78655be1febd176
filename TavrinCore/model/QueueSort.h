#pragma once

#include "DecodeError.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

struct Track;

// The orders of the deck's queue; the text value is the case name.
enum class QueueSort {
    dateAddedDesc,
    dateAddedAsc,
    titleAsc,
    bpmAsc,
};

inline constexpr std::array<QueueSort, 4> allQueueSorts = {
    QueueSort::dateAddedDesc,
    QueueSort::dateAddedAsc,
    QueueSort::titleAsc,
    QueueSort::bpmAsc,
};

[[nodiscard]] QString rawValue(QueueSort sort);
// Exact, case-sensitive match; anything else gives nothing.
[[nodiscard]] std::optional<QueueSort> queueSortFromRawValue(QStringView text);

// "Recently Added First", "Oldest First", "Title A-Z", "BPM Ascending".
[[nodiscard]] QString label(QueueSort sort);
// "Newest", "Oldest", "Title", "BPM".
[[nodiscard]] QString shortLabel(QueueSort sort);

[[nodiscard]] QJsonValue toJson(QueueSort sort);
// Fails on anything but a string holding a case name.
[[nodiscard]] Decoded<QueueSort> queueSortFromJson(const QJsonValue &json);

// The queue order of `tracks` under `sort`, as indices into `tracks`. The sort
// is stable: tracks the order calls equal keep their relative order.
//   dateAddedDesc: newest date first; undated tracks last.
//   dateAddedAsc:  oldest date first; undated tracks last.
//   titleAsc:      the current locale's collation, ignoring case, with runs of
//                  digits compared by value ("Track 2" before "Track 10").
//   bpmAsc:        slowest first; a tempo that is not a number counts as
//                  unknown (0), so every order is a strict weak order.
// Dates compare as plain text.
[[nodiscard]] QList<qsizetype> queueOrder(const QList<Track> &tracks, QueueSort sort);

// Sorts `tracks` into the queue order of `sort` (see queueOrder).
void sortQueue(QList<Track> &tracks, QueueSort sort);
