#pragma once

#include "AmbientColor.h"

#include <QList>

#include <array>
#include <optional>

// The pure half of the dominant-colour extraction: k-means over sampled RGB
// points and the score that prefers large, saturated, mid-bright clusters.
// Sampling the image lives with the views (AmbientPalette in TavrinUI).
namespace AmbientClustering {

using Point = std::array<double, 3>; // R, G, B in 0...1

struct Cluster {
    Point center{};
    int count = 0;
    bool operator==(const Cluster &) const = default;
};

inline constexpr int thumbnailEdge = 40;
inline constexpr int clusterCount = 5;
inline constexpr int iterations = 12;

[[nodiscard]] double luma(const Point &p);
[[nodiscard]] QList<Cluster> kMeans(const QList<Point> &points, int k, int iterations);
[[nodiscard]] double score(const Cluster &cluster, int total);
// The best-scoring cluster's centre; none for no samples. The earliest cluster wins ties.
[[nodiscard]] std::optional<AmbientColor> dominantColor(const QList<Point> &samples);

} // namespace AmbientClustering
