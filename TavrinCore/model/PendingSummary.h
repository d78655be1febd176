#pragma once

#include "DecodeError.h"
#include "JournalEntry.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>

struct Track;

// Counts of pending Change List work, shown by the apply confirmation, the
// review and the companion devices.
struct PendingSummary {
    qint64 count = 0;            // entries of every operation
    qint64 removals = 0;         // removeTrack entries with a reason
    qint64 removalsWithFile = 0; // of those, tracks with an audio file here
    qint64 fileTagWrites = 0;    // distinct tracks whose audio file gets new tags
    qint64 artworkWrites = 0;    // distinct tracks that get new artwork

    // The apply will move audio files, rewrite their tags or write artwork.
    [[nodiscard]] bool touchesFiles() const;

    // The counts over `entries` (frozen run and pending, in store order).
    // Only the working copy decides whether a track has a local file; a track
    // missing from it has none. `writeFileTags` off makes fileTagWrites 0.
    [[nodiscard]] static PendingSummary of(const QList<JournalEntry> &entries, const QHash<QString, Track> &tracksByID,
                                           bool writeFileTags);
    // The same with the local-file test given by id.
    [[nodiscard]] static PendingSummary of(const QList<JournalEntry> &entries,
                                           const std::function<bool(const QString &trackID)> &hasLocalFile,
                                           bool writeFileTags);

    [[nodiscard]] QJsonObject toJson() const;
    // All five keys required, each a whole number.
    [[nodiscard]] static Decoded<PendingSummary> fromJson(const QJsonValue &json);

    bool operator==(const PendingSummary &) const = default;
};

[[nodiscard]] size_t qHash(const PendingSummary &summary, size_t seed = 0) noexcept;
