/*
 * Fills the rekordbox tables row by row over a connection that the caller owns. Each typed insert
 * function turns its arguments into column and value pairs and hands them to insert(), which
 * builds, caches, binds and runs the statement. The tables must exist first, and begin() and
 * commit() should enclose a batch, since without them SQLite commits each row by itself. A failed
 * insert does not roll anything back; that is left to the caller. The writer must be destroyed
 * before the connection is closed, because it keeps prepared statements on it.
 */
#include "RekordboxWriter.h"

#include "RekordboxSchema.h"

#include <sqlite3.h>

#include <QDateTime>

namespace quarnel {

namespace {

// Keeps Qt's distinction between null and empty: QString() is stored as NULL, while "" is stored
// as an empty text.
RekordboxWriter::Value text(const QString &s)
{
    if (s.isNull())
        return std::monostate{};
    return s;
}

// Just an absent value becomes NULL; a 0 is stored as 0.
RekordboxWriter::Value integer(std::optional<qint64> v)
{
    if (!v)
        return std::monostate{};
    return *v;
}

// Picks the SQLite type from what the variant holds; the remaining case, monostate, becomes NULL.
// A null QString placed in a Value directly, without text(), is bound as empty text and not as
// NULL.
void bind(sqlite3_stmt *st, int index, const RekordboxWriter::Value &value)
{
    if (const auto *i = std::get_if<qint64>(&value)) {
        sqlite3_bind_int64(st, index, *i);
    } else if (const auto *d = std::get_if<double>(&value)) {
        sqlite3_bind_double(st, index, *d);
    } else if (const auto *s = std::get_if<QString>(&value)) {
        const QByteArray utf8 = s->toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes at once. The buffer dies at the end of this
        // branch, before the statement is stepped.
        sqlite3_bind_text(st, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_null(st, index);
    }
}

} // namespace

// The time is taken once, so all rows from one writer carry the same created_at and updated_at
// however long the writing takes.
RekordboxWriter::RekordboxWriter(sqlite3 *db)
    : m_db(db), m_timestamp(RekordboxSchema::timestamp(QDateTime::currentDateTimeUtc()))
{}

RekordboxWriter::~RekordboxWriter()
{
    // sqlite3_close() refuses to close a connection with unfinalized statements. The connection
    // itself is not closed here.
    for (sqlite3_stmt *st : std::as_const(m_statements))
        sqlite3_finalize(st);
}

// Reads the connection's latest error, so it has to be called before any other SQLite call on that
// connection replaces it.
QString RekordboxWriter::error(const QString &what) const
{
    return QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(m_db)));
}

std::expected<void, QString> RekordboxWriter::exec(const char *sql)
{
    // The SQL itself serves as the prefix of the message, as in "BEGIN: cannot start a transaction
    // within a transaction".
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::unexpected(error(QString::fromUtf8(sql)));
    return {};
}

// Does not nest: it fails if the connection already has an open transaction.
std::expected<void, QString> RekordboxWriter::begin()
{
    return exec("BEGIN");
}

// If another connection's lock makes this fail, the transaction stays open and the commit can be
// tried again.
std::expected<void, QString> RekordboxWriter::commit()
{
    return exec("COMMIT");
}

// Table and column names go into the SQL text as given, since SQLite cannot bind identifiers;
// values are always bound. Columns not named get the table's default, so rb_data_status becomes 0.
// An ID that is already in the table makes the insert fail.
std::expected<void, QString> RekordboxWriter::insert(const char *table, std::initializer_list<Column> columns)
{
    bool hasCreated = false;
    bool hasUpdated = false;
    // The key is the table and its column names in order, such as "djmdGenre,ID,Name". Rows that
    // differ only in values share a statement; another choice or order of columns gets its own.
    QByteArray key = table;
    for (const auto &[name, value] : columns) {
        key += ',';
        key += name;
        // The two timestamps are NOT NULL in the schema, so any that the caller leaves out is
        // added below. The match is exact: DateCreated is a separate column and does not count.
        hasCreated = hasCreated || qstrcmp(name, "created_at") == 0;
        hasUpdated = hasUpdated || qstrcmp(name, "updated_at") == 0;
    }
    sqlite3_stmt *st = m_statements.value(key);
    if (!st) {
        // For the key "djmdGenre,ID,Name" this builds INSERT INTO "djmdGenre"
        // ("ID","Name","created_at","updated_at") VALUES (?,?,?,?).
        QByteArray sql = QByteArray("INSERT INTO \"") + table + "\" (";
        QByteArray marks;
        for (const auto &column : columns) {
            sql += '"';
            sql += column.first;
            sql += "\",";
            marks += "?,";
        }
        if (!hasCreated) {
            sql += "\"created_at\",";
            marks += "?,";
        }
        if (!hasUpdated) {
            sql += "\"updated_at\",";
            marks += "?,";
        }
        // Each column and each mark was added with a trailing comma; the last one has to go from
        // both lists.
        sql.chop(1);
        marks.chop(1);
        sql += ") VALUES (" + marks + ")";
        // The persistent flag tells SQLite that the statement will be kept and reused. It is
        // cached only once prepared, so a failure is not remembered.
        if (sqlite3_prepare_v3(m_db, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr)
            != SQLITE_OK)
            return std::unexpected(error(QString::fromUtf8(sql)));
        m_statements.insert(key, st);
    }
    // SQLite counts parameters from 1. The order must follow the SQL above: the caller's columns,
    // then created_at, then updated_at. With two columns given, the timestamps are parameters 3
    // and 4.
    int index = 1;
    for (const auto &column : columns)
        bind(st, index++, column.second);
    if (!hasCreated)
        bind(st, index++, m_timestamp);
    if (!hasUpdated)
        bind(st, index++, m_timestamp);
    const int rc = sqlite3_step(st);
    // A stepped statement must be reset before it can be bound again, so this happens on failure
    // too. The reset keeps the error of the failed step, which error() reads below. Clearing the
    // bindings drops the copied texts.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc != SQLITE_DONE)
        return std::unexpected(error(QStringLiteral("Could not insert into %1").arg(QString::fromUtf8(table))));
    return {};
}

