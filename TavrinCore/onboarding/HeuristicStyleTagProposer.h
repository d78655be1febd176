#pragma once

#include "StyleTagProposal.h"

#include <QList>
#include <QString>
#include <optional>

struct Track;

// Proposes STYLE tags from a library's genres: every spelling is mapped to a
// style by a fixed keyword table, spellings of one genre are merged, and the
// most common styles are kept. Pure, any thread.
struct HeuristicStyleTagProposer {
    int minimumStyles = 5;      // kept however small their share
    int maximumStyles = 8;      // never more
    double minimumShare = 0.02; // beyond minimumStyles, of all classified tracks

    // The genres of the tracks outside the sampler folder that have one, most
    // tracks first, ties in ascending text order.
    [[nodiscard]] static QList<GenreCount> histogram(const QList<Track> &tracks);
    [[nodiscard]] StyleTagProposal propose(const QList<GenreCount> &histogram) const;
    // The style of one genre text; none for generic or blank genres.
    [[nodiscard]] static std::optional<QString> styleName(const QString &genre);
};
