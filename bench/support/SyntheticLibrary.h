#pragma once

#include <QByteArray>

struct Snapshot;

// Makes a working copy's JSON as the bridge would write it for a library of
// the given size: repeated artists, genres, albums and labels, cues, My Tags
// and playlists. The same size and seed always give the same bytes.
class SyntheticLibrary
{
public:
    [[nodiscard]] static QByteArray workingCopyJson(int trackCount, unsigned seed = 42);
    // The decoded library with about 3% of its tracks filed a second time
    // (another ID, the title in other case or spacing, a length a second or
    // two off): what the duplicate look-up has to find.
    [[nodiscard]] static Snapshot withDuplicates(int trackCount);
};
