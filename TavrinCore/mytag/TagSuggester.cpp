/*
 * Learns which tags go with which track properties and scores tracks against what was learnt.
 * Training turns tagged tracks into feature strings, numbers the useful ones as a vocabulary, and
 * then fits the tags of each category together on compact rows of those numbers. Suggesting
 * extracts features the same way, looks up their numbers and sums the matching weights per model,
 * so both sides depend on one shared numbering. Playlist suggestions stand apart: they count genre
 * key matches and use no model.
 */
#include "TagSuggester.h"

#include "GenreKey.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A feature must weigh more than this to be named as the reason for a suggestion; without one the
// suggestion carries no reason text.
constexpr double kReasonWeight = 0.15;
// A suggestion needs a feature sum above this, however high the bias lifts its probability. With
// bias 3 and sum -0.25 the probability is about 0.94, yet the tag is dropped.
constexpr double kFeatureGuard = -0.25;
// Weights no larger than this in magnitude are not stored; scoring skips a missing weight, which
// counts as zero.
constexpr double kKeptWeight = 0.0001;
constexpr double kExclusiveShare = 0.9;
constexpr double kFeatureShare = 0.95;

double sigmoid(double z)
{
    // The clamp keeps the exponential in a moderate range, so the result stays strictly between 0
    // and 1 even for extreme scores.
    return 1.0 / (1.0 + std::exp(-std::clamp(z, -30.0, 30.0)));
}

// Order by Unicode scalar value (UTF-16 code-unit order differs above the surrogates).
char16_t scalarOrderUnit(char16_t unit)
{
    if (unit < 0xD800)
        return unit;
    // Moves surrogates above the rest of the 16-bit range: E000..FFFF becomes D800..F7FF, and
    // D800..DFFF becomes F800..FFFF. The order inside each block is unchanged.
    return unit >= 0xE000 ? char16_t(unit - 0x800) : char16_t(unit + 0x2000);
}

bool scalarLess(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y)
            return scalarOrderUnit(x) < scalarOrderUnit(y);
    }
    return a.size() < b.size();
}

// Example rows in one flat array; row i is indices[offsets[i] .. offsets[i + 1]).
struct Rows {
    // The leading 0 is the start of the first row, and each row is closed by pushing its end. Rows
    // {0, 2} and {1} give offsets {0, 2, 3} and indices {0, 2, 1}; an empty row repeats the
    // previous offset.
    std::vector<int> offsets{0};
    std::vector<int> indices;
    int featureCount = 0;

    [[nodiscard]] size_t size() const { return offsets.size() - 1; }
};

