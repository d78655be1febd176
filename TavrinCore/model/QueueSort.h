#pragma once

#include "DecodeError.h"

#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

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
