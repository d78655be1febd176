#pragma once

#include "JsonText.h"
#include "LocalFiles.h"
#include "SnapshotCues.h"
#include "SnapshotExporter.h"
#include "SnapshotRows.h"
#include "SnapshotTables.h"
#include "TextIndex.h"
#include "WrittenTracks.h"

#include <sqlite3.h>

#include <QString>

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quarnel::SnapshotExport {

// Every field of each track but tagIDs and cues, without the closing brace.
// Rows with rowid in [first, last]; each.begin() is called before a track is
// written and each.end(id) after.
template <typename Each>
std::expected<void, QString> readTracks(sqlite3 *db, const Names &names, std::string_view share, std::string &s,
                                        std::pair<qint64, qint64> rows, Each &each, LocalFiles &files)
{
    Statement st(db, "SELECT ID, Title, ArtistID, GenreID, AlbumID, LabelID, KeyID, BPM, Rating, ColorID, Commnt, "
                     "FolderPath, ImagePath, StockDate, created_at, DJPlayCount, Length, AnalysisDataPath, UUID, "
                     "FileType, ReleaseYear, ReleaseDate, ISRC "
                     "FROM djmdContent WHERE coalesce(rb_local_deleted, 0) = 0 AND rowid BETWEEN ?1 AND ?2 "
                     "ORDER BY rowid");
    if (!st.ok())
        return sqlError(db, "djmdContent");
    sqlite3_stmt *c = st.get();
    sqlite3_bind_int64(c, 1, rows.first);
    sqlite3_bind_int64(c, 2, rows.second);
    JsonText out(s);
    // An id column: NULL and '' both mean none. Text columns are read as
    // text only, so no value is converted behind a type check.
    const auto reference = [c](int column) -> std::string_view { return text(c, column); };
    const auto optionalText = [&](std::string_view key, int column) {
        if (!isNull(c, column)) {
            out.raw(key);
            out.string(text(c, column));
        }
    };
    const auto name = [&](std::string_view key, const JsonById &table, std::string_view id) {
        if (id.empty())
            return;
        if (const std::string_view json = table.find(id); !json.empty()) {
            out.raw(key);
            out.raw(json);
        }
    };
    const auto sharePath = [&](std::string_view key, int column) {
        const std::string_view relative = reference(column);
        if (relative.empty())
            return;
        out.raw(key);
        out.ch('"');
        out.escaped(share);
        if (relative.front() != '/')
            out.ch('/');
        out.escaped(relative);
        out.ch('"');
    };
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (isNull(c, 0))
            continue;
        each.begin();
        const std::string_view id = text(c, 0);
        out.raw("{\"id\":");
        out.string(id);
        out.raw(",\"title\":");
        out.string(reference(1));

        const std::string_view artistID = reference(2);
        const std::string_view genreID = reference(3);
        const std::string_view albumID = reference(4);
        name(",\"artist\":", names.artists, artistID);
        if (!artistID.empty()) {
            out.raw(",\"artistID\":");
            out.string(artistID);
        }
        name(",\"genre\":", names.genres, genreID);
        if (!genreID.empty()) {
            out.raw(",\"genreID\":");
            out.string(genreID);
        }
        name(",\"album\":", names.albums, albumID);
        out.raw(",\"bpm\":");
        // NULL reads as 0, which is what a missing number means here.
        out.number(double(sqlite3_column_int64(c, 7)) / 100.0);
        out.raw(",\"rating\":");
        out.integer(SnapshotExporter::starsFromRating(sqlite3_column_int64(c, 8)));
        if (const std::string_view color = reference(9); !color.empty() && color != "0") {
            out.raw(",\"colorID\":");
            out.string(color);
        }
        optionalText(",\"comment\":", 10);
        name(",\"key\":", names.keys, reference(6));

        const std::string_view location = reference(11);
        out.raw(",\"location\":");
        out.string(location);
        sharePath(",\"artworkPath\":", 12);
        if (const std::string_view stock = reference(13); isDate(stock)) {
            out.raw(",\"dateAdded\":");
            out.string(stock);
        } else if (const std::string_view created = reference(14); isDate(created.substr(0, 10))) {
            out.raw(",\"dateAdded\":");
            out.string(created.substr(0, 10));
        }
        out.raw(",\"playCount\":");
        out.integer(int32(sqlite3_column_int64(c, 15)));
        if (!isNull(c, 16)) {
            out.raw(",\"lengthSeconds\":");
            out.integer(int32(sqlite3_column_int64(c, 16)));
        }
        sharePath(",\"anlzDat\":", 17);
        if (const std::string_view uuid = reference(18); !uuid.empty()) {
            out.raw(",\"uuid\":");
            out.string(uuid);
        }
        std::optional<std::int64_t> fileType;
        if (!isNull(c, 19)) {
            fileType = int32(sqlite3_column_int64(c, 19));
            out.raw(",\"fileType\":");
            out.integer(*fileType);
        }
        // Streaming tracks have no file to look for.
        const bool streaming =
            (fileType && (*fileType == 19 || *fileType == 20)) || location.empty() || location.front() != '/';
        if (!streaming) {
            out.raw(",\"hasLocalFile\":");
            out.boolean(files.isFile(location));
        }
        name(",\"label\":", names.labels, reference(5));
        std::int64_t year = sqlite3_column_int64(c, 20);
        if (year <= 0) {
            // Fall back on the year of the release date.
            year = 0;
            const std::string_view date = reference(21);
            for (size_t i = 0; i < 4; ++i) {
                if (i >= date.size() || date[i] < '0' || date[i] > '9') {
                    year = 0;
                    break;
                }
                year = year * 10 + (date[i] - '0');
            }
        }
        if (year > 0) {
            out.raw(",\"year\":");
            out.integer(int32(year));
        }
        if (!albumID.empty()) {
            out.raw(",\"albumID\":");
            out.string(albumID);
        }
        optionalText(",\"isrc\":", 22);
        // The id's text stays valid until the next step.
        each.end(text(c, 0));
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdContent");
    return {};
}

// What each track gets after its own columns, once all of it is read.
struct TrackExtras {
    const TextIndex &tracks;
    const TrackTags &tags;
    const TrackCues &cues;
    WrittenTracks &written;

    // ,"tagIDs":[…],"cues":[…]} of the track with the id.
    void finish(JsonText &out, std::string_view id) const
    {
        const std::uint32_t track = tracks.find(id);
        out.raw(",\"tagIDs\":");
        tags.write(out, track);
        out.raw(",\"cues\":");
        cues.write(out, track);
        out.ch('}');
        written.note(track);
    }
    [[nodiscard]] bool isWritten(std::string_view id) const { return written.contains(tracks.find(id)); }
};

} // namespace quarnel::SnapshotExport
