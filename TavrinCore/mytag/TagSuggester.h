#pragma once

#include "TagSuggestion.h"
#include "model/RBPlaylist.h"
#include "model/TagCategory.h"
#include "model/Track.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// Learns from the library which My Tags go with which track properties and
// proposes tags for a track. Tracks become feature strings ("genre=deep
// house", "bpm=124", "pl=1234"); every tag used often enough gets a small
// logistic model over them, trained on the tracks that carry a tag of its
// category. An immutable value once trained: the same inputs always give an
// equal suggester, and it may be shared between threads.
class TagSuggester
{
public:
    struct Options {
        double threshold = 0.7;       // lowest probability that is suggested
        int minCategoryExamples = 20; // tagged tracks a category needs to be learnt
        int minTagExamples = 3;       // positive examples a tag needs for a model
        int minFeatureCount = 2;      // training tracks a feature needs to be kept
        double l2 = 1.0;              // L2 penalty on the weights
        int iterations = 150;         // gradient steps per tag model
        double learningRate = 0.5;    // upper limit of the step size
        int maxExamples = 4000;       // examples per category; more are thinned evenly

        bool operator==(const Options &) const = default;
    };

    struct TagModel {
        QString tagID;
        QString categoryID;
        double bias = 0;
        QHash<int, double> weights; // feature number -> weight, only |weight| > 0.0001

        bool operator==(const TagModel &) const = default;
    };

    struct Fit {
        std::vector<double> weights; // one per feature
        double bias = 0;
    };

    QSet<QString> exclusiveCategoryIDs;  // tracks nearly always carry one tag of these only
    QHash<QString, int> trainedExamples; // per learnt category
    QHash<QString, int> vocabulary;      // feature string -> number
    QList<QString> featureNames;         // by number, ascending text order
    QSet<int> identityFeatures;
    QHash<QString, QString> categoryOfTag;             // every tag handed in
    QList<TagModel> models;                            // category order, then tag order
    QHash<QString, QList<QString>> playlistIDsByTrack; // plain playlists, in playlist order
    QHash<QString, QString> playlistNames;             // plain playlist id -> name
    Options options;

    [[nodiscard]] static TagSuggester train(const QList<Track> &tracks, const QList<TagCategory> &categories,
                                            const QList<RBPlaylist> &playlists, const Options &options);
    // With the default options, as the application trains.
    [[nodiscard]] static TagSuggester train(const QList<Track> &tracks, const QList<TagCategory> &categories,
                                            const QList<RBPlaylist> &playlists);

    [[nodiscard]] bool isTrained() const { return !models.isEmpty(); }

    // Tags the track does not carry yet, most probable first.
    [[nodiscard]] QList<TagSuggestion> suggestions(const Track &track) const;

    // The human text of one feature ("Genre Deep House", "124 to 126 BPM").
    [[nodiscard]] QString reasonText(const QString &feature) const;

    // Full-batch gradient descent on the mean logistic loss with an L2
    // penalty on the weights; rows hold sorted, distinct feature numbers.
    [[nodiscard]] static Fit fitLogistic(const std::vector<std::vector<int>> &examples, const std::vector<bool> &labels,
                                         int featureCount, const Options &options);

    // Feature strings of a track, in kind order; may repeat a string.
    [[nodiscard]] static QList<QString> features(const Track &track, const QList<QString> &playlistIDs);
    // Artist names of an artist field, folded, in order.
    [[nodiscard]] static QList<QString> splitArtists(const std::optional<QString> &artist);
    [[nodiscard]] static bool isIdentityFeature(const QString &feature);

    // Plain playlists holding at least three tracks whose genre has the key of
    // `genre`, most matches first (ties keep the order handed in).
    [[nodiscard]] static QList<std::pair<RBPlaylist, int>>
    playlistSuggestions(const QString &genre, const QList<RBPlaylist> &playlists, const QSet<QString> &excluding,
                        const std::function<std::optional<QString>(const QString &)> &genreOf);

    bool operator==(const TagSuggester &) const = default;
};
