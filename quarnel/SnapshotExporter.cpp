#include "SnapshotExporter.h"

#include "JsonText.h"

#include "model/RBColor.h"
#include "model/Snapshot.h"
#include "model/TagCategory.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <algorithm>
#include <thread>
#include <tuple>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quarnel {

namespace {

constexpr const char* kRoot = "root";

struct TextHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
// id -> a ready piece of JSON text
using JsonById = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
using IdSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

bool isNull(sqlite3_stmt* st, int column)
{
    return sqlite3_column_type(st, column) == SQLITE_NULL;
}

// Call isNull first: reading the text may convert the value.
std::string_view text(sqlite3_stmt* st, int column)
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
    return data ? std::string_view(data, size_t(sqlite3_column_bytes(st, column))) : std::string_view();
}

// The working copy's integers are 32-bit.
std::int64_t int32(std::int64_t value)
{
    return std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

bool isDate(std::string_view s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (s[i] < '0' || s[i] > '9')
            return false;
    }
    return true;
}

} // namespace

SnapshotExporter::SnapshotExporter(const LibraryDatabase& db, QString dbPath)
    : m_db(db)
    , m_dbPath(std::move(dbPath))
    , m_share(shareFolder(m_dbPath))
{
}

QString SnapshotExporter::shareFolder(const QString& dbPath)
{
    return QDir::cleanPath(QFileInfo(dbPath).absolutePath() + QStringLiteral("/share"));
}

int SnapshotExporter::starsFromRating(qint64 stored)
{
    if (stored <= 0)
        return 0;
    return int(std::clamp<qint64>((stored + 25) / 51, 0, 5));
}

RBPlaylist::Kind SnapshotExporter::playlistKind(qint64 attribute)
{
    switch (attribute) {
    case 1:
        return RBPlaylist::Kind::folder;
    case 4:
        return RBPlaylist::Kind::smart;
    default:
        return RBPlaylist::Kind::playlist;
    }
}

QList<QString> SnapshotExporter::referencedTagIDs(const QString& smartList)
{
    QList<QString> ids;
    QXmlStreamReader xml(smartList);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement
            || xml.name().compare(QLatin1String("CONDITION"), Qt::CaseInsensitive) != 0)
            continue;
        QString property;
        QString value;
        for (const auto& a : xml.attributes()) {
            if (a.name().compare(QLatin1String("PropertyName"), Qt::CaseInsensitive) == 0)
                property = a.value().toString();
            else if (a.name().compare(QLatin1String("ValueLeft"), Qt::CaseInsensitive) == 0)
                value = a.value().toString();
        }
        if (property.compare(QLatin1String("myTag"), Qt::CaseInsensitive) == 0 && !value.isEmpty()
            && !ids.contains(value))
            ids << value;
    }
    return ids;
}


namespace {

using Failure = std::unexpected<QString>;

Failure sqlError(sqlite3* db, const char* what)
{
    return Failure(QStringLiteral("The library could not be read (%1): %2.")
                       .arg(QString::fromLatin1(what), QString::fromUtf8(sqlite3_errmsg(db))));
}

struct Names
{
    JsonById artists, albums, genres, labels, keys;
};

struct Categories
{
    std::string json;  // ,"categories":[…]
    IdSet knownTags;
};

struct Tracks
{
    struct Span
    {
        size_t offset, size;      // the object in text, without its closing brace
        size_t idOffset, idSize;  // the id as stored, inside idText
    };
    std::string text;
    std::string idText;
    std::vector<Span> spans;
    IdSet ids;
};

// Reads an id -> name table into quoted JSON strings.
bool readNameTable(sqlite3* db, const char* sql, JsonById& into)
{
    Statement st(db, sql);
    if (!st.ok())
        return false;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (isNull(st.get(), 0))
            continue;
        std::string json;
        JsonText out(json);
        out.string(isNull(st.get(), 1) ? std::string_view() : text(st.get(), 1));
        into.insert_or_assign(std::string(text(st.get(), 0)), std::move(json));
    }
    return rc == SQLITE_DONE;
}

