#pragma once

#include "model/Snapshot.h"

#include <QString>

// A small rekordbox library written with the bridge's own schema: a few tracks
// covering every field the working copy carries, deleted rows, nested
// playlists and a smart playlist. expected() is the working copy it must give.
class FixtureLibrary
{
public:
    // Writes <folder>/master.db and one audio file; returns false on failure.
    [[nodiscard]] static bool write(const QString &folder, QString *error = nullptr);
    [[nodiscard]] static Snapshot expected(const QString &folder);
    [[nodiscard]] static QString dbPath(const QString &folder) { return folder + QStringLiteral("/master.db"); }
    [[nodiscard]] static QString audioPath(const QString &folder)
    {
        return folder + QStringLiteral("/audio/One \"quoted\".wav");
    }
};
