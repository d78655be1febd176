#include "ChangeApplier.h"

#include "LibraryDatabase.h"
#include "RowImages.h"
#include "SnapshotExporter.h"

#include "model/RemovalReason.h"
#include "mytag/CreateTagValue.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUuid>

#include <initializer_list>
#include <variant>

#include <sys/stat.h>

namespace quarnel {

namespace {

using Value = std::variant<std::monostate, qint64, QString>;

// One statement with bound parameters; nothing from an entry ever becomes SQL text.
class Query
{
public:
    Query(sqlite3* db, const QByteArray& sql, std::initializer_list<Value> params = {})
        : m_db(db), m_st(db, sql.constData())
    {
        int i = 1;
        for (const Value& v : params) {
            if (!m_st.ok())
                break;
            if (const auto* n = std::get_if<qint64>(&v)) {
                sqlite3_bind_int64(m_st.get(), i, *n);
            } else if (const auto* s = std::get_if<QString>(&v)) {
                const QByteArray text = s->toUtf8();
                sqlite3_bind_text(m_st.get(), i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(m_st.get(), i);
            }
            ++i;
        }
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return m_st.ok() ? m_st.step() : SQLITE_ERROR; }
    [[nodiscard]] std::expected<void, QString> run()
    {
        if (step() != SQLITE_DONE)
            return std::unexpected(error());
        return {};
    }
    [[nodiscard]] QString error() const
    {
        return QStringLiteral("The library could not be written: %1.").arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    Statement& st() { return m_st; }

private:
    sqlite3* m_db;
    Statement m_st;
};

// The values of one step, or the error of the first that failed.
#define TRY(expr)                                                                                                      \
    do {                                                                                                               \
        if (auto r_ = (expr); !r_)                                                                                     \
            return std::unexpected(r_.error());                                                                        \
    } while (false)

QString keyOf(const QString& table, const QString& id)
{
    return table + u'\x1f' + id;
}

} // namespace

namespace {

// Every table of rekordbox's schema whose rows name a track, with the list a
// row belongs to and its number in it when it has one.
struct TrackReference
{
    const char* table;
    const char* column;
    const char* group;   // the list's column; null: one list for the table, or none
    const char* number;  // null: rows are not numbered
};

constexpr TrackReference kTrackReferences[] = {
    {"djmdSongPlaylist", "ContentID", "PlaylistID", "TrackNo"},
    {"djmdSongMyTag", "ContentID", nullptr, nullptr},
    {"djmdCue", "ContentID", nullptr, nullptr},
    {"contentCue", "ContentID", nullptr, nullptr},
    {"djmdActiveCensor", "ContentID", nullptr, nullptr},
    {"contentActiveCensor", "ContentID", nullptr, nullptr},
    {"contentFile", "ContentID", nullptr, nullptr},
    {"djmdMixerParam", "ContentID", nullptr, nullptr},
    {"djmdSongSampler", "ContentID", "SamplerID", "TrackNo"},
    {"djmdSongHistory", "ContentID", "HistoryID", "TrackNo"},
    {"djmdSongHotCueBanklist", "ContentID", "HotCueBanklistID", "TrackNo"},
    {"djmdSongRelatedTracks", "ContentID", "RelatedTracksID", "TrackNo"},
    {"djmdSongTagList", "ContentID", nullptr, "TrackNo"},
    {"djmdRecommendLike", "ContentID1", nullptr, nullptr},
    {"djmdRecommendLike", "ContentID2", nullptr, nullptr},
};

} // namespace

struct ChangeApplier::Track
{
    QString id, title, artistID, albumID, genreID, colorID, folderPath, imagePath;
    std::optional<qint64> rating, fileType;
};

ChangeApplier::ChangeApplier(sqlite3* db, const QString& dbPath, const QString& dataFolder, bool dryRun, qint64 usn,
                             const QString& timestamp)
    : m_db(db)
    , m_share(SnapshotExporter::shareFolder(dbPath))
    , m_staging(dataFolder + QStringLiteral("/enrich-staging"))
    , m_dryRun(dryRun)
    , m_usn(usn)
    , m_timestamp(timestamp)
{
}

QJsonObject ChangeApplier::tombstoned() const
{
    QJsonObject result;
    for (auto it = m_tombstoned.begin(); it != m_tombstoned.end(); ++it)
        result.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return result;
}

QString ChangeApplier::resolve(const QString& tagID) const
{
    return m_idRemap.value(tagID, tagID);
}

std::expected<void, QString> ChangeApplier::apply(const JournalEntry& e)
{
    m_rows = QJsonArray();
    m_rowsSeen.clear();
    auto result = dispatch(e);
    if (!result)
        return std::unexpected(result.error());
    const QString id = e.idText();
    switch (*result) {
    case Result::applied:
        m_applied << id;
        m_changes.append(QJsonObject{{QStringLiteral("id"), id},
                                     {QStringLiteral("op"), rawValue(e.op)},
                                     {QStringLiteral("rows"), m_rows}});
        if (!e.trackID.isEmpty())
            m_affected.insert(e.trackID);
        break;
    case Result::missing:
        m_skipped.append({id, QStringLiteral("missing")});
        break;
    case Result::already:
        m_skipped.append({id, QStringLiteral("already")});
        break;
    case Result::invalid:
        m_skipped.append({id, QStringLiteral("invalid")});
        break;
    }
    return {};
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::dispatch(const JournalEntry& e)
{
    switch (e.op) {
    case JournalOp::addTag:
        return addTag(e);
    case JournalOp::removeTag:
        return removeTag(e);
    case JournalOp::setRating:
        return setRating(e);
    case JournalOp::setColor:
        return setColor(e);
    case JournalOp::setGenre:
        return setNamed(e, QStringLiteral("djmdGenre"), "GenreID");
    case JournalOp::setArtist:
        return setNamed(e, QStringLiteral("djmdArtist"), "ArtistID");
    case JournalOp::setAlbum:
        return setNamed(e, QStringLiteral("djmdAlbum"), "AlbumID");
    case JournalOp::setTitle:
        return setTitle(e);
    case JournalOp::addToPlaylist:
        return addToPlaylist(e);
    case JournalOp::removeTrack:
        return removeTrack(e);
    case JournalOp::setArtwork:
        return setArtwork(e);
    case JournalOp::createTag:
        return createTag(e);
    case JournalOp::renameTag:
        return renameTag(e);
    case JournalOp::moveTag:
        return moveTag(e);
    case JournalOp::deleteTag:
        return deleteTag(e);
    }
    return Result::invalid;
}

std::expected<std::optional<ChangeApplier::Track>, QString> ChangeApplier::track(const QString& id)
{
    if (id.isEmpty())
        return std::nullopt;
    Query q(m_db,
            "SELECT ID, Title, ArtistID, AlbumID, GenreID, ColorID, FolderPath, ImagePath, Rating, FileType "
            "FROM djmdContent WHERE ID = ? AND coalesce(rb_local_deleted, 0) = 0",
            {id});
    const int rc = q.step();
    if (rc == SQLITE_DONE)
        return std::nullopt;
    if (rc != SQLITE_ROW)
        return std::unexpected(q.error());
    Statement& s = q.st();
    Track t{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.text(5), s.text(6), s.text(7),
            s.optionalInt(8), s.optionalInt(9)};
    return t;
}

std::expected<void, QString> ChangeApplier::touch(const QString& table, const QString& id)
{
    const QString key = keyOf(table, id);
    if (!m_touchedKeys.contains(key)) {
        m_touchedKeys.insert(key);
        m_touched.append({table, id});
    }
    if (m_rowsSeen.contains(key))
        return {};
    auto image = RowImages::read(m_db, table, id);
    if (!image)
        return std::unexpected(image.error());
    m_rowsSeen.insert(key);
    m_rows.append(QJsonObject{{QStringLiteral("table"), table}, {QStringLiteral("id"), id},
                              {QStringLiteral("before"), *image}});
    return {};
}

std::expected<void, QString> ChangeApplier::stamp(const QString& table, const QString& id)
{
    // The table name comes from the fixed list of writable tables.
    if (!RowImages::isWritable(table))
        return std::unexpected(QStringLiteral("The table \"%1\" is not written by the bridge.").arg(table));
    const QByteArray sql = "UPDATE \"" + table.toLatin1() + "\" SET rb_local_usn = ?, updated_at = ? WHERE ID = ?";
    return Query(m_db, sql, {++m_usn, m_timestamp, id}).run();
}

std::expected<QString, QString> ChangeApplier::newID(const QString& table)
{
    if (!RowImages::isWritable(table))
        return std::unexpected(QStringLiteral("The table \"%1\" is not written by the bridge.").arg(table));
    const QByteArray sql = "SELECT 1 FROM \"" + table.toLatin1() + "\" WHERE ID = ?";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // rekordbox's own ids are unsigned 32-bit numbers as text.
        const QString id = QString::number(QRandomGenerator::global()->bounded(1000u, 4294967295u));
        Query q(m_db, sql, {id});
        const int rc = q.step();
        if (rc == SQLITE_DONE)
            return id;
        if (rc != SQLITE_ROW)
            return std::unexpected(q.error());
    }
    return std::unexpected(QStringLiteral("No free id was found in %1.").arg(table));
}

std::expected<void, QString> ChangeApplier::removeRow(const QString& table, const QString& id)
{
    TRY(touch(table, id));
    const QByteArray sql = "DELETE FROM \"" + table.toLatin1() + "\" WHERE ID = ?";
    TRY(Query(m_db, sql, {id}).run());
    m_tombstoned[table] << id;
    return {};
}

std::expected<void, QString> ChangeApplier::renumber(const QString& table, const char* groupColumn,
                                                     const QString& group, const char* numberColumn)
{
    // Table and column names come from fixed lists; rows that do not count keep their number.
    if (!RowImages::isWritable(table))
        return std::unexpected(QStringLiteral("The table \"%1\" is not written by the bridge.").arg(table));
    const QByteArray number = QByteArray("\"") + numberColumn + '"';
    QByteArray sql = "SELECT ID, coalesce(" + number + ", -1) FROM \"" + table.toLatin1()
        + "\" WHERE coalesce(rb_local_deleted, 0) = 0";
    if (groupColumn)
        sql += QByteArray(" AND \"") + groupColumn + "\" = ?";
    sql += " ORDER BY " + number + ", rowid";
    std::optional<Query> rows;
    if (groupColumn)
        rows.emplace(m_db, sql, std::initializer_list<Value>{group});
    else
        rows.emplace(m_db, sql);
    QList<QPair<QString, qint64>> found;
    int rc;
    while ((rc = rows->step()) == SQLITE_ROW)
        found.append({rows->st().text(0), rows->st().int64(1)});
    if (rc != SQLITE_DONE)
        return std::unexpected(rows->error());
    const QByteArray update = "UPDATE \"" + table.toLatin1() + "\" SET " + number + " = ? WHERE ID = ?";
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (found[i].second == i + 1)
            continue;
        TRY(touch(table, found[i].first));
        TRY(Query(m_db, update, {qint64(i + 1), found[i].first}).run());
        TRY(stamp(table, found[i].first));
    }
    return {};
}

void ChangeApplier::noteFileTag(const Track& t, JournalOp op, const QString& value)
{
    if (t.folderPath.isEmpty() || !t.folderPath.startsWith(u'/'))
        return;
    FileTagChange& change = m_fileTags[t.id];
    change.path = t.folderPath;
    switch (op) {
    case JournalOp::setGenre:
        change.genre = value;
        break;
    case JournalOp::setArtist:
        change.artist = value;
        break;
    case JournalOp::setTitle:
        change.title = value;
        break;
    case JournalOp::setAlbum:
        change.album = value;
        break;
    default:
        break;
    }
}

namespace {

// A My Tag (not a category) that is not deleted.
std::expected<bool, QString> isTag(sqlite3* db, const QString& id)
{
    Query q(db,
            "SELECT 1 FROM djmdMyTag WHERE ID = ? AND coalesce(rb_local_deleted, 0) = 0 "
            "AND coalesce(ParentID, '') NOT IN ('', 'root')",
            {id});
    const int rc = q.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return std::unexpected(q.error());
    return rc == SQLITE_ROW;
}

std::expected<QStringList, QString> column(Query&& q)
{
    QStringList values;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        values << q.st().text(0);
    if (rc != SQLITE_DONE)
        return std::unexpected(q.error());
    return values;
}

} // namespace

std::expected<ChangeApplier::Result, QString> ChangeApplier::addTag(const JournalEntry& e)
{
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    const QString tag = resolve(e.value);
    auto known = isTag(m_db, tag);
    if (!known)
        return std::unexpected(known.error());
    if (!*t || !*known)
        return Result::missing;
    auto existing = column(Query(m_db,
                                 "SELECT ID FROM djmdSongMyTag WHERE ContentID = ? AND MyTagID = ? "
                                 "AND coalesce(rb_local_deleted, 0) = 0",
                                 {e.trackID, tag}));
    if (!existing)
        return std::unexpected(existing.error());
    if (!existing->isEmpty())
        return Result::already;
    auto id = newID(QStringLiteral("djmdSongMyTag"));
    if (!id)
        return std::unexpected(id.error());
    TRY(touch(QStringLiteral("djmdSongMyTag"), *id));
    TRY(Query(m_db,
              "INSERT INTO djmdSongMyTag (ID, MyTagID, ContentID, TrackNo, UUID, rb_local_usn, created_at, updated_at) "
              "VALUES (?, ?, ?, NULL, ?, ?, ?, ?)",
              {*id, tag, e.trackID, QUuid::createUuid().toString(QUuid::WithoutBraces), ++m_usn, m_timestamp,
               m_timestamp})
            .run());
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::removeTag(const JournalEntry& e)
{
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    const QString tag = resolve(e.value);
    auto rows = column(Query(m_db,
                             "SELECT ID FROM djmdSongMyTag WHERE ContentID = ? AND MyTagID = ? "
                             "AND coalesce(rb_local_deleted, 0) = 0",
                             {e.trackID, tag}));
    if (!rows)
        return std::unexpected(rows.error());
    if (rows->isEmpty())
        return Result::already;
    for (const QString& id : std::as_const(*rows))
        TRY(removeRow(QStringLiteral("djmdSongMyTag"), id));
    ++m_usn;  // a deletion is a change too
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::setRating(const JournalEntry& e)
{
    bool ok = false;
    const int stars = e.value.trimmed().toInt(&ok);
    if (!ok || stars < 0 || stars > 5)
        return Result::invalid;
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    if (SnapshotExporter::starsFromRating((*t)->rating.value_or(0)) == stars)
        return Result::already;
    TRY(touch(QStringLiteral("djmdContent"), e.trackID));
    TRY(Query(m_db, "UPDATE djmdContent SET Rating = ? WHERE ID = ?", {qint64(stars * 51), e.trackID}).run());
    TRY(stamp(QStringLiteral("djmdContent"), e.trackID));
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::setColor(const JournalEntry& e)
{
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    if (!e.value.isEmpty()) {
        auto colours = column(Query(m_db, "SELECT ID FROM djmdColor WHERE ID = ? AND coalesce(rb_local_deleted, 0) = 0",
                                    {e.value}));
        if (!colours)
            return std::unexpected(colours.error());
        if (colours->isEmpty())
            return Result::invalid;
    }
    QString current = (*t)->colorID;
    if (current == QLatin1String("0"))
        current.clear();
    if (current == e.value)
        return Result::already;
    TRY(touch(QStringLiteral("djmdContent"), e.trackID));
    // rekordbox keeps "0" for no colour.
    TRY(Query(m_db, "UPDATE djmdContent SET ColorID = ? WHERE ID = ?",
              {e.value.isEmpty() ? QStringLiteral("0") : e.value, e.trackID})
            .run());
    TRY(stamp(QStringLiteral("djmdContent"), e.trackID));
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::setNamed(const JournalEntry& e, const QString& table,
                                                                      const char* columnName)
{
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    const QString currentID = e.op == JournalOp::setGenre    ? (*t)->genreID
                              : e.op == JournalOp::setArtist ? (*t)->artistID
                                                             : (*t)->albumID;
    const QByteArray nameSql = "SELECT Name FROM \"" + table.toLatin1()
        + "\" WHERE ID = ? AND coalesce(rb_local_deleted, 0) = 0";
    QString currentName;
    if (!currentID.isEmpty()) {
        auto names = column(Query(m_db, nameSql, {currentID}));
        if (!names)
            return std::unexpected(names.error());
        currentName = names->value(0);
    }
    if (currentName == e.value)
        return Result::already;
    Value newValue;  // NULL clears
    if (!e.value.isEmpty()) {
        const QByteArray findSql = "SELECT ID FROM \"" + table.toLatin1()
            + "\" WHERE Name = ? AND coalesce(rb_local_deleted, 0) = 0 ORDER BY rowid LIMIT 1";
        auto found = column(Query(m_db, findSql, {e.value}));
        if (!found)
            return std::unexpected(found.error());
        if (!found->isEmpty()) {
            newValue = found->first();
        } else {
            auto id = newID(table);
            if (!id)
                return std::unexpected(id.error());
            TRY(touch(table, *id));
            const QByteArray insertSql = "INSERT INTO \"" + table.toLatin1()
                + "\" (ID, Name, UUID, rb_local_usn, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)";
            TRY(Query(m_db, insertSql,
                      {*id, e.value, QUuid::createUuid().toString(QUuid::WithoutBraces), ++m_usn, m_timestamp,
                       m_timestamp})
                    .run());
            newValue = *id;
        }
    }
    TRY(touch(QStringLiteral("djmdContent"), e.trackID));
    const QByteArray update = QByteArray("UPDATE djmdContent SET \"") + columnName + "\" = ? WHERE ID = ?";
    TRY(Query(m_db, update, {newValue, e.trackID}).run());
    TRY(stamp(QStringLiteral("djmdContent"), e.trackID));
    noteFileTag(**t, e.op, e.value);
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::setTitle(const JournalEntry& e)
{
    if (e.value.trimmed().isEmpty())
        return Result::invalid;
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    if ((*t)->title == e.value)
        return Result::already;
    TRY(touch(QStringLiteral("djmdContent"), e.trackID));
    TRY(Query(m_db, "UPDATE djmdContent SET Title = ? WHERE ID = ?", {e.value, e.trackID}).run());
    TRY(stamp(QStringLiteral("djmdContent"), e.trackID));
    noteFileTag(**t, e.op, e.value);
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::addToPlaylist(const JournalEntry& e)
{
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    Query playlist(m_db, "SELECT coalesce(Attribute, 0) FROM djmdPlaylist WHERE ID = ? "
                         "AND coalesce(rb_local_deleted, 0) = 0",
                   {e.value});
    const int rc = playlist.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return std::unexpected(playlist.error());
    if (!*t || rc == SQLITE_DONE)
        return Result::missing;
    // Folders and smart playlists hold no tracks of their own.
    if (playlist.st().int64(0) != 0)
        return Result::invalid;
    auto existing = column(Query(m_db,
                                 "SELECT ID FROM djmdSongPlaylist WHERE PlaylistID = ? AND ContentID = ? "
                                 "AND coalesce(rb_local_deleted, 0) = 0",
                                 {e.value, e.trackID}));
    if (!existing)
        return std::unexpected(existing.error());
    if (!existing->isEmpty())
        return Result::already;
    Query last(m_db, "SELECT coalesce(max(TrackNo), 0) FROM djmdSongPlaylist WHERE PlaylistID = ? "
                     "AND coalesce(rb_local_deleted, 0) = 0",
               {e.value});
    if (last.step() != SQLITE_ROW)
        return std::unexpected(last.error());
    const qint64 trackNo = last.st().int64(0) + 1;
    auto id = newID(QStringLiteral("djmdSongPlaylist"));
    if (!id)
        return std::unexpected(id.error());
    TRY(touch(QStringLiteral("djmdSongPlaylist"), *id));
    TRY(Query(m_db,
              "INSERT INTO djmdSongPlaylist (ID, PlaylistID, ContentID, TrackNo, UUID, rb_local_usn, created_at, "
              "updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {*id, e.value, e.trackID, trackNo, QUuid::createUuid().toString(QUuid::WithoutBraces), ++m_usn,
               m_timestamp, m_timestamp})
            .run());
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::removeTrack(const JournalEntry& e)
{
    // An empty value withdraws a removal: nothing to write.
    if (e.value.isEmpty())
        return Result::already;
    if (!removalReasonFromRawValue(e.value))
        return Result::invalid;
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    // Every row that names the track goes with it, and the lists it was in
    // are numbered 1..n again.
    for (const TrackReference& ref : kTrackReferences) {
        const QString table = QString::fromLatin1(ref.table);
        const QStringList known = RowImages::columns(m_db, table);
        if (!known.contains(QLatin1String(ref.column)))
            continue;  // not every library has every table
        const bool numbered = ref.number && known.contains(QLatin1String(ref.number))
            && (!ref.group || known.contains(QLatin1String(ref.group)));
        const QByteArray sql = QByteArray("SELECT ID, ") + (numbered && ref.group ? ref.group : "NULL") + " FROM \""
            + ref.table + "\" WHERE \"" + ref.column + "\" = ? ORDER BY rowid";
        Query q(m_db, sql, {e.trackID});
        QStringList ids;
        QStringList groups;
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) {
            ids << q.st().text(0);
            if (numbered && !groups.contains(q.st().text(1)))
                groups << q.st().text(1);
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(q.error());
        for (const QString& id : std::as_const(ids))
            TRY(removeRow(table, id));
        for (const QString& group : std::as_const(groups))
            TRY(renumber(table, ref.group, group, ref.number));
    }
    TRY(removeRow(QStringLiteral("djmdContent"), e.trackID));
    ++m_usn;  // a deletion is a change too
    // Only the track's own regular audio file, never a link or a folder.
    const Track& tr = **t;
    const bool streaming = tr.fileType && (*tr.fileType == 19 || *tr.fileType == 20);
    struct stat info;
    if (!streaming && tr.folderPath.startsWith(u'/')
        && ::lstat(QFile::encodeName(tr.folderPath).constData(), &info) == 0 && S_ISREG(info.st_mode))
        m_trashPlan.append(QJsonObject{{QStringLiteral("id"), e.idText()},
                                       {QStringLiteral("trackID"), e.trackID},
                                       {QStringLiteral("path"), tr.folderPath}});
    return Result::applied;
}

namespace {

// ".png" or ".jpg" for a staged picture that may be used, else empty.
QString stagedImageSuffix(const QString& path, const QString& staging)
{
    if (!QFileInfo(path).isAbsolute())
        return {};
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    const QString folder = QFileInfo(staging).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    if (folder.isEmpty() || parent.isEmpty() || !(parent == folder || parent.startsWith(folder + u'/')))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral(".png");
    if (head.startsWith("\xff\xd8\xff"))
        return QStringLiteral(".jpg");
    return {};
}

} // namespace

std::expected<ChangeApplier::Result, QString> ChangeApplier::setArtwork(const JournalEntry& e)
{
    const QString suffix = stagedImageSuffix(e.value, m_staging);
    if (suffix.isEmpty())
        return Result::invalid;
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    const QString relative = QStringLiteral("/PIONEER/Artwork/tavrin/%1/artwork%2")
                                 .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), suffix);
    if (!m_dryRun) {
        const QString target = m_share + relative;
        // The folders made here go again with the undo, outermost first.
        QStringList missing;
        for (QString folder = QFileInfo(target).absolutePath();
             folder.startsWith(m_share + u'/') && !QFileInfo::exists(folder); folder = QFileInfo(folder).absolutePath())
            missing.prepend(folder);
        const bool made = QDir().mkpath(QFileInfo(target).absolutePath());
        m_createdFolders << missing;
        if (!made || !QFile::copy(e.value, target))
            return std::unexpected(QStringLiteral("The artwork could not be copied into the library (%1).").arg(target));
        m_createdFiles << target;
    }
    TRY(touch(QStringLiteral("djmdContent"), e.trackID));
    TRY(Query(m_db, "UPDATE djmdContent SET ImagePath = ? WHERE ID = ?", {relative, e.trackID}).run());
    TRY(stamp(QStringLiteral("djmdContent"), e.trackID));
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::createTag(const JournalEntry& e)
{
    const auto value = CreateTagValue::decode(e.value);
    const QString temporary = e.tagID.value_or(QString());
    if (!value || value->name.trimmed().isEmpty() || temporary.isEmpty())
        return Result::invalid;
    Query category(m_db,
                   "SELECT 1 FROM djmdMyTag WHERE ID = ? AND coalesce(rb_local_deleted, 0) = 0 "
                   "AND coalesce(ParentID, '') IN ('', 'root')",
                   {value->categoryID});
    const int rc = category.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return std::unexpected(category.error());
    if (rc == SQLITE_DONE)
        return Result::missing;
    // The same name in the same category is the same tag: later entries use it.
    auto same = column(Query(m_db,
                             "SELECT ID FROM djmdMyTag WHERE ParentID = ? AND Name = ? "
                             "AND coalesce(rb_local_deleted, 0) = 0 ORDER BY rowid LIMIT 1",
                             {value->categoryID, value->name}));
    if (!same)
        return std::unexpected(same.error());
    if (!same->isEmpty()) {
        if (same->first() != temporary)
            m_idRemap.insert(temporary, same->first());
        return Result::already;
    }
    Query last(m_db, "SELECT coalesce(max(Seq), 0) FROM djmdMyTag WHERE ParentID = ? "
                     "AND coalesce(rb_local_deleted, 0) = 0",
               {value->categoryID});
    if (last.step() != SQLITE_ROW)
        return std::unexpected(last.error());
    const qint64 seq = last.st().int64(0) + 1;
    auto id = newID(QStringLiteral("djmdMyTag"));
    if (!id)
        return std::unexpected(id.error());
    TRY(touch(QStringLiteral("djmdMyTag"), *id));
    TRY(Query(m_db,
              "INSERT INTO djmdMyTag (ID, Seq, Name, Attribute, ParentID, UUID, rb_local_usn, created_at, updated_at) "
              "VALUES (?, ?, ?, 0, ?, ?, ?, ?, ?)",
              {*id, seq, value->name, value->categoryID, QUuid::createUuid().toString(QUuid::WithoutBraces), ++m_usn,
               m_timestamp, m_timestamp})
            .run());
    m_idRemap.insert(temporary, *id);
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::renameTag(const JournalEntry& e)
{
    if (e.value.trimmed().isEmpty())
        return Result::invalid;
    const QString id = resolve(e.tagID.value_or(QString()));
    auto names = column(Query(m_db, "SELECT coalesce(Name, '') FROM djmdMyTag WHERE ID = ? "
                                    "AND coalesce(rb_local_deleted, 0) = 0",
                              {id}));
    if (!names)
        return std::unexpected(names.error());
    if (names->isEmpty())
        return Result::missing;
    if (names->first() == e.value)
        return Result::already;
    TRY(touch(QStringLiteral("djmdMyTag"), id));
    TRY(Query(m_db, "UPDATE djmdMyTag SET Name = ? WHERE ID = ?", {e.value, id}).run());
    TRY(stamp(QStringLiteral("djmdMyTag"), id));
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::moveTag(const JournalEntry& e)
{
    bool ok = false;
    const int position = e.value.trimmed().toInt(&ok);
    if (!ok || position < 1)
        return Result::invalid;
    const QString id = resolve(e.tagID.value_or(QString()));
    auto parents = column(Query(m_db, "SELECT ParentID FROM djmdMyTag WHERE ID = ? "
                                      "AND coalesce(rb_local_deleted, 0) = 0 AND coalesce(ParentID, '') NOT IN ('', 'root')",
                                {id}));
    if (!parents)
        return std::unexpected(parents.error());
    if (parents->isEmpty())
        return Result::missing;
    auto siblings = column(Query(m_db, "SELECT ID FROM djmdMyTag WHERE ParentID = ? "
                                       "AND coalesce(rb_local_deleted, 0) = 0 ORDER BY Seq, rowid",
                                 {parents->first()}));
    if (!siblings)
        return std::unexpected(siblings.error());
    const qsizetype from = siblings->indexOf(id);
    const qsizetype to = std::min<qsizetype>(position, siblings->size()) - 1;
    if (from == to)
        return Result::already;
    siblings->move(from, to);
    for (qsizetype i = 0; i < siblings->size(); ++i) {
        const QString& sibling = siblings->at(i);
        Query seq(m_db, "SELECT coalesce(Seq, -1) FROM djmdMyTag WHERE ID = ?", {sibling});
        if (seq.step() != SQLITE_ROW)
            return std::unexpected(seq.error());
        if (seq.st().int64(0) == i + 1)
            continue;
        TRY(touch(QStringLiteral("djmdMyTag"), sibling));
        TRY(Query(m_db, "UPDATE djmdMyTag SET Seq = ? WHERE ID = ?", {qint64(i + 1), sibling}).run());
        TRY(stamp(QStringLiteral("djmdMyTag"), sibling));
    }
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::deleteTag(const JournalEntry& e)
{
    const QString id = resolve(e.tagID.value_or(QString()));
    auto names = column(Query(m_db, "SELECT coalesce(Name, '') FROM djmdMyTag WHERE ID = ? "
                                    "AND coalesce(rb_local_deleted, 0) = 0 AND coalesce(ParentID, '') NOT IN ('', 'root')",
                              {id}));
    if (!names)
        return std::unexpected(names.error());
    if (names->isEmpty())
        return Result::missing;
    auto parents = column(Query(m_db, "SELECT ParentID FROM djmdMyTag WHERE ID = ?", {id}));
    if (!parents)
        return std::unexpected(parents.error());
    if (parents->isEmpty())
        return Result::missing;
    auto tracks = column(Query(m_db,
                               "SELECT DISTINCT s.ContentID FROM djmdSongMyTag s JOIN djmdContent c ON c.ID = s.ContentID "
                               "WHERE s.MyTagID = ? AND coalesce(s.rb_local_deleted, 0) = 0 "
                               "AND coalesce(c.rb_local_deleted, 0) = 0",
                               {id}));
    if (!tracks)
        return std::unexpected(tracks.error());
    QStringList smart;
    {
        Query q(m_db, "SELECT coalesce(Name, ''), coalesce(SmartList, '') FROM djmdPlaylist "
                      "WHERE Attribute = 4 AND coalesce(rb_local_deleted, 0) = 0 ORDER BY Seq, rowid");
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) {
            if (SnapshotExporter::referencedTagIDs(q.st().text(1)).contains(id))
                smart << q.st().text(0);
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(q.error());
    }
    auto songRows = column(Query(m_db, "SELECT ID FROM djmdSongMyTag WHERE MyTagID = ?", {id}));
    if (!songRows)
        return std::unexpected(songRows.error());
    for (const QString& row : std::as_const(*songRows))
        TRY(removeRow(QStringLiteral("djmdSongMyTag"), row));
    TRY(removeRow(QStringLiteral("djmdMyTag"), id));
    ++m_usn;  // a deletion is a change too
    // The category's tags stay numbered 1..n, as a move leaves them.
    TRY(renumber(QStringLiteral("djmdMyTag"), "ParentID", parents->first(), "Seq"));
    for (const QString& t : std::as_const(*tracks))
        m_affected.insert(t);
    m_tagDeletes.append(QJsonObject{{QStringLiteral("id"), e.idText()},
                                    {QStringLiteral("tagID"), id},
                                    {QStringLiteral("name"), names->first()},
                                    {QStringLiteral("affectedTracks"), tracks->size()},
                                    {QStringLiteral("smartPlaylists"), QJsonArray::fromStringList(smart)}});
    return Result::applied;
}

} // namespace quarnel
