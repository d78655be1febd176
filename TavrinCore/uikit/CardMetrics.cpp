/*
 * Works out the card's width and artwork side in steps: growth with height, optional shrinking on
 * short windows, then optional widening that never makes the card narrower. It also merges two
 * optional placements.
 */
#include "CardMetrics.h"

#include "KitRounding.h"

#include <algorithm>

CardMetrics CardMetrics::make(QSizeF available, bool allowsShrink, bool widensInLandscape)
{
    const double w = available.width();
    const double h = available.height();
    // Runs from 0 at height 950 to 1 at 1350. A height of 1150 gives 0.5, hence a width of at most
    // 590 and an artwork side of 260.
    const double t = h <= 950 ? 0.0 : std::min((h - 950) / 400, 1.0);

    CardMetrics metrics;
    metrics.cardWidth = std::min(std::max(w - 48, 520.0), roundHalfAwayFromZero(560 + 60 * t));
    metrics.artworkSize = roundHalfAwayFromZero(240 + 40 * t);
    // A height of 780 gives 240 - 35 = 205; the floor of 168 takes over below about 674.
    if (allowsShrink && h < 880)
        metrics.artworkSize = std::max(roundHalfAwayFromZero(240 - 0.35 * (880 - h)), 168.0);
    if (widensInLandscape) {
        if (h < w) {
            metrics.cardWidth = std::max(metrics.cardWidth, std::min(roundHalfAwayFromZero(w - 96), landscapeMaxWidth));
        } else if (w >= 900 && h >= 1000) {
            metrics.cardWidth =
                std::max(metrics.cardWidth, std::min(roundHalfAwayFromZero(w - 96), largePortraitMaxWidth));
            metrics.artworkSize = std::max(metrics.artworkSize, 300.0);
        }
    }
    return metrics;
}

namespace CardPlacementKey {

std::optional<CardPlacement> reduce(const std::optional<CardPlacement> &value,
                                    const std::optional<CardPlacement> &nextValue)
{
    return nextValue ? nextValue : value;
}

} // namespace CardPlacementKey