std::expected<Names, QString> readNames(sqlite3* db)
{
    Names n;
    if (!readNameTable(db, "SELECT ID, Name FROM djmdArtist WHERE coalesce(rb_local_deleted, 0) = 0", n.artists)
        || !readNameTable(db, "SELECT ID, Name FROM djmdAlbum WHERE coalesce(rb_local_deleted, 0) = 0", n.albums)
        || !readNameTable(db, "SELECT ID, Name FROM djmdGenre WHERE coalesce(rb_local_deleted, 0) = 0", n.genres)
        || !readNameTable(db, "SELECT ID, Name FROM djmdLabel WHERE coalesce(rb_local_deleted, 0) = 0", n.labels)
        || !readNameTable(db, "SELECT ID, ScaleName FROM djmdKey WHERE coalesce(rb_local_deleted, 0) = 0", n.keys))
        return sqlError(db, "names");
    return n;
}

// My Tag categories (children of "root") with their tags.
std::expected<Categories, QString> readCategories(sqlite3* db)
{
    Statement st(db, "SELECT ID, Seq, Name, ParentID FROM djmdMyTag "
                     "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY Seq, rowid");
    if (!st.ok())
        return sqlError(db, "djmdMyTag");
    struct Row { QString id; std::optional<qint64> seq; QString name; QString parent; };
    QList<Row> rows;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (st.isNull(0))
            continue;
        auto parent = st.optionalText(3);
        if (!parent || parent->isEmpty())
            parent = QString::fromLatin1(kRoot);
        rows.append({st.text(0), st.optionalInt(1), st.isNull(2) ? QString() : st.text(2), *parent});
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdMyTag");
    QList<TagCategory> categories;
    QHash<QString, qsizetype> index;
    for (const Row& row : rows) {
        if (row.parent != QLatin1String(kRoot))
            continue;
        index.insert(row.id, categories.size());
        categories.append({row.id, row.name, int(int32(row.seq.value_or(categories.size() + 1))), {}});
    }
    Categories result;
    for (const Row& row : rows) {
        const auto it = index.constFind(row.parent);
        if (row.parent == QLatin1String(kRoot) || it == index.constEnd())
            continue;
        auto& tags = categories[*it].tags;
        tags.append({row.id, row.name, int(int32(row.seq.value_or(tags.size() + 1)))});
        result.knownTags.insert(row.id.toStdString());
    }
    JsonText out(result.json);
    out.raw(",\"categories\":[");
    for (qsizetype c = 0; c < categories.size(); ++c) {
        out.raw(c ? ",\n{\"id\":" : "{\"id\":");
        out.string(categories[c].id);
        out.key("name");
        out.string(categories[c].name);
        out.key("seq");
        out.integer(categories[c].seq);
        out.raw(",\"tags\":[");
        const auto& tags = categories[c].tags;
        for (qsizetype t = 0; t < tags.size(); ++t) {
            out.raw(t ? ",{\"id\":" : "{\"id\":");
            out.string(tags[t].id);
            out.key("name");
            out.string(tags[t].name);
            out.key("seq");
            out.integer(tags[t].seq);
            out.ch('}');
        }
        out.raw("]}");
    }
    out.ch(']');
    return result;
}

// Track colours: ,"colors":[…]
std::expected<std::string, QString> readColors(sqlite3* db)
{
    Statement st(db, "SELECT ID, Commnt FROM djmdColor WHERE coalesce(rb_local_deleted, 0) = 0 "
                     "ORDER BY SortKey, rowid");
    if (!st.ok())
        return sqlError(db, "djmdColor");
    std::string json;
    JsonText out(json);
    out.raw(",\"colors\":[");
    bool first = true;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (st.isNull(0))
            continue;
        const QString id = st.text(0);
        QString name = st.isNull(1) ? QString() : st.text(1);
        if (name.isEmpty())
            name = RBColor::nameForID(id).value_or(QString());
        out.raw(first ? "{\"id\":" : ",{\"id\":");
        first = false;
        out.string(id);
        out.key("name");
        out.string(name);
        out.ch('}');
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdColor");
    out.ch(']');
    return json;
}

