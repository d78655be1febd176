#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A release the updater knows of: its version and the rekordbox database
// versions it can write.
struct AvailableRelease {
    QString version;
    std::optional<QStringList> supportedDbVersions;
    bool operator==(const AvailableRelease &) const = default;
};
