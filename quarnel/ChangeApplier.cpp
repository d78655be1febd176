#include "ChangeApplier.h"

#include "ChangeApplierQuery.h"
#include "RowImages.h"
#include "SnapshotExporter.h"

#include <sqlite3.h>

#include <QRandomGenerator>

namespace quarnel {

namespace {

QString keyOf(const QString &table, const QString &id)
{
    return table + u'\x1f' + id;
}

} // namespace

ChangeApplier::ChangeApplier(sqlite3 *db, const QString &dbPath, const QString &dataFolder, bool dryRun, qint64 usn,
                             const QString &timestamp)
    : m_db(db), m_images(db), m_share(SnapshotExporter::shareFolder(dbPath)),
      m_staging(dataFolder + QStringLiteral("/enrich-staging")), m_dryRun(dryRun), m_usn(usn), m_timestamp(timestamp)
{}

QJsonObject ChangeApplier::tombstoned() const
{
    QJsonObject result;
    for (auto it = m_tombstoned.begin(); it != m_tombstoned.end(); ++it)
        result.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return result;
}

QString ChangeApplier::resolve(const QString &tagID) const
{
    return m_idRemap.value(tagID, tagID);
}

std::expected<void, QString> ChangeApplier::apply(const JournalEntry &e)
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
        m_changes.append(QJsonObject{
            {QStringLiteral("id"), id}, {QStringLiteral("op"), rawValue(e.op)}, {QStringLiteral("rows"), m_rows}});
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

std::expected<ChangeApplier::Result, QString> ChangeApplier::dispatch(const JournalEntry &e)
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

std::expected<std::optional<ChangeApplier::Track>, QString> ChangeApplier::track(const QString &id)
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
    Statement &s = q.st();
    Track t{s.text(0), s.text(1), s.text(2), s.text(3),        s.text(4),
            s.text(5), s.text(6), s.text(7), s.optionalInt(8), s.optionalInt(9)};
    return t;
}

std::expected<void, QString> ChangeApplier::touch(const QString &table, const QString &id)
{
    const QString key = keyOf(table, id);
    if (!m_touchedKeys.contains(key)) {
        m_touchedKeys.insert(key);
        m_touched.append({table, id});
    }
    if (m_rowsSeen.contains(key))
        return {};
    auto image = m_images.read(table, id);
    if (!image)
        return std::unexpected(image.error());
    m_rowsSeen.insert(key);
    m_rows.append(
        QJsonObject{{QStringLiteral("table"), table}, {QStringLiteral("id"), id}, {QStringLiteral("before"), *image}});
    return {};
}

std::expected<void, QString> ChangeApplier::stamp(const QString &table, const QString &id)
{
    // The table name comes from the fixed list of writable tables.
    if (!RowImages::isWritable(table))
        return std::unexpected(QStringLiteral("The table \"%1\" is not written by the bridge.").arg(table));
    const QByteArray sql = "UPDATE \"" + table.toLatin1() + "\" SET rb_local_usn = ?, updated_at = ? WHERE ID = ?";
    return Query(m_db, sql, {++m_usn, m_timestamp, id}).run();
}

std::expected<QString, QString> ChangeApplier::newID(const QString &table)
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

std::expected<void, QString> ChangeApplier::removeRow(const QString &table, const QString &id)
{
    TRY(touch(table, id));
    const QByteArray sql = "DELETE FROM \"" + table.toLatin1() + "\" WHERE ID = ?";
    TRY(Query(m_db, sql, {id}).run());
    m_tombstoned[table] << id;
    return {};
}

std::expected<void, QString> ChangeApplier::renumber(const QString &table, const char *groupColumn,
                                                     const QString &group, const char *numberColumn)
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

void ChangeApplier::noteFileTag(const Track &t, JournalOp op, const QString &value)
{
    if (t.folderPath.isEmpty() || !t.folderPath.startsWith(u'/'))
        return;
    FileTagChange &change = m_fileTags[t.id];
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

} // namespace quarnel
