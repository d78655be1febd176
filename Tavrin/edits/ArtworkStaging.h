#pragma once

#include "EditCoalescer.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

// Image files of pending artwork edits, kept in the data folder's
// "enrich-staging" folder until an apply has written them.
namespace ArtworkStaging {

inline constexpr QLatin1StringView folderName{"enrich-staging"};

[[nodiscard]] QString stagingFolder(const QString &dataFolder);

// The track id, "-", the UUID and the extension. An id with any character
// outside [A-Za-z0-9_-] is left out, so a name never leaves the folder.
[[nodiscard]] QString fileName(const QString &trackID, const QUuid &uuid, ImageKind kind);

// Writes the data unchanged and atomically to a new file in the staging
// folder (made when missing); its path, or none when anything failed. No
// file is left behind on failure.
[[nodiscard]] std::optional<QString> stage(const QByteArray &data, ImageKind kind, const QString &trackID,
                                           const QString &dataFolder);

// Deletes a staged file, ignoring every error.
void discard(const QString &path);

} // namespace ArtworkStaging