// Just the ID skips text(), as it is the key. Every other absent field is written as NULL, and the
// deleted flag as 0 or 1.
std::expected<void, QString> RekordboxWriter::insertContent(const ContentRow &r)
{
    return insert("djmdContent", {{"ID", r.id},
                                  {"FolderPath", text(r.folderPath)},
                                  {"FileNameL", text(r.fileNameL)},
                                  {"Title", text(r.title)},
                                  {"ArtistID", text(r.artistID)},
                                  {"AlbumID", text(r.albumID)},
                                  {"GenreID", text(r.genreID)},
                                  {"LabelID", text(r.labelID)},
                                  {"KeyID", text(r.keyID)},
                                  {"ColorID", text(r.colorID)},
                                  {"RemixerID", text(r.remixerID)},
                                  {"ComposerID", text(r.composerID)},
                                  {"OrgArtistID", text(r.orgArtistID)},
                                  {"BPM", integer(r.bpm)},
                                  {"Length", integer(r.length)},
                                  {"TrackNo", integer(r.trackNo)},
                                  {"DiscNo", integer(r.discNo)},
                                  {"BitRate", integer(r.bitRate)},
                                  {"BitDepth", integer(r.bitDepth)},
                                  {"SampleRate", integer(r.sampleRate)},
                                  {"FileSize", integer(r.fileSize)},
                                  {"Commnt", text(r.commnt)},
                                  {"FileType", integer(r.fileType)},
                                  {"Rating", integer(r.rating)},
                                  {"ReleaseYear", integer(r.releaseYear)},
                                  {"StockDate", text(r.stockDate)},
                                  {"ReleaseDate", text(r.releaseDate)},
                                  {"DateCreated", text(r.dateCreated)},
                                  {"DJPlayCount", integer(r.djPlayCount)},
                                  {"ImagePath", text(r.imagePath)},
                                  {"AnalysisDataPath", text(r.analysisDataPath)},
                                  {"ISRC", text(r.isrc)},
                                  {"Subtitle", text(r.subtitle)},
                                  {"MasterDBID", text(r.masterDBID)},
                                  {"MasterSongID", text(r.masterSongID)},
                                  {"UUID", text(r.uuid)},
                                  {"SamplerTrackInfo", integer(r.samplerTrackInfo)},
                                  {"ServiceID", integer(r.serviceID)},
                                  {"Analysed", integer(r.analysed)},
                                  {"rb_local_deleted", qint64(r.deleted ? 1 : 0)},
                                  {"rb_local_usn", integer(r.localUsn)}});
}

// A cue without an out point or a color gets -1 in that column, not NULL, while a missing
// ColorTableIndex does become NULL. Code that reads these rows has to expect both forms.
std::expected<void, QString> RekordboxWriter::insertCue(const CueRow &r)
{
    return insert("djmdCue", {{"ID", r.id},
                              {"ContentID", r.contentID},
                              {"InMsec", r.inMsec},
                              {"OutMsec", r.outMsec ? Value(*r.outMsec) : Value(qint64(-1))},
                              {"Kind", r.kind},
                              {"Color", r.color ? Value(*r.color) : Value(qint64(-1))},
                              {"ColorTableIndex", integer(r.colorTableIndex)},
                              {"Comment", text(r.comment)},
                              {"ContentUUID", text(r.contentUUID)},
                              {"UUID", text(r.uuid)},
                              {"rb_local_deleted", qint64(r.deleted ? 1 : 0)}});
}

