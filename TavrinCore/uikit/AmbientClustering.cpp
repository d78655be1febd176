/*
 * Picks one dominant colour out of a list of RGB samples. dominantColor groups the samples with
 * kMeans, rates the groups with score and returns the centre of the best one. Nothing is random
 * and no state survives a call, so the same samples in the same order give the same colour.
 */
#include "AmbientClustering.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace AmbientClustering {

double luma(const Point &p)
{
    return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
}

QList<Cluster> kMeans(const QList<Point> &points, int k, int passes)
{
    const qsizetype n = points.size();
    if (n == 0 || k < 1)
        return {};
    // There are never more centres than points: three samples with k = 5 start from three centres.
    const qsizetype kk = std::min<qsizetype>(n, k);

    QList<Point> sorted = points;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Point &a, const Point &b) { return luma(a) < luma(b); });
    QList<Point> centers(kk);
    // The seeds are the middles of kk equal slices of the luma order, which spreads them from dark
    // to bright. With n = 10 and kk = 5 the indices are 1, 3, 5, 7 and 9.
    for (qsizetype i = 0; i < kk; ++i)
        centers[i] = sorted[std::min(n * (2 * i + 1) / (2 * kk), n - 1)];

    QList<qsizetype> assignment(n, 0);
    const auto distance = [](const Point &a, const Point &b) {
        const double dr = a[0] - b[0], dg = a[1] - b[1], db = a[2] - b[2];
        return dr * dr + dg * dg + db * db;
    };
    for (int pass = 0; pass < passes; ++pass) {
        bool changed = false;
        for (qsizetype p = 0; p < n; ++p) {
            double best = std::numeric_limits<double>::max();
            qsizetype bestIndex = 0;
            for (qsizetype c = 0; c < kk; ++c) {
                const double d = distance(points[p], centers[c]);
                // The strict comparison gives a tie to the lower index, so of two equal centres
                // the later one gets no points.
                if (d < best) {
                    best = d;
                    bestIndex = c;
                }
            }
            if (bestIndex != assignment[p]) {
                assignment[p] = bestIndex;
                changed = true;
            }
        }
        QList<Point> sums(kk, Point{0, 0, 0});
        QList<qsizetype> counts(kk, 0);
        for (qsizetype p = 0; p < n; ++p) {
            for (int ch = 0; ch < 3; ++ch)
                sums[assignment[p]][ch] += points[p][ch];
            ++counts[assignment[p]];
        }
        for (qsizetype c = 0; c < kk; ++c) {
            // A centre without points stays where it is, which avoids dividing by zero and lets it
            // win points in a later pass.
            if (counts[c] > 0) {
                for (int ch = 0; ch < 3; ++ch)
                    centers[c][ch] = sums[c][ch] / double(counts[c]);
            }
        }
        // This test comes after the update, so after any pass the centres are the means of the
        // assignment counted below.
        if (!changed)
            break;
    }

    QList<qsizetype> counts(kk, 0);
    for (qsizetype a : assignment)
        ++counts[a];
    QList<Cluster> clusters;
    for (qsizetype c = 0; c < kk; ++c) {
        // Empty clusters are dropped, so the result can be shorter than k.
        if (counts[c] > 0)
            clusters.append({centers[c], int(counts[c])});
    }
    return clusters;
}

double score(const Cluster &cluster, int total)
{
    const AmbientColor::HSB c = AmbientColor{cluster.center[0], cluster.center[1], cluster.center[2]}.hsb();
    const double weight = (c.brightness < 0.12 || c.brightness > 0.97) ? 0.2 : 1.0;
    // The 0.15 keeps pure greys above zero. Half of the samples at saturation 0.65 score 0.5 * 0.8
    // = 0.4, but only 0.08 when the centre is nearly black or white. The total must not be zero.
    return (double(cluster.count) / double(total)) * (c.saturation + 0.15) * weight;
}

std::optional<AmbientColor> dominantColor(const QList<Point> &samples)
{
    if (samples.isEmpty())
        return std::nullopt;
    const QList<Cluster> clusters = kMeans(samples, clusterCount, iterations);
    if (clusters.isEmpty())
        return std::nullopt;
    const Cluster *best = &clusters.first();
    if (clusters.size() > 1) {
        double bestScore = score(*best, int(samples.size()));
        for (const Cluster &cluster : clusters) {
            const double s = score(cluster, int(samples.size()));
            if (s > bestScore) {
                bestScore = s;
                best = &cluster;
            }
        }
    }
    return AmbientColor{best->center[0], best->center[1], best->center[2]};
}

} // namespace AmbientClustering
