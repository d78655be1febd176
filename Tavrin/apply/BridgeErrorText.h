#pragma once

#include <QString>
#include <optional>

// The user's sentence for a bridge error code found anywhere in `text` (letter
// case ignored; the first code of the table wins); any other text unchanged,
// no text at all "The bridge reported an unknown error.". Pure, any thread.
[[nodiscard]] QString bridgeErrorText(const std::optional<QString> &text);
