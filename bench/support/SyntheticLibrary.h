#pragma once

#include <QByteArray>

// Makes a working copy's JSON as the bridge would write it for a library of
// the given size: repeated artists, genres, albums and labels, cues, My Tags
// and playlists. The same size and seed always give the same bytes.
class SyntheticLibrary {
public:
    [[nodiscard]] static QByteArray workingCopyJson(int trackCount, unsigned seed = 42);
};
