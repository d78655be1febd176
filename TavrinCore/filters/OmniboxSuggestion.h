#pragma once

#include "FilterCriterion.h"

#include <QString>

// One row of the omnibox's suggestion list. Its identity is its criterion's id.
struct OmniboxSuggestion {
    QString title;
    QString hint;
    FilterCriterion criterion;

    [[nodiscard]] QString id() const { return criterion.id(); }
    bool operator==(const OmniboxSuggestion &) const = default;
};
