#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quarnel {

// Where the rekordbox library of a home folder is: from rekordbox's own
// settings (options.json, "db-path"), else the default place.
struct LibraryLocation {
    std::optional<QString> optionsPath;
    QString dbPath;
    bool dbExists = false;
    bool fromRekordboxConfig = false;
    QString analysisRoot;
    bool analysisRootExists = false;
    std::optional<bool> agentRunning;

    [[nodiscard]] QJsonObject toJson(bool ok) const;
};

class LibraryLocator
{
public:
    [[nodiscard]] static LibraryLocation locate(const QString &home);
    [[nodiscard]] static QString optionsPath(const QString &home);
    [[nodiscard]] static QString defaultDbPath(const QString &home);
};

} // namespace quarnel
