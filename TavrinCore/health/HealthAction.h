#pragma once

#include "FilterCriterion.h"
#include "HealthHint.h"

#include <variant>

// What the Fix button of a health finding does.
struct HealthAction {
    // Replace the deck's filter by this criterion alone.
    struct DeckFilter {
        FilterCriterion criterion;
        bool operator==(const DeckFilter &) const = default;
    };
    // The same, then look up the deck's first card online.
    struct Enrich {
        FilterCriterion criterion;
        bool operator==(const Enrich &) const = default;
    };
    // Nothing runs; the hint's text explains the fix.
    struct Hint {
        HealthHint hint = HealthHint::analyzeInRekordbox;
        bool operator==(const Hint &) const = default;
    };
    struct OpenTagManager {
        bool operator==(const OpenTagManager &) const = default;
    };

    using Payload = std::variant<DeckFilter, Enrich, Hint, OpenTagManager>;
    enum class Kind { deckFilter, enrich, hint, openTagManager };

    Payload payload = OpenTagManager{};

    [[nodiscard]] static HealthAction deckFilter(const FilterCriterion &criterion) { return {DeckFilter{criterion}}; }
    [[nodiscard]] static HealthAction enrich(const FilterCriterion &criterion) { return {Enrich{criterion}}; }
    [[nodiscard]] static HealthAction hint(HealthHint hint) { return {Hint{hint}}; }
    [[nodiscard]] static HealthAction openTagManager() { return {OpenTagManager{}}; }

    [[nodiscard]] Kind kind() const { return static_cast<Kind>(payload.index()); }
    template <typename T>
    [[nodiscard]] const T *as() const
    {
        return std::get_if<T>(&payload);
    }

    bool operator==(const HealthAction &) const = default;
};

[[nodiscard]] size_t qHash(const HealthAction &action, size_t seed = 0) noexcept;
