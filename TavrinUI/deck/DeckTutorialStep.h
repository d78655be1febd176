#pragma once

#include <array>
#include <optional>

// The five steps of the deck tutorial, in order; raw values 1 to 5.
enum class DeckTutorialStep { keep = 1, sortOut = 2, later = 3, edits = 4, apply = 5 };

namespace DeckTutorialSteps {

inline constexpr std::array<DeckTutorialStep, 5> allCases = {
    DeckTutorialStep::keep,  DeckTutorialStep::sortOut, DeckTutorialStep::later,
    DeckTutorialStep::edits, DeckTutorialStep::apply,
};

[[nodiscard]] constexpr int rawValue(DeckTutorialStep step)
{
    return static_cast<int>(step);
}

[[nodiscard]] constexpr std::optional<DeckTutorialStep> fromRawValue(int raw)
{
    if (raw < 1 || raw > 5)
        return std::nullopt;
    return static_cast<DeckTutorialStep>(raw);
}

// No wrap-around at either end.
[[nodiscard]] constexpr std::optional<DeckTutorialStep> next(DeckTutorialStep step)
{
    return fromRawValue(rawValue(step) + 1);
}
[[nodiscard]] constexpr std::optional<DeckTutorialStep> previous(DeckTutorialStep step)
{
    return fromRawValue(rawValue(step) - 1);
}

} // namespace DeckTutorialSteps
