#include "SnapshotTables.h"

#include "SnapshotExporter.h"

#include "model/RBColor.h"
#include "model/TagCategory.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <algorithm>
#include <utility>

namespace quarnel::SnapshotExport {

namespace {

// Reads an id -> name table into quoted JSON strings.
bool readNameTable(sqlite3 *db, const char *sql, JsonById &into)
{
    Statement st(db, sql);
    if (!st.ok())
        return false;
    JsonText out(into.pieces.text);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (isNull(st.get(), 0))
            continue;
        const size_t offset = into.pieces.text.size();
        out.string(isNull(st.get(), 1) ? std::string_view() : text(st.get(), 1));
        into.pieces.set(into.ids.insert(text(st.get(), 0)).first, offset);
    }
    return rc == SQLITE_DONE;
}

} // namespace

std::expected<Names, QString> readNames(sqlite3 *db)
{
    Names n;
    const struct {
        const char *table;
        const char *sql;
        JsonById &into;
    } tables[] = {
        {"djmdArtist", "SELECT ID, Name FROM djmdArtist WHERE coalesce(rb_local_deleted, 0) = 0", n.artists},
        {"djmdAlbum", "SELECT ID, Name FROM djmdAlbum WHERE coalesce(rb_local_deleted, 0) = 0", n.albums},
        {"djmdGenre", "SELECT ID, Name FROM djmdGenre WHERE coalesce(rb_local_deleted, 0) = 0", n.genres},
        {"djmdLabel", "SELECT ID, Name FROM djmdLabel WHERE coalesce(rb_local_deleted, 0) = 0", n.labels},
        {"djmdKey", "SELECT ID, ScaleName FROM djmdKey WHERE coalesce(rb_local_deleted, 0) = 0", n.keys},
    };
    for (const auto &t : tables) {
        if (!readNameTable(db, t.sql, t.into))
            return sqlError(db, t.table);
    }
    return n;
}

