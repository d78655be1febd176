#pragma once

#include "DecodeError.h"

#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// How the deck joins its criteria other than playlist criteria. The case
// names "and" and "or" are operator words in C++, hence the underscores;
// the text values are "and" and "or".
enum class FilterCombinator {
    and_,
    or_,
};

inline constexpr std::array<FilterCombinator, 2> allFilterCombinators = {
    FilterCombinator::and_,
    FilterCombinator::or_,
};

// "and" or "or".
[[nodiscard]] QString rawValue(FilterCombinator combinator);
// Exact, case-sensitive match; anything else gives nothing.
[[nodiscard]] std::optional<FilterCombinator> filterCombinatorFromRawValue(QStringView text);

// "AND" or "OR".
[[nodiscard]] QString label(FilterCombinator combinator);

[[nodiscard]] QJsonValue toJson(FilterCombinator combinator);
// Fails on anything but the string "and" or "or".
[[nodiscard]] Decoded<FilterCombinator> filterCombinatorFromJson(const QJsonValue &json);