// Fits every tag of one category at once: the tags share the rows and the
// step size, and each tag's sums run in row order exactly as a fit of its own
// would, so the result does not depend on which tags are fitted together.
// Weights are stored feature-major (w[f * tags + t]) to walk the rows once.
std::vector<TagSuggester::Fit> fitRows(const Rows &rows, const std::vector<std::vector<bool>> &labels,
                                       const TagSuggester::Options &options)
{
    const size_t n = rows.size();
    const size_t tags = labels.size();
    const size_t features = size_t(std::max(rows.featureCount, 0));
    std::vector<TagSuggester::Fit> fits(tags);
    std::vector<double> bias(tags);
    std::vector<double> targets(n * tags);
    for (size_t t = 0; t < tags; ++t) {
        const auto positives = double(std::count(labels[t].cbegin(), labels[t].cend(), true));
        // Starts from the log odds of the tag's share among the rows, so descent begins at the
        // base rate. The added halves keep the logarithm finite when no row or every row is
        // positive: 3 of 20 gives log(3.5 / 17.5), about -1.61.
        bias[t] = std::log((positives + 0.5) / ((double(n) - positives) + 0.5));
        for (size_t i = 0; i < n; ++i)
            targets[i * tags + t] = labels[t][i] ? 1.0 : 0.0;
    }
    std::vector<double> w(features * tags, 0.0);
    if (n > 0 && tags > 0) {
        const double count = double(n);
        std::vector<int> occurrences(features, 0);
        // Feature numbers index these arrays unchecked, so callers must keep them within 0 and
        // featureCount - 1.
        for (const int f : rows.indices)
            ++occurrences[size_t(f)];
        double squares = 0;
        for (const int c : occurrences) {
            const double freq = c / count;
            squares += freq * freq;
        }
        const double bound = 0.25 * (1.0 + squares);
        // Frequent features raise the bound and shorten the step; learningRate is only a ceiling.
        // Leaving the penalty aside, a ceiling of 0.5 holds until squares passes 7, because 0.25 *
        // (1 + 7) = 2 and 1 / 2 = 0.5.
        const double step = std::min(1.0 / (bound + options.l2 / count), options.learningRate);

        std::vector<double> gradient(w.size());
        std::vector<double> gradientBias(tags);
        std::vector<double> z(tags);
        for (int iteration = 0; iteration < options.iterations; ++iteration) {
            // Gradients are summed afresh over all rows before any weight moves, so every row of
            // an iteration sees the same weights.
            std::fill(gradient.begin(), gradient.end(), 0.0);
            std::fill(gradientBias.begin(), gradientBias.end(), 0.0);
            for (size_t i = 0; i < n; ++i) {
                const int *first = rows.indices.data() + rows.offsets[i];
                const int *last = rows.indices.data() + rows.offsets[i + 1];
                // z first collects each tag's score for this row and is then overwritten with the
                // residual, which the second walk over the features adds to the gradient.
                std::copy(bias.cbegin(), bias.cend(), z.begin());
                // Features are either present or absent, so the score is the plain sum of their
                // weights. A number repeated within a row would count twice.
                for (const int *f = first; f != last; ++f) {
                    const double *wf = w.data() + size_t(*f) * tags;
                    for (size_t t = 0; t < tags; ++t)
                        z[t] += wf[t];
                }
                const double *y = targets.data() + i * tags;
                for (size_t t = 0; t < tags; ++t) {
                    z[t] = sigmoid(z[t]) - y[t]; // now the residual
                    gradientBias[t] += z[t];
                }
                for (const int *f = first; f != last; ++f) {
                    double *gf = gradient.data() + size_t(*f) * tags;
                    for (size_t t = 0; t < tags; ++t)
                        gf[t] += z[t];
                }
            }
            // The penalty is divided by the row count together with the gradient, so it pulls less
            // as examples grow. The bias below gets no penalty and can follow the tag's base rate
            // freely.
            for (size_t k = 0; k < w.size(); ++k)
                w[k] -= step * (gradient[k] + options.l2 * w[k]) / count;
            for (size_t t = 0; t < tags; ++t)
                bias[t] -= step * gradientBias[t] / count;
        }
    }
    // Turns the feature-major table back into one weight list per tag, in the order of labels.
    for (size_t t = 0; t < tags; ++t) {
        fits[t].bias = bias[t];
        fits[t].weights.resize(features);
        for (size_t f = 0; f < features; ++f)
            fits[t].weights[f] = w[f * tags + t];
    }
    return fits;
}

// Only the whitespace tested below starts a new word, so "drum-AND bass" becomes "Drum-and Bass".
QString capitalized(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u2028' || c == u'\u2029' || c == u'\u0085'
            || c == u'\v' || c == u'\f') {
            out.append(c);
            wordStart = true;
            ++i;
            continue;
        }
        // A surrogate pair is taken as one unit, because half a pair has no case mapping of its
        // own.
        const qsizetype width = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString unit = text.mid(i, width);
        out.append(wordStart ? unit.toUpper() : unit.toLower());
        wordStart = false;
        i += width;
    }
    return out;
}

// A whole number, else 0; a bucket too large to add 2 to counts as 0 as well.
qint64 wholeNumberOrZero(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Converting back and comparing rejects spellings that parse but are not canonical, such as
    // "0124" or "+5".
    if (!ok || QString::number(value) != text)
        return 0;
    return value;
}

} // namespace

TagSuggester TagSuggester::train(const QList<Track> &tracks, const QList<TagCategory> &categories,
                                 const QList<RBPlaylist> &playlists)
{
    return train(tracks, categories, playlists, Options());
}

