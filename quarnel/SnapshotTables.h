#pragma once

#include "JsonById.h"
#include "JsonText.h"
#include "LibraryDatabase.h"
#include "SnapshotRows.h"
#include "TextIndex.h"

#include "model/RBPlaylist.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

// The tables the working copy is made of, read ahead of (or beside) the tracks.

namespace quarnel::SnapshotExport {

struct Names {
    JsonById artists, albums, genres, labels, keys;
};

struct Categories {
    std::string json; // ,"categories":[…]
    TextIndex knownTags;
};

// My Tags of each track: the tag ids in the order of the links, each once.
// Kept as numbers and written out as each track is written, so no text is
// built for the whole library up front.
struct TrackTags {
    std::vector<std::uint32_t> begin; // by track number, one more: where its tags start
    std::vector<std::uint32_t> tags;  // by number in the known tags
    std::string quoted;               // each known tag's id as quoted JSON text
    std::vector<size_t> quotedEnds;

    // The JSON array of the track with the given number.
    void write(JsonText &out, std::uint32_t track) const
    {
        if (track + 1 >= begin.size() || begin[track] == begin[track + 1]) {
            out.raw("[]");
            return;
        }
        out.ch('[');
        for (std::uint32_t k = begin[track]; k < begin[track + 1]; ++k) {
            if (k > begin[track])
                out.ch(',');
            const std::uint32_t t = tags[k];
            const size_t from = t == 0 ? 0 : quotedEnds[t - 1];
            out.raw(std::string_view(quoted).substr(from, quotedEnds[t] - from));
        }
        out.ch(']');
    }
};

struct Playlist {
    RBPlaylist row; // without trackIDs
    std::vector<std::string> members;
};
using Playlists = std::vector<Playlist>;

// What the copy starts with: everything but the tracks and playlists.
struct Start {
    QString dbVersion;
    qint64 localUsn = 0;
    Categories categories;
    std::string colors;
    Names names;
};

std::expected<Names, QString> readNames(sqlite3 *db);
std::expected<Categories, QString> readCategories(sqlite3 *db);
std::expected<std::string, QString> readColors(sqlite3 *db);
std::expected<TrackTags, QString> readTags(sqlite3 *db, const TextIndex &knownTags, const TextIndex &tracks);
std::expected<Playlists, QString> readPlaylists(sqlite3 *db);
std::expected<TextIndex, QString> readTrackIDs(sqlite3 *db, size_t expected);
std::expected<Start, QString> readStart(const LibraryDatabase &library);

} // namespace quarnel::SnapshotExport