// My Tags per track, as JSON arrays.
std::expected<JsonById, QString> readTags(sqlite3* db, const IdSet& knownTags)
{
    Statement st(db, "SELECT ContentID, MyTagID FROM djmdSongMyTag WHERE coalesce(rb_local_deleted, 0) = 0 "
                     "ORDER BY rowid");
    if (!st.ok())
        return sqlError(db, "djmdSongMyTag");
    std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>> lists;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (isNull(st.get(), 0) || isNull(st.get(), 1))
            continue;
        const std::string_view tag = text(st.get(), 1);
        if (!knownTags.contains(tag))
            continue;
        const std::string_view track = text(st.get(), 0);
        auto it = lists.find(track);
        if (it == lists.end())
            it = lists.emplace(std::string(track), std::vector<std::string>()).first;
        if (std::find(it->second.begin(), it->second.end(), tag) == it->second.end())
            it->second.emplace_back(tag);
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdSongMyTag");
    JsonById result;
    result.reserve(lists.size());
    for (auto& [track, tags] : lists) {
        std::string json;
        JsonText j(json);
        j.ch('[');
        for (size_t i = 0; i < tags.size(); ++i) {
            if (i)
                j.ch(',');
            j.string(tags[i]);
        }
        j.ch(']');
        result.emplace(track, std::move(json));
    }
    return result;
}

// Cues per track in time order, as JSON arrays. A plain scan and one sort
// cost far less than walking the ContentID index.
std::expected<JsonById, QString> readCues(sqlite3* db)
{
    Statement st(db, "SELECT ContentID, Kind, InMsec, OutMsec, ColorTableIndex, Comment, ActiveLoop "
                     "FROM djmdCue WHERE coalesce(rb_local_deleted, 0) = 0");
    if (!st.ok())
        return sqlError(db, "djmdCue");
    sqlite3_stmt* c = st.get();
    struct Cue
    {
        std::uint32_t track;  // index into tracks
        std::uint32_t order;
        std::int64_t inMsec, kind, outMsec, colorIndex;
        std::uint32_t commentOffset, commentSize;  // inside comments
        bool hasColor, activeLoop;
    };
    std::vector<Cue> cues;
    std::vector<std::string> tracks;
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> trackIndex;
    std::string comments;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (isNull(c, 0))
            continue;
        const std::string_view track = text(c, 0);
        auto it = trackIndex.find(track);
        if (it == trackIndex.end()) {
            it = trackIndex.emplace(std::string(track), std::uint32_t(tracks.size())).first;
            tracks.emplace_back(track);
        }
        Cue cue{it->second, std::uint32_t(cues.size()), int32(sqlite3_column_int64(c, 2)),
                int32(sqlite3_column_int64(c, 1)), isNull(c, 3) ? -1 : int32(sqlite3_column_int64(c, 3)),
                isNull(c, 4) ? 0 : int32(sqlite3_column_int64(c, 4)), 0, 0, !isNull(c, 4),
                !isNull(c, 6) && sqlite3_column_int64(c, 6) != 0};
        if (!isNull(c, 5)) {
            const std::string_view comment = text(c, 5);
            cue.commentOffset = std::uint32_t(comments.size());
            cue.commentSize = std::uint32_t(comment.size());
            comments.append(comment);
        }
        cues.push_back(cue);
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdCue");
    std::sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) {
        return std::tie(a.track, a.inMsec, a.kind, a.order) < std::tie(b.track, b.inMsec, b.kind, b.order);
    });
    JsonById result;
    result.reserve(tracks.size());
    for (size_t i = 0; i < cues.size();) {
        std::string json;
        JsonText j(json);
        j.ch('[');
        const std::uint32_t track = cues[i].track;
        for (bool first = true; i < cues.size() && cues[i].track == track; ++i, first = false) {
            const Cue& cue = cues[i];
            j.raw(first ? "{\"kind\":" : ",{\"kind\":");
            j.integer(cue.kind);
            j.key("inMsec");
            j.integer(cue.inMsec);
            j.key("outMsec");
            j.integer(cue.outMsec);
            if (cue.hasColor) {
                j.key("colorTableIndex");
                j.integer(cue.colorIndex);
            }
            if (cue.commentSize > 0) {
                j.key("comment");
                j.string(std::string_view(comments).substr(cue.commentOffset, cue.commentSize));
            }
            j.key("activeLoop");
            j.boolean(cue.activeLoop);
            j.ch('}');
        }
        j.ch(']');
        result.emplace(std::move(tracks[track]), std::move(json));
    }
    return result;
}