TagSuggester TagSuggester::train(const QList<Track> &tracks, const QList<TagCategory> &categories,
                                 const QList<RBPlaylist> &playlists, const Options &options)
{
    TagSuggester s;
    s.options = options;
    // Only plain playlists enter these two maps, so other kinds never produce a "pl=" feature,
    // neither here nor in suggestions.
    for (const RBPlaylist &playlist : playlists) {
        if (playlist.kind != RBPlaylist::Kind::playlist)
            continue;
        s.playlistNames.insert(playlist.id, playlist.name);
        for (const QString &trackID : playlist.trackIDs)
            s.playlistIDsByTrack[trackID].append(playlist.id);
    }
    for (const TagCategory &category : categories) {
        for (const TagDef &tag : category.tags) {
            // If two categories list the same tag id, the first one keeps it.
            if (!s.categoryOfTag.contains(tag.id))
                s.categoryOfTag.insert(tag.id, category.id);
        }
    }

    std::vector<const Track *> training;
    for (const Track &track : tracks) {
        // A track without any known tag counts neither towards the vocabulary nor as an example.
        if (std::any_of(track.tagIDs.cbegin(), track.tagIDs.cend(),
                        [&](const QString &id) { return s.categoryOfTag.contains(id); }))
            training.push_back(&track);
    }
    // The playlist and tag maps are already filled at this point, but with no models the suggester
    // reports itself as untrained.
    if (training.empty())
        return s;

    // Vocabulary: features on at least minFeatureCount and at most 95 % of the
    // training tracks, numbered in text order.
    // Each distinct feature text is kept once; a track holds the numbers of its own.
    QHash<QString, int> featureNumber;
    QList<QString> featureTexts;
    std::vector<qint64> documentCount;
    std::vector<std::vector<int>> distinctFeatures;
    distinctFeatures.reserve(training.size());
    for (const Track *track : training) {
        std::vector<int> numbers;
        // These numbers are provisional, given in order of first sight; the final ones follow once
        // the vocabulary has been chosen and sorted.
        for (const QString &feature : features(*track, s.playlistIDsByTrack.value(track->id))) {
            auto found = featureNumber.constFind(feature);
            if (found == featureNumber.cend()) {
                found = featureNumber.insert(feature, int(featureTexts.size()));
                featureTexts.append(feature);
                documentCount.push_back(0);
            }
            numbers.push_back(found.value());
        }
        std::sort(numbers.begin(), numbers.end());
        // Removing repeats makes documentCount count tracks rather than occurrences, and puts a
        // feature at most once in each row.
        numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        for (const int number : numbers)
            ++documentCount[size_t(number)];
        distinctFeatures.push_back(std::move(numbers));
    }
    const auto upper = qint64(double(training.size()) * kFeatureShare);
    // The upper limit never falls below minFeatureCount, or tiny libraries would lose everything.
    // With 2 training tracks, 95 % truncates to 1, but the limit becomes 2 and a feature on both
    // tracks survives.
    const qint64 most = std::max<qint64>(options.minFeatureCount, upper);
    for (qsizetype i = 0; i < featureTexts.size(); ++i) {
        if (documentCount[size_t(i)] >= options.minFeatureCount && documentCount[size_t(i)] <= most)
            s.featureNames.append(featureTexts.at(i));
    }
    // Sorting before numbering makes the numbers independent of the order in which tracks
    // introduced the features.
    std::sort(s.featureNames.begin(), s.featureNames.end(), scalarLess);
    s.vocabulary.reserve(s.featureNames.size());
    // Maps a provisional number to its final one; -1 marks a feature that was dropped.
    std::vector<int> kept(size_t(featureTexts.size()), -1);
    for (qsizetype i = 0; i < s.featureNames.size(); ++i) {
        s.vocabulary.insert(s.featureNames.at(i), int(i));
        kept[size_t(featureNumber.value(s.featureNames.at(i)))] = int(i);
        if (isIdentityFeature(s.featureNames.at(i)))
            s.identityFeatures.insert(int(i));
    }
    std::vector<std::vector<int>> examples;
    examples.reserve(training.size());
    for (const std::vector<int> &list : distinctFeatures) {
        std::vector<int> numbers;
        for (const int number : list) {
            if (kept[size_t(number)] >= 0)
                numbers.push_back(kept[size_t(number)]);
        }
        // Renumbering does not preserve order, so each row has to be sorted again.
        std::sort(numbers.begin(), numbers.end());
        examples.push_back(std::move(numbers));
    }
    distinctFeatures.clear();

    for (const TagCategory &category : categories) {
        QSet<QString> categoryTags;
        for (const TagDef &tag : category.tags)
            categoryTags.insert(tag.id);

        std::vector<size_t> positions;
        qsizetype single = 0;
        for (size_t i = 0; i < training.size(); ++i) {
            // Distinct tags of the category on the track; tag lists are short.
            const QList<QString> &ids = training[i]->tagIDs;
            int carried = 0;
            for (qsizetype a = 0; a < ids.size(); ++a) {
                // The look back over earlier ids stops a repeated tag from counting as two, which
                // would make a single-tag track seem to carry several.
                if (categoryTags.contains(ids.at(a)) && !ids.first(a).contains(ids.at(a)))
                    ++carried;
            }
            if (carried == 0)
                continue;
            // Only tracks with a tag of this category become examples. A negative for one tag is
            // therefore a track that carries another tag of the category, not one nobody has
            // tagged here.
            positions.push_back(i);
            if (carried == 1)
                ++single;
        }
        if (qsizetype(positions.size()) < options.minCategoryExamples)
            continue;

        // Even thinning keeps the choice reproducible.
        std::vector<size_t> kept;
        const size_t total = positions.size();
        if (qint64(total) > qint64(options.maxExamples)) {
            const int limit = std::max(options.maxExamples, 0);
            // Picks positions at equal distances: 10 tracks with a limit of 4 give spacing 2.5 and
            // positions 0, 2, 5 and 7. The cap at total - 1 keeps rounding from running past the
            // end.
            const double spacing = double(total) / double(std::max(limit, 1));
            for (int k = 0; k < limit; ++k)
                kept.push_back(positions[std::min(total - 1, size_t(spacing * k))]);
        } else {
            kept = positions;
        }
        s.trainedExamples.insert(category.id, int(kept.size()));
        // The share is taken over all carrying tracks, before thinning. With 18 of 20 tracks
        // holding exactly one tag, it is 0.9 and the category counts as exclusive.
        if (total > 0 && double(single) / double(total) >= kExclusiveShare)
            s.exclusiveCategoryIDs.insert(category.id);

        // The category's rows over the features they use, in ascending order,
        // so that each fit only touches those.
        std::vector<int> globalOf;
        {
            std::vector<int> used;
            for (const size_t i : kept)
                used.insert(used.end(), examples[i].cbegin(), examples[i].cend());
            std::sort(used.begin(), used.end());
            used.erase(std::unique(used.begin(), used.end()), used.end());
            globalOf = std::move(used);
        }
        // Translates vocabulary numbers into positions in globalOf. If the rows use 3, 7 and 40,
        // number 40 becomes 2. The search finds an exact match because globalOf was gathered from
        // these same rows.
        Rows rows;
        rows.featureCount = int(globalOf.size());
        for (const size_t i : kept) {
            for (const int f : examples[i])
                rows.indices.push_back(
                    int(std::lower_bound(globalOf.cbegin(), globalOf.cend(), f) - globalOf.cbegin()));
            rows.offsets.push_back(int(rows.indices.size()));
        }

        std::vector<const TagDef *> fitted;
        std::vector<std::vector<bool>> labels;
        for (const TagDef &tag : category.tags) {
            std::vector<bool> carries;
            carries.reserve(kept.size());
            qsizetype positives = 0;
            for (const size_t i : kept) {
                carries.push_back(training[i]->tagIDs.contains(tag.id));
                positives += carries.back() ? 1 : 0;
            }
            // A tag on every example leaves no negatives to learn from, and one on too few gives
            // too little evidence; neither gets a model.
            if (positives < options.minTagExamples || positives == qsizetype(kept.size()))
                continue;
            // fitted and labels grow in step, so index t means the same tag in fitted, labels and
            // the fits returned.
            fitted.push_back(&tag);
            labels.push_back(std::move(carries));
        }
        const std::vector<Fit> fits = fitRows(rows, labels, options);
        for (size_t t = 0; t < fitted.size(); ++t) {
            TagModel model{fitted[t]->id, category.id, fits[t].bias, {}};
            // Stores the weights under vocabulary numbers again, since suggestions knows nothing
            // of the category's local numbering.
            for (size_t f = 0; f < fits[t].weights.size(); ++f) {
                if (std::abs(fits[t].weights[f]) > kKeptWeight)
                    model.weights.insert(globalOf[f], fits[t].weights[f]);
            }
            s.models.append(std::move(model));
        }
    }
    return s;
}

