#pragma once

// Whose wording and colours the deck tutorial uses. This application always
// passes `mac`; `phone` and `pad` are the touch platforms of the companion.
enum class DeckTutorialPlatform { mac = 0, phone = 1, pad = 2 };

[[nodiscard]] constexpr bool isTouchPlatform(DeckTutorialPlatform platform)
{
    return platform != DeckTutorialPlatform::mac;
}
