#pragma once

#include <QMetaType>
#include <QSizeF>

#include <optional>

// The track card's width and the side of its square artwork for the room the
// deck has. The card grows on tall windows; callers may let the artwork shrink
// on short ones and the card widen in landscape.
struct CardMetrics {
    Q_GADGET
    Q_PROPERTY(double cardWidth MEMBER cardWidth)
    Q_PROPERTY(double artworkSize MEMBER artworkSize)
public:
    static constexpr double landscapeMaxWidth = 780;
    static constexpr double largePortraitMaxWidth = 760;

    double cardWidth = 560;
    double artworkSize = 240;

    [[nodiscard]] static CardMetrics make(QSizeF available, bool allowsShrink, bool widensInLandscape);
    bool operator==(const CardMetrics &) const = default;
};

// Where a card sits horizontally; reported by the companion app's cards.
struct CardPlacement {
    double midX = 0;
    double width = 0;
    bool operator==(const CardPlacement &) const = default;
};

namespace CardPlacementKey {
// A later report replaces the current value unless it is empty.
[[nodiscard]] std::optional<CardPlacement> reduce(const std::optional<CardPlacement> &value,
                                                  const std::optional<CardPlacement> &nextValue);
} // namespace CardPlacementKey

Q_DECLARE_METATYPE(CardMetrics)
