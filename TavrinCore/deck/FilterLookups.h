#pragma once

#include <QSet>
#include <QString>

// The library answers a filter asks while it tests tracks. Sets come back by
// value (implicitly shared), so a caller may keep one across later calls.
class FilterLookups
{
public:
    virtual ~FilterLookups() = default;

    // Tracks of a playlist, or of every playlist below a folder, as the working copy lists them.
    [[nodiscard]] virtual QSet<QString> playlistMembers(const QString &id) = 0;
    // Tag ids of a My Tag category, pending tag-library edits applied.
    [[nodiscard]] virtual QSet<QString> categoryTagIDs(const QString &categoryID) = 0;
    // Tracks in any playlist, pending additions included.
    [[nodiscard]] virtual QSet<QString> tracksInAnyPlaylist() = 0;
    // Possible duplicates; computed on first use when nothing has stored them.
    [[nodiscard]] virtual QSet<QString> duplicateIDs() = 0;
};