// Artists, like the other lookup rows, are tied to tracks by ID alone. The schema declares no
// foreign keys, so they can be written before or after the rows that refer to them.
std::expected<void, QString> RekordboxWriter::insertArtist(const QString &id, const QString &name)
{
    return insert("djmdArtist", {{"ID", id}, {"Name", text(name)}});
}

std::expected<void, QString> RekordboxWriter::insertAlbum(const QString &id, const QString &name,
                                                          const QString &albumArtistID)
{
    // A null albumArtistID leaves the album without an artist; otherwise it is the ID of a
    // djmdArtist row.
    return insert("djmdAlbum", {{"ID", id}, {"Name", text(name)}, {"AlbumArtistID", text(albumArtistID)}});
}

std::expected<void, QString> RekordboxWriter::insertGenre(const QString &id, const QString &name)
{
    return insert("djmdGenre", {{"ID", id}, {"Name", text(name)}});
}

std::expected<void, QString> RekordboxWriter::insertLabel(const QString &id, const QString &name)
{
    return insert("djmdLabel", {{"ID", id}, {"Name", text(name)}});
}

std::expected<void, QString> RekordboxWriter::insertKey(const QString &id, const QString &scaleName, qint64 seq)
{
    return insert("djmdKey", {{"ID", id}, {"ScaleName", text(scaleName)}, {"Seq", seq}});
}

std::expected<void, QString> RekordboxWriter::insertColor(const QString &id, qint64 sortKey, const QString &name,
                                                          std::optional<qint64> colorCode)
{
    // djmdColor has no Name column; the name is kept in Commnt.
    return insert("djmdColor",
                  {{"ID", id}, {"ColorCode", integer(colorCode)}, {"SortKey", sortKey}, {"Commnt", text(name)}});
}

std::expected<void, QString> RekordboxWriter::insertPlaylist(const QString &id, qint64 seq, const QString &name,
                                                             qint64 attribute, const QString &parentID,
                                                             const QString &smartList)
{
    // A null parentID or smartList is stored as NULL, an empty one as empty text. The parent's
    // existence is not checked.
    return insert("djmdPlaylist", {{"ID", id},
                                   {"Seq", seq},
                                   {"Name", text(name)},
                                   {"Attribute", attribute},
                                   {"ParentID", text(parentID)},
                                   {"SmartList", text(smartList)}});
}

// Only the ID must be unique, so the same track can stand in one playlist more than once, given a
// different ID each time.
std::expected<void, QString> RekordboxWriter::insertSongPlaylist(const QString &id, const QString &playlistID,
                                                                 const QString &contentID, qint64 trackNo)
{
    return insert("djmdSongPlaylist",
                  {{"ID", id}, {"PlaylistID", playlistID}, {"ContentID", contentID}, {"TrackNo", trackNo}});
}

std::expected<void, QString> RekordboxWriter::insertMyTag(const QString &id, qint64 seq, const QString &name,
                                                          qint64 attribute, const QString &parentID)
{
    return insert(
        "djmdMyTag",
        {{"ID", id}, {"Seq", seq}, {"Name", text(name)}, {"Attribute", attribute}, {"ParentID", text(parentID)}});
}

std::expected<void, QString> RekordboxWriter::insertSongMyTag(const QString &id, const QString &myTagID,
                                                              const QString &contentID)
{
    // TrackNo is not among the columns, so it takes its default, NULL.
    return insert("djmdSongMyTag", {{"ID", id}, {"MyTagID", myTagID}, {"ContentID", contentID}});
}

std::expected<void, QString> RekordboxWriter::insertProperty(const QString &dbID, const QString &dbVersion)
{
    // The key here is DBID, so a second call with the same dbID fails.
    return insert("djmdProperty", {{"DBID", dbID}, {"DBVersion", text(dbVersion)}});
}

// Replaces the counter's row by deleting and inserting it, which also renews its timestamps.
// Outside a transaction the two steps commit separately, and a failed insert would leave no
// counter at all, so call it between begin() and commit().
std::expected<void, QString> RekordboxWriter::setLocalUsn(qint64 usn)
{
    // registry_id is the primary key, so the insert would fail while an old row exists. Deleting
    // when there is none is not an error.
    if (auto r = exec("DELETE FROM agentRegistry WHERE registry_id = 'localUpdateCount'"); !r)
        return r;
    return insert("agentRegistry", {{"registry_id", QStringLiteral("localUpdateCount")}, {"int_1", usn}});
}

} // namespace quarnel