// Every field of each track but tagIDs and cues, which are joined in after.
// rows: the rowid range to read, all rows when absent.
std::expected<Tracks, QString> readTracks(sqlite3* db, const Names& names, std::string_view share,
                                          std::optional<std::pair<qint64, qint64>> rows = std::nullopt)
{
    Statement st(db,
                 "SELECT ID, Title, ArtistID, GenreID, AlbumID, LabelID, KeyID, BPM, Rating, ColorID, Commnt, "
                 "FolderPath, ImagePath, StockDate, created_at, DJPlayCount, Length, AnalysisDataPath, UUID, "
                 "FileType, ReleaseYear, ReleaseDate, ISRC "
                 "FROM djmdContent WHERE coalesce(rb_local_deleted, 0) = 0 AND rowid BETWEEN ?1 AND ?2 "
                 "ORDER BY rowid");
    if (!st.ok())
        return sqlError(db, "djmdContent");
    sqlite3_stmt* c = st.get();
    sqlite3_bind_int64(c, 1, rows ? rows->first : std::numeric_limits<qint64>::min());
    sqlite3_bind_int64(c, 2, rows ? rows->second : std::numeric_limits<qint64>::max());
    Tracks result;
    std::string& s = result.text;
    s.reserve(1024 * 1024);
    JsonText out(s);
    // An id column: NULL and '' both mean none.
    const auto reference = [c](int column) -> std::string_view {
        return isNull(c, column) ? std::string_view() : text(c, column);
    };
    const auto optionalText = [&](std::string_view key, int column) {
        if (!isNull(c, column)) {
            out.key(key);
            out.string(text(c, column));
        }
    };
    const auto name = [&](std::string_view key, const JsonById& table, std::string_view id) {
        if (id.empty())
            return;
        if (const auto it = table.find(id); it != table.end()) {
            out.key(key);
            out.raw(it->second);
        }
    };
    const auto sharePath = [&](std::string_view key, int column) {
        const std::string_view relative = reference(column);
        if (relative.empty())
            return;
        out.key(key);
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
        if (s.capacity() - s.size() < 64 * 1024)
            s.reserve(s.capacity() * 2);
        Tracks::Span span{s.size(), 0, 0, 0};
        const std::string_view id = text(c, 0);
        result.ids.emplace(id);
        span.idOffset = result.idText.size();
        span.idSize = id.size();
        result.idText.append(id);
        out.raw("{\"id\":");
        out.string(id);
        out.key("title");
        out.string(reference(1));

        const std::string_view artistID = reference(2);
        const std::string_view genreID = reference(3);
        const std::string_view albumID = reference(4);
        name("artist", names.artists, artistID);
        if (!artistID.empty()) {
            out.key("artistID");
            out.string(artistID);
        }
        name("genre", names.genres, genreID);
        if (!genreID.empty()) {
            out.key("genreID");
            out.string(genreID);
        }
        name("album", names.albums, albumID);
        out.key("bpm");
        out.number(isNull(c, 7) ? 0.0 : double(sqlite3_column_int64(c, 7)) / 100.0);
        out.key("rating");
        out.integer(isNull(c, 8) ? 0 : SnapshotExporter::starsFromRating(sqlite3_column_int64(c, 8)));
        if (const std::string_view color = reference(9); !color.empty() && color != "0") {
            out.key("colorID");
            out.string(color);
        }
        optionalText("comment", 10);
        name("key", names.keys, reference(6));

        const std::string_view location = reference(11);
        out.key("location");
        out.string(location);
        sharePath("artworkPath", 12);
        if (const std::string_view stock = reference(13); isDate(stock)) {
            out.key("dateAdded");
            out.string(stock);
        } else if (const std::string_view created = reference(14); isDate(created.substr(0, 10))) {
            out.key("dateAdded");
            out.string(created.substr(0, 10));
        }
        out.key("playCount");
        out.integer(isNull(c, 15) ? 0 : int32(sqlite3_column_int64(c, 15)));
        if (!isNull(c, 16)) {
            out.key("lengthSeconds");
            out.integer(int32(sqlite3_column_int64(c, 16)));
        }
        sharePath("anlzDat", 17);
        if (const std::string_view uuid = reference(18); !uuid.empty()) {
            out.key("uuid");
            out.string(uuid);
        }
        std::optional<std::int64_t> fileType;
        if (!isNull(c, 19)) {
            fileType = int32(sqlite3_column_int64(c, 19));
            out.key("fileType");
            out.integer(*fileType);
        }
        // Streaming tracks have no file to look for.
        const bool streaming = (fileType && (*fileType == 19 || *fileType == 20)) || location.empty()
            || location.front() != '/';
        if (!streaming) {
            struct stat info;
            // SQLite's text is NUL-terminated.
            const bool exists = ::stat(location.data(), &info) == 0 && S_ISREG(info.st_mode);
            out.key("hasLocalFile");
            out.boolean(exists);
        }
        name("label", names.labels, reference(5));
        std::int64_t year = isNull(c, 20) ? 0 : sqlite3_column_int64(c, 20);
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
            out.key("year");
            out.integer(int32(year));
        }
        if (!albumID.empty()) {
            out.key("albumID");
            out.string(albumID);
        }
        optionalText("isrc", 22);
        span.size = s.size() - span.offset;
        result.spans.push_back(span);
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdContent");
    return result;
}

