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

std::string_view utf8View(const QByteArray& bytes)
{
    return {bytes.constData(), size_t(bytes.size())};
}

// Reads an id -> name table into quoted JSON strings.
bool readNames(sqlite3* db, const char* sql, JsonById& into)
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

std::expected<SnapshotExporter::Export, QString> SnapshotExporter::run() const
{
    sqlite3* db = m_db.handle();
    // One read transaction: every query sees the same state of the library,
    // even while rekordbox writes.
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::unexpected(sqlError("BEGIN"));
    const auto endRead = qScopeGuard([db] { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); });
    Export result;
    result.dbVersion = m_db.dbVersion();
    result.localUsn = m_db.localUsn();
    std::string& s = result.lists;
    JsonText out(s);

    // My Tag categories (children of "root") with their tags.
    IdSet knownTags;
    {
        Statement st(db, "SELECT ID, Seq, Name, ParentID FROM djmdMyTag "
                         "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY Seq, rowid");
        if (!st.ok())
            return std::unexpected(sqlError("djmdMyTag"));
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
            return std::unexpected(sqlError("djmdMyTag"));
        QList<TagCategory> categories;
        QHash<QString, qsizetype> index;
        for (const Row& row : rows) {
            if (row.parent != QLatin1String(kRoot))
                continue;
            index.insert(row.id, categories.size());
            categories.append({row.id, row.name, int(int32(row.seq.value_or(categories.size() + 1))), {}});
        }
        for (const Row& row : rows) {
            const auto it = index.constFind(row.parent);
            if (row.parent == QLatin1String(kRoot) || it == index.constEnd())
                continue;
            auto& tags = categories[*it].tags;
            tags.append({row.id, row.name, int(int32(row.seq.value_or(tags.size() + 1)))});
            knownTags.insert(row.id.toStdString());
        }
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
    }

    // Track colours.
    {
        Statement st(db, "SELECT ID, Commnt FROM djmdColor WHERE coalesce(rb_local_deleted, 0) = 0 "
                         "ORDER BY SortKey, rowid");
        if (!st.ok())
            return std::unexpected(sqlError("djmdColor"));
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
            return std::unexpected(sqlError("djmdColor"));
        out.ch(']');
    }

    // Names the tracks refer to.
    JsonById artists, albums, genres, labels, keys;
    if (!readNames(db, "SELECT ID, Name FROM djmdArtist WHERE coalesce(rb_local_deleted, 0) = 0", artists)
        || !readNames(db, "SELECT ID, Name FROM djmdAlbum WHERE coalesce(rb_local_deleted, 0) = 0", albums)
        || !readNames(db, "SELECT ID, Name FROM djmdGenre WHERE coalesce(rb_local_deleted, 0) = 0", genres)
        || !readNames(db, "SELECT ID, Name FROM djmdLabel WHERE coalesce(rb_local_deleted, 0) = 0", labels)
        || !readNames(db, "SELECT ID, ScaleName FROM djmdKey WHERE coalesce(rb_local_deleted, 0) = 0", keys))
        return std::unexpected(sqlError("names"));

    // My Tags per track, as JSON arrays.
    JsonById tagsByTrack;
    {
        Statement st(db, "SELECT ContentID, MyTagID FROM djmdSongMyTag WHERE coalesce(rb_local_deleted, 0) = 0 "
                         "ORDER BY rowid");
        if (!st.ok())
            return std::unexpected(sqlError("djmdSongMyTag"));
        std::unordered_map<std::string, std::vector<std::string>, TextHash, std::equal_to<>> lists;
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            if (isNull(st.get(), 0) || isNull(st.get(), 1))
                continue;
            const std::string_view tag = text(st.get(), 1);
            if (!knownTags.contains(tag))
                continue;
            auto& list = lists[std::string(text(st.get(), 0))];
            if (std::find(list.begin(), list.end(), tag) == list.end())
                list.emplace_back(tag);
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdSongMyTag"));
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
            tagsByTrack.emplace(track, std::move(json));
        }
    }

    // Cues per track in time order, as JSON arrays. A plain scan and a sort
    // per track cost far less than walking the ContentID index.
    JsonById cuesByTrack;
    {
        Statement st(db, "SELECT ContentID, Kind, InMsec, OutMsec, ColorTableIndex, Comment, ActiveLoop "
                         "FROM djmdCue WHERE coalesce(rb_local_deleted, 0) = 0");
        if (!st.ok())
            return std::unexpected(sqlError("djmdCue"));
        sqlite3_stmt* c = st.get();
        struct Cue
        {
            std::int64_t inMsec = 0;
            std::int64_t kind = 0;
            std::int64_t order = 0;
            std::string json;  // the cue object
        };
        std::unordered_map<std::string, std::vector<Cue>, TextHash, std::equal_to<>> cues;
        std::int64_t order = 0;
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            if (isNull(c, 0))
                continue;
            Cue cue;
            cue.kind = int32(sqlite3_column_int64(c, 1));
            cue.inMsec = int32(sqlite3_column_int64(c, 2));
            cue.order = order++;
            JsonText j(cue.json);
            j.raw("{\"kind\":");
            j.integer(cue.kind);
            j.key("inMsec");
            j.integer(cue.inMsec);
            j.key("outMsec");
            j.integer(isNull(c, 3) ? -1 : int32(sqlite3_column_int64(c, 3)));
            if (!isNull(c, 4)) {
                j.key("colorTableIndex");
                j.integer(int32(sqlite3_column_int64(c, 4)));
            }
            if (!isNull(c, 5)) {
                if (const std::string_view comment = text(c, 5); !comment.empty()) {
                    j.key("comment");
                    j.string(comment);
                }
            }
            j.key("activeLoop");
            j.boolean(!isNull(c, 6) && sqlite3_column_int64(c, 6) != 0);
            j.ch('}');
            const std::string_view track = text(c, 0);
            auto it = cues.find(track);
            if (it == cues.end())
                it = cues.emplace(std::string(track), std::vector<Cue>()).first;
            it->second.push_back(std::move(cue));
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdCue"));
        cuesByTrack.reserve(cues.size());
        for (auto& [track, list] : cues) {
            std::sort(list.begin(), list.end(), [](const Cue& a, const Cue& b) {
                return std::tie(a.inMsec, a.kind, a.order) < std::tie(b.inMsec, b.kind, b.order);
            });
            std::string json = "[";
            for (size_t i = 0; i < list.size(); ++i) {
                if (i)
                    json.push_back(',');
                json.append(list[i].json);
            }
            json.push_back(']');
            cuesByTrack.emplace(track, std::move(json));
        }
    }

    // Tracks in library order.
    IdSet trackIDs;
    {
        Statement st(db,
                     "SELECT ID, Title, ArtistID, GenreID, AlbumID, LabelID, KeyID, BPM, Rating, ColorID, Commnt, "
                     "FolderPath, ImagePath, StockDate, created_at, DJPlayCount, Length, AnalysisDataPath, UUID, "
                     "FileType, ReleaseYear, ReleaseDate, ISRC "
                     "FROM djmdContent WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY rowid");
        if (!st.ok())
            return std::unexpected(sqlError("djmdContent"));
        sqlite3_stmt* c = st.get();
        const QByteArray share = m_share.toUtf8();
        s.reserve(s.size() + 1024 * 1024);
        out.raw(",\"tracks\":[");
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
        const auto name = [&](std::string_view key, const JsonById& names, std::string_view id) {
            if (id.empty())
                return;
            if (const auto it = names.find(id); it != names.end()) {
                out.key(key);
                out.raw(it->second);
            }
        };
        const auto sharePath = [&](std::string_view key, int column) {
            const std::string_view relative = reference(column);
            if (relative.empty())
                return;
            out.key(key);
            out.raw("\"");
            out.escaped(utf8View(share));
            if (relative.front() != '/')
                out.ch('/');
            out.escaped(relative);
            out.ch('"');
        };
        bool first = true;
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            if (isNull(c, 0))
                continue;
            if (s.capacity() - s.size() < 64 * 1024)
                s.reserve(s.capacity() * 2);
            const std::string_view id = text(c, 0);
            trackIDs.emplace(id);
            out.raw(first ? "{\"id\":" : ",\n{\"id\":");
            first = false;
            out.string(id);
            out.key("title");
            out.string(reference(1));

            const std::string_view artistID = reference(2);
            const std::string_view genreID = reference(3);
            const std::string_view albumID = reference(4);
            name("artist", artists, artistID);
            if (!artistID.empty()) {
                out.key("artistID");
                out.string(artistID);
            }
            name("genre", genres, genreID);
            if (!genreID.empty()) {
                out.key("genreID");
                out.string(genreID);
            }
            name("album", albums, albumID);
            out.key("bpm");
            out.number(isNull(c, 7) ? 0.0 : double(sqlite3_column_int64(c, 7)) / 100.0);
            out.key("rating");
            out.integer(isNull(c, 8) ? 0 : starsFromRating(sqlite3_column_int64(c, 8)));
            if (const std::string_view color = reference(9); !color.empty() && color != "0") {
                out.key("colorID");
                out.string(color);
            }
            optionalText("comment", 10);
            const std::string_view keyID = reference(6);
            name("key", keys, keyID);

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
            out.key("tagIDs");
            if (const auto it = tagsByTrack.find(id); it != tagsByTrack.end())
                out.raw(it->second);
            else
                out.raw("[]");
            sharePath("anlzDat", 17);
            out.key("cues");
            if (const auto it = cuesByTrack.find(id); it != cuesByTrack.end())
                out.raw(it->second);
            else
                out.raw("[]");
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
            name("label", labels, reference(5));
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
            out.ch('}');
            ++result.trackCount;
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdContent"));
        out.ch(']');
    }

    // Playlists, folders and smart playlists: the top level first, then each
    // level below it, siblings in rekordbox's order.
    {
        Statement st(db, "SELECT ID, Seq, Name, Attribute, ParentID, SmartList FROM djmdPlaylist "
                         "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY Seq IS NULL, Seq, rowid");
        if (!st.ok())
            return std::unexpected(sqlError("djmdPlaylist"));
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
            p.kind = playlistKind(st.isNull(3) ? 0 : st.int64(3));
            const auto parent = st.optionalText(4);
            p.parentID = parent && !parent->isEmpty() ? *parent : QString::fromLatin1(kRoot);
            if (p.kind == RBPlaylist::Kind::smart)
                p.referencedTagIDs = referencedTagIDs(st.isNull(5) ? QString() : st.text(5));
            all.append(std::move(p));
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdPlaylist"));

        QHash<QString, qsizetype> index;
        for (qsizetype i = 0; i < all.size(); ++i)
            index.insert(all[i].id, i);
        Statement songs(db, "SELECT PlaylistID, ContentID FROM djmdSongPlaylist "
                            "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY PlaylistID, TrackNo, rowid");
        if (!songs.ok())
            return std::unexpected(sqlError("djmdSongPlaylist"));
        while ((rc = songs.step()) == SQLITE_ROW) {
            if (songs.isNull(0) || songs.isNull(1))
                continue;
            if (!trackIDs.contains(text(songs.get(), 1)))
                continue;
            const QString track = songs.text(1);
            const auto it = index.constFind(songs.text(0));
            if (it != index.constEnd())
                all[*it].trackIDs.append(track);
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdSongPlaylist"));

        QHash<QString, QList<qsizetype>> children;
        for (qsizetype i = 0; i < all.size(); ++i)
            children[all[i].parentID].append(i);
        QList<qsizetype> order;
        QList<bool> placed(all.size(), false);
        QList<QString> level{QString::fromLatin1(kRoot)};
        while (!level.isEmpty()) {
            QList<QString> next;
            for (const QString& parent : level) {
                for (qsizetype i : children.value(parent)) {
                    if (placed[i])
                        continue;
                    placed[i] = true;
                    order.append(i);
                    next.append(all[i].id);
                }
            }
            level = std::move(next);
        }
        // Entries whose folder is gone stay listed, after the tree.
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (!placed[i])
                order.append(i);
        }

        out.raw(",\"playlists\":[");
        bool first = true;
        for (qsizetype i : order) {
            const RBPlaylist& p = all[i];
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
            for (qsizetype t = 0; t < p.trackIDs.size(); ++t) {
                if (t)
                    out.ch(',');
                out.string(p.trackIDs[t]);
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
    }
    return result;
}

} // namespace quarnel
