#pragma once

#include "DecodeError.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The application's own summary of the file work that follows an apply.
// Every field is required when read and always written.
struct ApplyFileSummary {
    qint64 trashed = 0;         // audio files moved to the Trash
    qint64 tagsWritten = 0;     // files whose tags the bridge wrote
    qint64 artworkWritten = 0;  // setArtwork entries among the applied ids
    qint64 removed = 0;         // removeTrack entries among the applied ids
    QStringList warnings;       // user-facing warnings of the steps after the bridge
    bool undoAvailable = false; // the undo manifest was written

    [[nodiscard]] static Decoded<ApplyFileSummary> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const ApplyFileSummary &) const = default;
};

[[nodiscard]] size_t qHash(const ApplyFileSummary &value, size_t seed = 0) noexcept;