// Playlists, folders and smart playlists: the top level first, then each
// level below it, siblings in rekordbox's order.
std::expected<QList<RBPlaylist>, QString> readPlaylists(sqlite3* db)
{
    Statement st(db, "SELECT ID, Seq, Name, Attribute, ParentID, SmartList FROM djmdPlaylist "
                     "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY Seq IS NULL, Seq, rowid");
    if (!st.ok())
        return sqlError(db, "djmdPlaylist");
    QList<RBPlaylist> all;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (st.isNull(0))
            continue;
        RBPlaylist p;
        p.id = st.text(0);
        if (auto seq = st.optionalInt(1))
            p.seq = int(int32(*seq));
        p.name = st.isNull(2) ? QString() : st.text(2);
        p.kind = SnapshotExporter::playlistKind(st.isNull(3) ? 0 : st.int64(3));
        const auto parent = st.optionalText(4);
        p.parentID = parent && !parent->isEmpty() ? *parent : QString::fromLatin1(kRoot);
        if (p.kind == RBPlaylist::Kind::smart)
            p.referencedTagIDs = SnapshotExporter::referencedTagIDs(st.isNull(5) ? QString() : st.text(5));
        all.append(std::move(p));
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdPlaylist");

    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < all.size(); ++i)
        index.insert(all[i].id, i);
    Statement songs(db, "SELECT PlaylistID, ContentID FROM djmdSongPlaylist "
                        "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY PlaylistID, TrackNo, rowid");
    if (!songs.ok())
        return sqlError(db, "djmdSongPlaylist");
    while ((rc = songs.step()) == SQLITE_ROW) {
        if (songs.isNull(0) || songs.isNull(1))
            continue;
        const auto it = index.constFind(songs.text(0));
        if (it != index.constEnd())
            all[*it].trackIDs.append(songs.text(1));
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdSongPlaylist");

    QHash<QString, QList<qsizetype>> children;
    for (qsizetype i = 0; i < all.size(); ++i)
        children[all[i].parentID].append(i);
    QList<RBPlaylist> ordered;
    QList<bool> placed(all.size(), false);
    QList<QString> level{QString::fromLatin1(kRoot)};
    while (!level.isEmpty()) {
        QList<QString> next;
        for (const QString& parent : level) {
            for (qsizetype i : children.value(parent)) {
                if (placed[i])
                    continue;
                placed[i] = true;
                ordered.append(all[i]);
                next.append(all[i].id);
            }
        }
        level = std::move(next);
    }
    // Entries whose folder is gone stay listed, after the tree.
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!placed[i])
            ordered.append(all[i]);
    }
    return ordered;
}

} // namespace

struct SnapshotParts
{
    QString dbVersion;
    qint64 localUsn = 0;
    Categories categories;
    std::string colors;
    std::vector<Tracks> tracks;  // in library order
    JsonById tags;
    JsonById cues;
    QList<RBPlaylist> playlists;
};

