#pragma once

#include "DuplicateCandidates.h"
#include "GenreVariantGroup.h"
#include "HealthFinding.h"
#include "HealthReport.h"
#include "HealthSeverity.h"
#include "RBPlaylist.h"
#include "Snapshot.h"
#include "TagCategory.h"
#include "Track.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// Library health: scores the working copy (with pending edits applied by the
// caller) into a HealthReport. Every function here is pure and thread-safe.
namespace LibraryHealth {

struct Options {
    double energyThreshold = 0.2; // least energy coverage at which the energy check counts
    double colorThreshold = 0.2;  // least colour coverage at which the colour check counts
    qint64 durationTolerance = 2; // seconds between neighbouring tracks of a duplicate group
    bool excludeSamples = true;   // leave out rekordbox's sampler tracks
    QSet<QString> excludedTrackIDs;
    bool includeMyTags = true;
};

// ---- The scoring run ----

// Whether a run leaves the track out: a sampler track while samples are
// excluded, or a track named in excludedTrackIDs.
[[nodiscard]] bool isExcluded(const Track &track, const Options &options);

[[nodiscard]] HealthReport report(const QList<Track> &tracks, const QList<TagCategory> &categories,
                                  const QList<RBPlaylist> &playlists, const QSet<QString> &pendingPlaylistTrackIDs,
                                  const Options &options = {});
// The same over a working copy, each track first passed through `transform`
// when one is given.
[[nodiscard]] HealthReport report(const Snapshot &snapshot, const std::function<Track(const Track &)> &transform,
                                  const QSet<QString> &pendingPlaylistTrackIDs, const Options &options = {});

// Every track listed by a playlist or smart playlist; folders do not count.
[[nodiscard]] QSet<QString> playlistTrackIDs(const QList<RBPlaylist> &playlists);

// At most three findings to show first, from findings already in the findings
// order. The My Tag category findings are merged into one.
[[nodiscard]] QList<HealthFinding> topRecommendations(const QList<HealthFinding> &findings,
                                                      const QList<QString> &untaggedTrackIDs, qint64 trackCount);

// Severity of a counted check that found tracks, by its pillar's thresholds.
[[nodiscard]] HealthSeverity severity(HealthPillar pillar, double share);
// The weighted total (0 to 1) as a score 0 to 100, halves rounded away from zero.
[[nodiscard]] qint64 roundedScore(double total);

// ---- Duplicates and genre spellings ----

// Folded for case and diacritics, then only the characters that start with a
// letter or a number; "Café Del-Mar" and "cafe del mar" share one form.
[[nodiscard]] QString comparisonForm(const QString &text);

// The key a track is filed under (artist form, U+001F, title form); none when
// the track cannot be a duplicate (a title without letters or digits, or no
// artist and no " - " in the title).
[[nodiscard]] std::optional<QString> duplicateKey(const Track &track);
void addDuplicateCandidate(const Track &track, DuplicateCandidates &candidates);
// Groups of two or more IDs per key: candidates without a length together, and
// chains of lengths each within `tolerance` of the one before. Ordered by
// their first ID.
[[nodiscard]] QList<QList<QString>> duplicateGroups(qint64 tolerance, const DuplicateCandidates &candidates);
// For the deck's duplicates filter while there is no report.
[[nodiscard]] QSet<QString> duplicateTrackIDs(const QList<Track> &tracks, const Options &options = {});

// Genre text exactly as stored to the IDs of its tracks, in track order.
using GenreTable = QHash<QString, QList<QString>>;
struct GenreVariants {
    QList<GenreVariantGroup> groups;
    // Tracks of every spelling but each group's first, groups in their order.
    QList<QString> affectedTrackIDs;
};
[[nodiscard]] GenreVariants genreVariantGroups(const GenreTable &genres);

// ---- Orders ----

// Plain text order: Unicode scalar values of the canonical composed forms,
// no locale, no case folding.
[[nodiscard]] bool plainTextLess(const QString &a, const QString &b);
// Scored findings first, then points lost descending, then metric id.
void sortFindings(QList<HealthFinding> &findings);
// Findings of foundation or organization that lost at least half a point
// first, then points lost descending, then metric id.
void sortRecommendations(QList<HealthFinding> &findings);
// seq ascending; equal seq keeps the given order.
void sortCategories(QList<TagCategory> &categories);

} // namespace LibraryHealth