// My Tag categories (children of "root") with their tags.
std::expected<Categories, QString> readCategories(sqlite3 *db)
{
    Statement st(db, "SELECT ID, Seq, Name, ParentID FROM djmdMyTag "
                     "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY Seq, rowid");
    if (!st.ok())
        return sqlError(db, "djmdMyTag");
    struct Row {
        QString id;
        std::optional<qint64> seq;
        QString name;
        QString parent;
    };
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
    for (const Row &row : rows) {
        if (row.parent != QLatin1String(kRoot))
            continue;
        index.insert(row.id, categories.size());
        categories.append({row.id, row.name, int(int32(row.seq.value_or(categories.size() + 1))), {}});
    }
    Categories result;
    for (const Row &row : rows) {
        const auto it = index.constFind(row.parent);
        if (row.parent == QLatin1String(kRoot) || it == index.constEnd())
            continue;
        auto &tags = categories[*it].tags;
        tags.append({row.id, row.name, int(int32(row.seq.value_or(tags.size() + 1)))});
        const QByteArray id = row.id.toUtf8();
        result.knownTags.insert(std::string_view(id.constData(), size_t(id.size())));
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
        const auto &tags = categories[c].tags;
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
std::expected<std::string, QString> readColors(sqlite3 *db)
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

std::expected<TrackTags, QString> readTags(sqlite3 *db, const TextIndex &knownTags, const TextIndex &tracks)
{
    Statement st(db, "SELECT ContentID, MyTagID FROM djmdSongMyTag WHERE coalesce(rb_local_deleted, 0) = 0 "
                     "ORDER BY rowid");
    if (!st.ok())
        return sqlError(db, "djmdSongMyTag");
    TrackTags result;
    RecentID recent;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> links; // track, tag
    // Room for every row up front, as for the cues.
    links.reserve(
        size_t(std::clamp<qint64>(singleInteger(db, "SELECT max(rowid) FROM djmdSongMyTag").value_or(0), 0, 1 << 20)));
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (isNull(st.get(), 0) || isNull(st.get(), 1))
            continue;
        const std::uint32_t tag = knownTags.find(text(st.get(), 1));
        if (tag == TextIndex::none)
            continue;
        // Links to no track of the library are never written.
        const std::uint32_t track = recent.find(tracks, text(st.get(), 0));
        if (track != TextIndex::none)
            links.emplace_back(track, tag);
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdSongMyTag");
    // Grouped by track, keeping the order within each track.
    const size_t trackCount = tracks.size();
    std::vector<std::uint32_t> next(trackCount + 1, 0);
    for (const auto &link : links)
        ++next[link.first + 1];
    for (size_t t = 0; t < trackCount; ++t)
        next[t + 1] += next[t];
    std::vector<std::uint32_t> grouped(links.size());
    result.begin = next;
    for (const auto &link : links)
        grouped[next[link.first]++] = link.second;
    // Each tag once per track.
    result.tags.reserve(grouped.size());
    for (size_t t = 0; t < trackCount; ++t) {
        const auto from = grouped.begin() + result.begin[t];
        const auto to = grouped.begin() + result.begin[t + 1];
        result.begin[t] = std::uint32_t(result.tags.size());
        for (auto k = from; k != to; ++k) {
            if (std::find(from, k, *k) == k)
                result.tags.push_back(*k);
        }
    }
    result.begin[trackCount] = std::uint32_t(result.tags.size());
    JsonText out(result.quoted);
    for (size_t i = 0; i < knownTags.size(); ++i) {
        out.string(knownTags.at(std::uint32_t(i)));
        result.quotedEnds.push_back(result.quoted.size());
    }
    return result;
}

namespace {

// Ids as they read after a round trip through QString (Qt's decoder
// replaces damaged UTF-8): plain ASCII, the usual case, needs none.
std::string_view decodedID(std::string_view raw, std::string &scratch)
{
    if (std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return raw;
    scratch = QString::fromUtf8(raw.data(), qsizetype(raw.size())).toUtf8().toStdString();
    return scratch;
}

} // namespace

// Playlists, folders and smart playlists: the top level first, then each
// level below it, siblings in rekordbox's order.
std::expected<Playlists, QString> readPlaylists(sqlite3 *db)
{
    Statement st(db, "SELECT ID, Seq, Name, Attribute, ParentID, SmartList FROM djmdPlaylist "
                     "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY Seq IS NULL, Seq, rowid");
    if (!st.ok())
        return sqlError(db, "djmdPlaylist");
    Playlists all;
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
        all.push_back({std::move(p), {}});
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdPlaylist");

    TextIndex ids;
    std::vector<size_t> rowOfID; // by number in ids: the last row with that id
    for (size_t i = 0; i < all.size(); ++i) {
        const QByteArray id = all[i].row.id.toUtf8();
        const auto [number, added] = ids.insert(std::string_view(id.constData(), size_t(id.size())));
        if (added)
            rowOfID.push_back(i);
        else
            rowOfID[number] = i;
    }
    Statement songs(db, "SELECT PlaylistID, ContentID FROM djmdSongPlaylist "
                        "WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY PlaylistID, TrackNo, rowid");
    if (!songs.ok())
        return sqlError(db, "djmdSongPlaylist");
    std::string scratch;
    std::string lastPlaylist;
    std::uint32_t last = TextIndex::none;
    while ((rc = songs.step()) == SQLITE_ROW) {
        if (songs.isNull(0) || songs.isNull(1))
            continue;
        // Sorted by playlist: the rows of one follow each other.
        const std::string_view playlist = text(songs.get(), 0);
        if (last == TextIndex::none || playlist != lastPlaylist) {
            lastPlaylist.assign(playlist);
            last = ids.find(decodedID(playlist, scratch));
            if (last == TextIndex::none) {
                lastPlaylist.clear();
                continue;
            }
        }
        all[rowOfID[last]].members.emplace_back(decodedID(text(songs.get(), 1), scratch));
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdSongPlaylist");

    QHash<QString, QList<qsizetype>> children;
    for (qsizetype i = 0; i < qsizetype(all.size()); ++i)
        children[all[i].row.parentID].append(i);
    Playlists ordered;
    QList<bool> placed(qsizetype(all.size()), false);
    QList<QString> level{QString::fromLatin1(kRoot)};
    while (!level.isEmpty()) {
        QList<QString> next;
        for (const QString &parent : level) {
            for (qsizetype i : children.value(parent)) {
                if (placed[i])
                    continue;
                placed[i] = true;
                next.append(all[i].row.id);
                ordered.push_back(std::move(all[i]));
            }
        }
        level = std::move(next);
    }
    // Entries whose folder is gone stay listed, after the tree.
    for (qsizetype i = 0; i < qsizetype(all.size()); ++i) {
        if (!placed[i])
            ordered.push_back(std::move(all[i]));
    }
    return ordered;
}

// Every track id of the library (deleted rows too), numbered: tags and cues
// are matched to tracks by number. A scan of the smallest index holding the
// ids reads far less than the table.
std::expected<TextIndex, QString> readTrackIDs(sqlite3 *db, size_t expected)
{
    Statement st(db, "SELECT ID FROM djmdContent");
    if (!st.ok())
        return sqlError(db, "djmdContent");
    TextIndex ids(expected);
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (!isNull(st.get(), 0))
            ids.insert(text(st.get(), 0));
    }
    if (rc != SQLITE_DONE)
        return sqlError(db, "djmdContent");
    return ids;
}

std::expected<Start, QString> readStart(const LibraryDatabase &library)
{
    sqlite3 *db = library.handle();
    Start start;
    auto categories = readCategories(db);
    if (!categories)
        return Failure(categories.error());
    start.categories = std::move(*categories);
    auto colors = readColors(db);
    if (!colors)
        return Failure(colors.error());
    start.colors = std::move(*colors);
    auto names = readNames(db);
    if (!names)
        return Failure(names.error());
    start.names = std::move(*names);
    // The change counter belongs to the state the rows are read in.
    start.dbVersion = library.dbVersion();
    start.localUsn = library.localUsn();
    if (const auto &failed = library.failedRead())
        return Failure(*failed);
    return start;
}

} // namespace quarnel::SnapshotExport