namespace {

using Parts = SnapshotParts;

// Reads everything on one connection, in one read transaction.
std::expected<Parts, QString> readAll(sqlite3* db, std::string_view share)
{
    Parts parts;
    auto categories = readCategories(db);
    if (!categories)
        return Failure(categories.error());
    parts.categories = std::move(*categories);
    auto colors = readColors(db);
    if (!colors)
        return Failure(colors.error());
    parts.colors = std::move(*colors);
    auto names = readNames(db);
    if (!names)
        return Failure(names.error());
    auto tags = readTags(db, parts.categories.knownTags);
    if (!tags)
        return Failure(tags.error());
    parts.tags = std::move(*tags);
    auto cues = readCues(db);
    if (!cues)
        return Failure(cues.error());
    parts.cues = std::move(*cues);
    auto tracks = readTracks(db, *names, share);
    if (!tracks)
        return Failure(tracks.error());
    parts.tracks.push_back(std::move(*tracks));
    auto playlists = readPlaylists(db);
    if (!playlists)
        return Failure(playlists.error());
    parts.playlists = std::move(*playlists);
    return parts;
}

// A read transaction for the life of the object.
class ReadTransaction
{
public:
    explicit ReadTransaction(sqlite3* db) : m_db(db), m_ok(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) {}
    ~ReadTransaction()
    {
        if (m_ok)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    sqlite3* m_db;
    bool m_ok;
};

std::optional<qint64> dataVersion(sqlite3* db)
{
    Statement st(db, "PRAGMA data_version");
    if (!st.ok() || st.step() != SQLITE_ROW)
        return std::nullopt;
    return st.int64(0);
}

} // namespace

QString SnapshotExporter::sqlError(const char* table) const
{
    return QStringLiteral("The library could not be read (%1): %2.").arg(QString::fromLatin1(table), m_db.lastError());
}

std::string SnapshotExporter::header(const QString& generatedAt, const QString& dbPath, const Export& e)
{
    std::string s;
    JsonText out(s);
    out.raw("{\"schemaVersion\":");
    out.integer(Snapshot::currentSchemaVersion);
    out.key("generatedAt");
    out.string(generatedAt);
    out.key("dbPath");
    out.string(dbPath);
    out.key("dbVersion");
    out.string(e.dbVersion);
    out.key("localUsn");
    out.integer(e.localUsn);
    return s;
}

std::expected<SnapshotExporter::Export, QString> SnapshotExporter::run(Mode mode) const
{
    sqlite3* db = m_db.handle();
    const QByteArray shareBytes = m_share.toUtf8();
    const std::string_view share(shareBytes.constData(), size_t(shareBytes.size()));
    Export result;

    std::optional<Parts> parts;
    if (mode == Mode::parallel) {
        // The large tables are read at once, each on its own connection.
        // They agree only if nothing was committed meanwhile: a watching
        // connection's data_version tells; otherwise read again on one.
        auto watch = LibraryDatabase::openReadOnly(m_dbPath);
        auto cueDb = LibraryDatabase::openReadOnly(m_dbPath);
        // Tracks in two halves of the rowid range, each on its own connection.
        constexpr int kTrackParts = 2;
        std::vector<LibraryDatabase> trackDbs;
        for (int i = 0; i < kTrackParts; ++i) {
            if (auto opened = LibraryDatabase::openReadOnly(m_dbPath))
                trackDbs.push_back(std::move(*opened));
        }
        const auto before = watch ? dataVersion(watch->handle()) : std::nullopt;
        if (before && cueDb && trackDbs.size() == kTrackParts) {
            ReadTransaction read(db);
            Parts p;
            std::optional<QString> error;
            auto categories = readCategories(db);
            auto colors = readColors(db);
            auto names = readNames(db);
            p.dbVersion = m_db.dbVersion();
            p.localUsn = m_db.localUsn();
            qint64 first = 0, last = -1;
            {
                Statement range(db, "SELECT min(rowid), max(rowid) FROM djmdContent");
                if (range.ok() && range.step() == SQLITE_ROW && !range.isNull(0)) {
                    first = range.int64(0);
                    last = range.int64(1);
                }
            }
            if (!read.ok() || !categories || !colors || !names) {
                error = !read.ok() ? sqlError("BEGIN")
                    : !categories  ? categories.error()
                    : !colors      ? colors.error()
                                   : names.error();
            } else {
                p.categories = std::move(*categories);
                p.colors = std::move(*colors);
                std::vector<std::expected<Tracks, QString>> tracks(kTrackParts, Failure(QString()));
                std::expected<JsonById, QString> cues = Failure(QString());
                std::vector<std::thread> threads;
                const qint64 middle = first + (last - first) / 2;
                for (int i = 0; i < kTrackParts; ++i) {
                    const auto rows = i == 0 ? std::pair{std::numeric_limits<qint64>::min(), middle}
                                             : std::pair{middle + 1, std::numeric_limits<qint64>::max()};
                    threads.emplace_back([&, i, rows] {
                        ReadTransaction t(trackDbs[i].handle());
                        tracks[i] = readTracks(trackDbs[i].handle(), *names, share, rows);
                    });
                }
                threads.emplace_back([&] {
                    ReadTransaction t(cueDb->handle());
                    cues = readCues(cueDb->handle());
                });
                auto tags = readTags(db, p.categories.knownTags);
                auto playlists = readPlaylists(db);
                for (std::thread& t : threads)
                    t.join();
                for (auto& part : tracks) {
                    if (!part) {
                        error = part.error();
                        break;
                    }
                    p.tracks.push_back(std::move(*part));
                }
                if (!error && (!tags || !playlists || !cues))
                    error = !tags ? tags.error() : !playlists ? playlists.error() : cues.error();
                if (!error) {
                    p.tags = std::move(*tags);
                    p.playlists = std::move(*playlists);
                    p.cues = std::move(*cues);
                }
            }
            if (error)
                return Failure(*error);
            if (dataVersion(watch->handle()) == before)
                parts = std::move(p);
        }
    }
    if (!parts) {
        ReadTransaction read(db);
        if (!read.ok())
            return Failure(sqlError("BEGIN"));
        auto all = readAll(db, share);
        if (!all)
            return Failure(all.error());
        parts = std::move(*all);
        parts->dbVersion = m_db.dbVersion();
        parts->localUsn = m_db.localUsn();
    }
    // The change counter belongs to the state the rows were read in.
    result.dbVersion = parts->dbVersion;
    result.localUsn = parts->localUsn;
    for (const Tracks& t : parts->tracks)
        result.trackCount += qint64(t.spans.size());
    result.parts = std::make_shared<const SnapshotParts>(std::move(*parts));
    return result;
}

void SnapshotExporter::writeLists(const Export& e, const std::function<void(std::string_view)>& sink)
{
    const SnapshotParts& parts = *e.parts;
    sink(parts.categories.json);
    sink(parts.colors);
    sink(",\"tracks\":[");
    // Each track gets its My Tags and cues at the end.
    bool firstTrack = true;
    for (const Tracks& tracks : parts.tracks) {
        const std::string_view text(tracks.text);
        const std::string_view ids(tracks.idText);
        for (const Tracks::Span& span : tracks.spans) {
            if (!firstTrack)
                sink(",\n");
            firstTrack = false;
            sink(text.substr(span.offset, span.size));
            const std::string_view id = ids.substr(span.idOffset, span.idSize);
            sink(",\"tagIDs\":");
            const auto tags = parts.tags.find(id);
            sink(tags != parts.tags.end() ? std::string_view(tags->second) : std::string_view("[]"));
            sink(",\"cues\":");
            const auto cues = parts.cues.find(id);
            sink(cues != parts.cues.end() ? std::string_view(cues->second) : std::string_view("[]"));
            sink("}");
        }
    }
    sink("]");
    const auto isTrack = [&parts](std::string_view id) {
        return std::any_of(parts.tracks.begin(), parts.tracks.end(),
                           [id](const Tracks& t) { return t.ids.contains(id); });
    };

    std::string s;
    JsonText out(s);
    out.raw(",\"playlists\":[");
    bool first = true;
    for (const RBPlaylist& p : parts.playlists) {
        out.raw(first ? "{\"id\":" : ",\n{\"id\":");
        first = false;
        out.string(p.id);
        out.key("name");
        out.string(p.name);
        out.key("parentID");
        out.string(p.parentID);
        out.key("kind");
        out.string(RBPlaylist::kindText(p.kind));
        if (p.seq) {
            out.key("seq");
            out.integer(*p.seq);
        }
        out.raw(",\"trackIDs\":[");
        bool firstMember = true;
        for (const QString& track : p.trackIDs) {
            const QByteArray bytes = track.toUtf8();
            const std::string_view id(bytes.constData(), size_t(bytes.size()));
            // Only tracks of the working copy: deleted ones stay out.
            if (!isTrack(id))
                continue;
            if (!firstMember)
                out.ch(',');
            firstMember = false;
            out.string(id);
        }
        out.ch(']');
        if (p.referencedTagIDs) {
            out.raw(",\"referencedTagIDs\":[");
            for (qsizetype t = 0; t < p.referencedTagIDs->size(); ++t) {
                if (t)
                    out.ch(',');
                out.string(p.referencedTagIDs->at(t));
            }
            out.ch(']');
        }
        out.ch('}');
    }
    out.raw("]}\n");
    sink(s);
}

std::string SnapshotExporter::lists(const Export& e)
{
    std::string s;
    writeLists(e, [&s](std::string_view piece) { s.append(piece); });
    return s;
}

} // namespace quarnel