TagSuggester::Fit TagSuggester::fitLogistic(const std::vector<std::vector<int>> &examples,
                                            const std::vector<bool> &labels, int featureCount, const Options &options)
{
    Rows rows;
    rows.featureCount = featureCount;
    for (const std::vector<int> &example : examples) {
        for (const int f : example) {
            // Numbers out of range are dropped here because fitRows uses them as indices without a
            // check.
            if (f >= 0 && f < featureCount)
                rows.indices.push_back(f);
        }
        // Closing the row even when nothing was kept holds row i in line with label i.
        rows.offsets.push_back(int(rows.indices.size()));
    }
    std::vector<bool> padded = labels; // a row without a label is a negative
    // This also cuts off surplus labels, which would otherwise be counted as positives in the
    // starting bias.
    padded.resize(rows.size(), false);
    return fitRows(rows, {padded}, options).front();
}

QList<TagSuggestion> TagSuggester::suggestions(const Track &track) const
{
    if (models.isEmpty())
        return {};
    std::vector<int> numbers;
    // Playlist membership comes from the map stored at training, looked up by track id. Strings
    // outside the vocabulary add nothing to any score.
    for (const QString &feature : features(track, playlistIDsByTrack.value(track.id))) {
        const auto found = vocabulary.constFind(feature);
        if (found != vocabulary.cend())
            numbers.push_back(found.value());
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // At least one known genre, artist, label, playlist or remixer feature is required; tempo, key
    // or year alone yield no suggestions.
    if (std::none_of(numbers.cbegin(), numbers.cend(), [&](int f) { return identityFeatures.contains(f); }))
        return {};

    const QSet<QString> carried(track.tagIDs.cbegin(), track.tagIDs.cend());
    QSet<QString> carriedCategories;
    for (const QString &id : track.tagIDs) {
        const auto category = categoryOfTag.constFind(id);
        if (category != categoryOfTag.cend())
            carriedCategories.insert(category.value());
    }

    QList<QString> groupOrder;
    QHash<QString, QList<TagSuggestion>> groups;
    for (const TagModel &model : models) {
        if (carried.contains(model.tagID))
            continue;
        const bool exclusive = exclusiveCategoryIDs.contains(model.categoryID);
        // A track that already has a tag of an exclusive category is offered no second one from
        // it.
        if (exclusive && carriedCategories.contains(model.categoryID))
            continue;
        double featureSum = 0;
        std::optional<int> strongest;
        double strongestWeight = 0;
        for (const int f : numbers) {
            const auto weight = model.weights.constFind(f);
            if (weight == model.weights.cend())
                continue;
            featureSum += weight.value();
            // The comparison is strict and numbers ascend, so between equal weights the feature
            // earlier in text order gives the reason.
            if (weight.value() > kReasonWeight && (!strongest || weight.value() > strongestWeight)) {
                strongest = f;
                strongestWeight = weight.value();
            }
        }
        const double p = sigmoid(model.bias + featureSum);
        // Written so that a NaN never qualifies (and never reaches the sort).
        if (!(p >= options.threshold) || featureSum <= kFeatureGuard)
            continue;
        std::optional<QString> reason;
        if (strongest)
            reason = reasonText(featureNames.at(*strongest));
        // This test must come before the access below, which creates the group and would hide that
        // the category is new.
        if (!groups.contains(model.categoryID))
            groupOrder.append(model.categoryID);
        groups[model.categoryID].append(TagSuggestion{model.tagID, model.categoryID, p, reason});
    }

    const auto before = [](const TagSuggestion &a, const TagSuggestion &b) {
        if (a.probability != b.probability)
            return a.probability > b.probability;
        // Equal probabilities are ordered by tag id, larger first, so the result does not hang on
        // model order.
        return a.tagID > b.tagID;
    };
    QList<TagSuggestion> result;
    for (const QString &categoryID : std::as_const(groupOrder)) {
        QList<TagSuggestion> &group = groups[categoryID];
        std::stable_sort(group.begin(), group.end(), before);
        // Only the most probable tag of an exclusive category stays. A group exists only once
        // something was appended, so this shortens and never pads.
        if (exclusiveCategoryIDs.contains(categoryID))
            group.resize(1);
        result.append(group);
    }
    // Groups were joined category by category, so the whole list needs sorting again to put the
    // most probable first.
    std::stable_sort(result.begin(), result.end(), before);
    return result;
}

QString TagSuggester::reasonText(const QString &feature) const
{
    // Splitting at the first equals sign leaves any later one inside the value.
    const qsizetype cut = feature.indexOf(u'=');
    if (cut < 0)
        return feature;
    const QString prefix = feature.left(cut);
    const QString value = feature.mid(cut + 1);
    if (prefix == u"genre")
        return QStringLiteral("Genre ") + capitalized(value);
    if (prefix == u"artist")
        return QStringLiteral("Artist ") + capitalized(value);
    if (prefix == u"label")
        return QStringLiteral("Label ") + capitalized(value);
    if (prefix == u"bpm") {
        const qint64 low = wholeNumberOrZero(value);
        // The bucket spans two BPM, so "bpm=124" reads "124 to 126 BPM". The check avoids overflow
        // near the top of the 64-bit range.
        const qint64 high = low <= std::numeric_limits<qint64>::max() - 2 ? low + 2 : 2;
        return value + QStringLiteral(" to ") + QString::number(high) + QStringLiteral(" BPM");
    }
    if (prefix == u"key")
        return QStringLiteral("Key ") + value;
    if (prefix == u"energy")
        return QStringLiteral("Energy ") + value;
    if (prefix == u"year")
        return QStringLiteral("Year ") + value;
    if (prefix == u"rating")
        return value == u"1" ? QStringLiteral("1 star") : value + QStringLiteral(" stars");
    if (prefix == u"color")
        return QStringLiteral("Color");
    if (prefix == u"mixkind")
        return value == u"remix" ? QStringLiteral("Remix") : QStringLiteral("Original Mix");
    if (prefix == u"remixer")
        return QStringLiteral("Remix by ") + capitalized(value);
    if (prefix == u"len")
        return QStringLiteral("Track length");
    if (prefix == u"pl")
        return QStringLiteral("Playlist ") + playlistNames.value(value);
    return feature;
}

QList<std::pair<RBPlaylist, int>>
TagSuggester::playlistSuggestions(const QString &genre, const QList<RBPlaylist> &playlists,
                                  const QSet<QString> &excluding,
                                  const std::function<std::optional<QString>(const QString &)> &genreOf)
{
    const QString key = GenreKey::normalize(genre);
    // Tracks share genre texts, so each distinct text is normalized and compared just once per
    // call.
    QHash<QString, bool> matches; // raw genre text -> same key
    QList<std::pair<RBPlaylist, int>> kept;
    for (const RBPlaylist &playlist : playlists) {
        if (playlist.kind != RBPlaylist::Kind::playlist || excluding.contains(playlist.id))
            continue;
        int count = 0;
        for (const QString &trackID : playlist.trackIDs) {
            // An empty genreOf is treated as no genre for any track, which leaves every count at 0
            // and the result empty.
            const std::optional<QString> trackGenre = genreOf ? genreOf(trackID) : std::nullopt;
            if (!trackGenre)
                continue;
            auto match = matches.constFind(*trackGenre);
            if (match == matches.cend())
                match = matches.insert(*trackGenre, GenreKey::normalize(*trackGenre) == key);
            if (match.value())
                ++count;
        }
        if (count >= 3)
            kept.append({playlist, count});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    return kept;
}
