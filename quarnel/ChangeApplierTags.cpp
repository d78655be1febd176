// The edits of the My Tag library: categories and tags made, renamed, moved and deleted.
#include "ChangeApplier.h"

#include "ChangeApplierQuery.h"
#include "SnapshotExporter.h"

#include "mytag/CreateTagValue.h"

#include <QUuid>

namespace quarnel {

std::expected<ChangeApplier::Result, QString> ChangeApplier::createTag(const JournalEntry &e)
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
    Query last(m_db,
               "SELECT coalesce(max(Seq), 0) FROM djmdMyTag WHERE ParentID = ? "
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

std::expected<ChangeApplier::Result, QString> ChangeApplier::renameTag(const JournalEntry &e)
{
    if (e.value.trimmed().isEmpty())
        return Result::invalid;
    const QString id = resolve(e.tagID.value_or(QString()));
    auto names = column(Query(m_db,
                              "SELECT coalesce(Name, '') FROM djmdMyTag WHERE ID = ? "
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

std::expected<ChangeApplier::Result, QString> ChangeApplier::moveTag(const JournalEntry &e)
{
    bool ok = false;
    const int position = e.value.trimmed().toInt(&ok);
    if (!ok || position < 1)
        return Result::invalid;
    const QString id = resolve(e.tagID.value_or(QString()));
    auto parents = column(Query(m_db,
                                "SELECT ParentID FROM djmdMyTag WHERE ID = ? "
                                "AND coalesce(rb_local_deleted, 0) = 0 AND coalesce(ParentID, '') NOT IN ('', 'root')",
                                {id}));
    if (!parents)
        return std::unexpected(parents.error());
    if (parents->isEmpty())
        return Result::missing;
    auto siblings = column(Query(m_db,
                                 "SELECT ID FROM djmdMyTag WHERE ParentID = ? "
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
        const QString &sibling = siblings->at(i);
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

std::expected<ChangeApplier::Result, QString> ChangeApplier::deleteTag(const JournalEntry &e)
{
    const QString id = resolve(e.tagID.value_or(QString()));
    auto names = column(Query(m_db,
                              "SELECT coalesce(Name, '') FROM djmdMyTag WHERE ID = ? "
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
    auto tracks =
        column(Query(m_db,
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
    for (const QString &row : std::as_const(*songRows))
        TRY(removeRow(QStringLiteral("djmdSongMyTag"), row));
    TRY(removeRow(QStringLiteral("djmdMyTag"), id));
    ++m_usn; // a deletion is a change too
    // The category's tags stay numbered 1..n, as a move leaves them.
    TRY(renumber(QStringLiteral("djmdMyTag"), "ParentID", parents->first(), "Seq"));
    for (const QString &t : std::as_const(*tracks))
        m_affected.insert(t);
    m_tagDeletes.append(QJsonObject{{QStringLiteral("id"), e.idText()},
                                    {QStringLiteral("tagID"), id},
                                    {QStringLiteral("name"), names->first()},
                                    {QStringLiteral("affectedTracks"), tracks->size()},
                                    {QStringLiteral("smartPlaylists"), QJsonArray::fromStringList(smart)}});
    return Result::applied;
}

} // namespace quarnel
