#pragma once

#include "DecodeError.h"
#include "FilterCombinator.h"
#include "FilterCriterion.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

// The deck's live filter as companion devices read it.
struct FilterSyncState {
    qint64 revision = 0; // raised by the deck on every change of its live filter
    FilterCombinator combinator = FilterCombinator::and_;
    QList<FilterCriterion> criteria;
    std::optional<QString> rev; // never set by this side; kept when read

    // Fails only on a missing or mistyped "revision", "combinator" or
    // "criteria", or a "rev" that is not a string. A criterion that cannot be
    // read (another version's kind, a bad payload) is dropped silently.
    [[nodiscard]] static Decoded<FilterSyncState> fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const FilterSyncState &) const = default;
};
