// The edits of a track: its My Tags, rating, colour, names, playlists, artwork and its removal.
#include "ChangeApplier.h"

#include "ChangeApplierQuery.h"
#include "RowImages.h"
#include "SnapshotExporter.h"

#include "model/RemovalReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>

namespace quarnel {

namespace {

// Every table of rekordbox's schema whose rows name a track, with the list a
// row belongs to and its number in it when it has one.
struct TrackReference {
    const char *table;
    const char *column;
    const char *group;  // the list's column; null: one list for the table, or none
    const char *number; // null: rows are not numbered
};

// The names here are pasted into SQL as text, so they must stay fixed strings and never come from
// input. djmdRecommendLike has two entries because either of its two columns can name the track.
// djmdSongTagList has a number but no group, so the whole table is renumbered as one list.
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

// A My Tag (not a category) that is not deleted.
std::expected<bool, QString> isTag(sqlite3 *db, const QString &id)
{
    // A NULL ParentID is read as '' and so counts as a category, while a NULL rb_local_deleted
    // counts as not deleted.
    Query q(db,
            "SELECT 1 FROM djmdMyTag WHERE ID = ? AND coalesce(rb_local_deleted, 0) = 0 "
            "AND coalesce(ParentID, '') NOT IN ('', 'root')",
            {id});
    // Only ROW and DONE are answers. Any other code goes back as an error, so a failed lookup is
    // not mistaken for a tag that isn't there.
    const int rc = q.step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        return std::unexpected(q.error());
    return rc == SQLITE_ROW;
}

} // namespace

std::expected<ChangeApplier::Result, QString> ChangeApplier::addTag(const JournalEntry &e)
{
    // Two levels to check, here and in the other edits: the outer value is empty when the lookup
    // failed, the inner one when there is no such track.
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    // From here on the resolved ID is used, not e.value: the check, the duplicate lookup and the
    // insert must all mean the same tag.
    const QString tag = resolve(e.value);
    auto known = isTag(m_db, tag);
    if (!known)
        return std::unexpected(known.error());
    if (!*t || !*known)
        return Result::missing;
    // A track carries a tag once. A link marked deleted does not count, so a tag that was taken
    // off can be put on again with a new row.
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
    // Each insert and update in these edits is preceded by touch on the same table and ID, even
    // when the row does not exist yet. Keep that order when adding a write.
    TRY(touch(QStringLiteral("djmdSongMyTag"), *id));
    // A new row brings its own change number and both timestamps, so no stamp follows as it does
    // after an update. TrackNo stays NULL because My Tag links are not numbered.
    TRY(Query(m_db,
              "INSERT INTO djmdSongMyTag (ID, MyTagID, ContentID, TrackNo, UUID, rb_local_usn, created_at, updated_at) "
              "VALUES (?, ?, ?, NULL, ?, ?, ?, ?)",
              {*id, tag, e.trackID, QUuid::createUuid().toString(QUuid::WithoutBraces), ++m_usn, m_timestamp,
               m_timestamp})
            .run());
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::removeTag(const JournalEntry &e)
{
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    // The tag is not checked with isTag here, so a link can be taken off even when its tag is
    // itself marked deleted.
    const QString tag = resolve(e.value);
    auto rows = column(Query(m_db,
                             "SELECT ID FROM djmdSongMyTag WHERE ContentID = ? AND MyTagID = ? "
                             "AND coalesce(rb_local_deleted, 0) = 0",
                             {e.trackID, tag}));
    if (!rows)
        return std::unexpected(rows.error());
    if (rows->isEmpty())
        return Result::already;
    // Duplicate links for the same track and tag all go. The change number below still rises by
    // one in this method, whether one row went or three.
    for (const QString &id : std::as_const(*rows))
        TRY(removeRow(QStringLiteral("djmdSongMyTag"), id));
    ++m_usn; // a deletion is a change too
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::setRating(const JournalEntry &e)
{
    bool ok = false;
    // toInt fails on an empty or fractional value, so "" and "4.5" are invalid while " 3 " is read
    // as 3. This is settled before the track is looked up.
    const int stars = e.value.trimmed().toInt(&ok);
    if (!ok || stars < 0 || stars > 5)
        return Result::invalid;
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    // Compared in stars, not raw numbers: a stored rating that already shows as the wanted stars
    // is left as it is. NULL counts as 0.
    if (SnapshotExporter::starsFromRating((*t)->rating.value_or(0)) == stars)
        return Result::already;
    TRY(touch(QStringLiteral("djmdContent"), e.trackID));
    // One star is 51 steps of the stored scale: 3 stars are written as 153, 5 as 255.
    TRY(Query(m_db, "UPDATE djmdContent SET Rating = ? WHERE ID = ?", {qint64(stars * 51), e.trackID}).run());
    TRY(stamp(QStringLiteral("djmdContent"), e.trackID));
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::setColor(const JournalEntry &e)
{
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    // An empty value means no colour and needs no row in djmdColor. Any other must name a colour
    // that is there and not deleted.
    if (!e.value.isEmpty()) {
        auto colours = column(
            Query(m_db, "SELECT ID FROM djmdColor WHERE ID = ? AND coalesce(rb_local_deleted, 0) = 0", {e.value}));
        if (!colours)
            return std::unexpected(colours.error());
        if (colours->isEmpty())
            return Result::invalid;
    }
    // Stored "0" is turned into empty, the journal's form of no colour. Otherwise clearing a track
    // that has no colour would be written as a change.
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

// Shared by genre, artist and album. The caller's table and columnName must fit e.op: the current
// ID is chosen by the op, but the new one is written to columnName.
std::expected<ChangeApplier::Result, QString> ChangeApplier::setNamed(const JournalEntry &e, const QString &table,
                                                                      const char *columnName)
{
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    // Any op other than setGenre and setArtist falls through to the album.
    const QString currentID = e.op == JournalOp::setGenre    ? (*t)->genreID
                              : e.op == JournalOp::setArtist ? (*t)->artistID
                                                             : (*t)->albumID;
    // SQLite cannot bind a table name as a parameter, so it is joined into the text; only the ID
    // is bound.
    const QByteArray nameSql =
        "SELECT Name FROM \"" + table.toLatin1() + "\" WHERE ID = ? AND coalesce(rb_local_deleted, 0) = 0";
    QString currentName;
    if (!currentID.isEmpty()) {
        auto names = column(Query(m_db, nameSql, {currentID}));
        if (!names)
            return std::unexpected(names.error());
        // value(0) gives an empty string when no row was found. A track that points to a deleted
        // name therefore counts as having none, and clearing it is already done.
        currentName = names->value(0);
    }
    if (currentName == e.value)
        return Result::already;
    Value newValue; // NULL clears
    if (!e.value.isEmpty()) {
        // Several rows may share a name; the lowest rowid wins, so every edit to that name links
        // to the same row.
        const QByteArray findSql = "SELECT ID FROM \"" + table.toLatin1()
                                   + "\" WHERE Name = ? AND coalesce(rb_local_deleted, 0) = 0 ORDER BY rowid LIMIT 1";
        auto found = column(Query(m_db, findSql, {e.value}));
        if (!found)
            return std::unexpected(found.error());
        if (!found->isEmpty()) {
            newValue = found->first();
        } else {
            // The name is new, so its row is made first. With two tracks set to a new genre "Dub",
            // the first edit makes the row and the second finds it above.
            auto id = newID(table);
            if (!id)
                return std::unexpected(id.error());
            TRY(touch(table, *id));
            const QByteArray insertSql =
                "INSERT INTO \"" + table.toLatin1()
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
    // Reached only once the database writes have succeeded, so a refused or needless edit notes
    // nothing for the file. A cleared name is passed on as empty.
    noteFileTag(**t, e.op, e.value);
    return Result::applied;
}

std::expected<ChangeApplier::Result, QString> ChangeApplier::setTitle(const JournalEntry &e)
{
    // Trimming serves only this test: a title of nothing but spaces is refused, while any other is
    // stored with its spaces as given. Unlike the names above, a title cannot be cleared.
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

std::expected<ChangeApplier::Result, QString> ChangeApplier::addToPlaylist(const JournalEntry &e)
{
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    Query playlist(m_db,
                   "SELECT coalesce(Attribute, 0) FROM djmdPlaylist WHERE ID = ? "
                   "AND coalesce(rb_local_deleted, 0) = 0",
                   {e.value});
    // The statement stays on its row, because Attribute is read from it further down. That read
    // must come after the DONE case has returned.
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
    // max() without GROUP BY gives one row even for an empty playlist, so anything but ROW is a
    // failure.
    Query last(m_db,
               "SELECT coalesce(max(TrackNo), 0) FROM djmdSongPlaylist WHERE PlaylistID = ? "
               "AND coalesce(rb_local_deleted, 0) = 0",
               {e.value});
    if (last.step() != SQLITE_ROW)
        return std::unexpected(last.error());
    // The track goes to the end: an empty playlist gives 0 + 1 = 1, one whose last number is 12
    // gives 13.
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

std::expected<ChangeApplier::Result, QString> ChangeApplier::removeTrack(const JournalEntry &e)
{
    // An empty value withdraws a removal: nothing to write.
    if (e.value.isEmpty())
        return Result::already;
    // The reason is only checked for being a known one; it is not stored by this method.
    if (!removalReasonFromRawValue(e.value))
        return Result::invalid;
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    // Every row that names the track goes with it, and the lists it was in
    // are numbered 1..n again.
    for (const TrackReference &ref : kTrackReferences) {
        const QString table = QString::fromLatin1(ref.table);
        // A table or column the library lacks is simply not in this list, and the entry is skipped
        // instead of failing the removal.
        const QStringList known = RowImages::columns(m_db, table);
        if (!known.contains(QLatin1String(ref.column)))
            continue; // not every library has every table
        // Renumbering needs the number column and, where the entry names one, the group column
        // too. Without them the rows are still removed.
        const bool numbered = ref.number && known.contains(QLatin1String(ref.number))
                              && (!ref.group || known.contains(QLatin1String(ref.group)));
        // For djmdSongPlaylist this selects ID and PlaylistID, for djmdCue ID and NULL. There is
        // no filter on rb_local_deleted, so rows marked deleted go as well.
        const QByteArray sql = QByteArray("SELECT ID, ") + (numbered && ref.group ? ref.group : "NULL") + " FROM \""
                               + ref.table + "\" WHERE \"" + ref.column + "\" = ? ORDER BY rowid";
        Query q(m_db, sql, {e.trackID});
        // IDs and lists are gathered until the query is done, and only then are rows removed, so
        // the deletes do not disturb a running read.
        QStringList ids;
        QStringList groups;
        int rc;
        while ((rc = q.step()) == SQLITE_ROW) {
            ids << q.st().text(0);
            // A list is noted once even if it holds the track twice, so it is renumbered once.
            if (numbered && !groups.contains(q.st().text(1)))
                groups << q.st().text(1);
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(q.error());
        for (const QString &id : std::as_const(ids))
            TRY(removeRow(table, id));
        // Runs after all the track's rows in this table are gone. If it was number 2 of 3, the
        // rest stand at 1 and 3 and become 1 and 2.
        for (const QString &group : std::as_const(groups))
            TRY(renumber(table, ref.group, group, ref.number));
    }
    // The track's own row goes last, after the rows that refer to it.
    TRY(removeRow(QStringLiteral("djmdContent"), e.trackID));
    ++m_usn; // a deletion is a change too
    // Only the track's own regular audio file, never a link or a folder.
    const Track &tr = **t;
    const bool streaming = tr.fileType && (*tr.fileType == 19 || *tr.fileType == 20);
    // lstat looks at the link itself, so a symbolic link fails the regular file test. Nothing is
    // deleted here: the path only joins m_trashPlan, and a track whose file does not qualify is
    // still removed from the library.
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
QString stagedImageSuffix(const QString &path, const QString &staging)
{
    // A relative path would depend on the working directory of the process.
    if (!QFileInfo(path).isAbsolute())
        return {};
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    // Canonical paths resolve links and "..", so a folder that only looks as if it were inside
    // staging is refused. They are empty for a folder that does not exist, which is refused too.
    const QString folder = QFileInfo(staging).canonicalFilePath();
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    // The added slash keeps a sibling out: "/a/stage2" starts with "/a/stage" but not with
    // "/a/stage/".
    if (folder.isEmpty() || parent.isEmpty() || !(parent == folder || parent.startsWith(folder + u'/')))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The leading bytes decide, not the file's name: a PNG called cover.jpg gets ".png". Eight
    // bytes are the full PNG signature, and a shorter file just fails to match.
    const QByteArray head = file.read(8);
    if (head.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral(".png");
    if (head.startsWith("\xff\xd8\xff"))
        return QStringLiteral(".jpg");
    return {};
}

} // namespace

std::expected<ChangeApplier::Result, QString> ChangeApplier::setArtwork(const JournalEntry &e)
{
    const QString suffix = stagedImageSuffix(e.value, m_staging);
    if (suffix.isEmpty())
        return Result::invalid;
    auto t = track(e.trackID);
    if (!t)
        return std::unexpected(t.error());
    if (!*t)
        return Result::missing;
    // A fresh UUID folder for each edit means no earlier picture is overwritten, and QFile::copy,
    // which refuses an existing target, finds the name free. Setting the same picture again makes
    // another copy.
    const QString relative = QStringLiteral("/PIONEER/Artwork/tavrin/%1/artwork%2")
                                 .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), suffix);
    // A dry run skips only the file work; the row is still updated below with the path the picture
    // would have.
    if (!m_dryRun) {
        const QString target = m_share + relative;
        // The folders made here go again with the undo, outermost first.
        QStringList missing;
        // Must run before mkpath, while the gaps can still be seen. It climbs from the target's
        // folder to the first one that exists and never lists m_share itself. If only the last two
        // folders are missing, the list holds the outer, then the inner.
        for (QString folder = QFileInfo(target).absolutePath();
             folder.startsWith(m_share + u'/') && !QFileInfo::exists(folder); folder = QFileInfo(folder).absolutePath())
            missing.prepend(folder);
        const bool made = QDir().mkpath(QFileInfo(target).absolutePath());
        // Recorded before the result is checked, so folders from a mkpath that failed halfway are
        // known to the undo too.
        m_createdFolders << missing;
        if (!made || !QFile::copy(e.value, target))
            return std::unexpected(
                QStringLiteral("The artwork could not be copied into the library (%1).").arg(target));
        // Noted only after the copy succeeded, so the list names no file that was not made here.
        m_createdFiles << target;
    }
    // The row changes after the copy, so a failed copy leaves the track with its old ImagePath.
    TRY(touch(QStringLiteral("djmdContent"), e.trackID));
    TRY(Query(m_db, "UPDATE djmdContent SET ImagePath = ? WHERE ID = ?", {relative, e.trackID}).run());
    TRY(stamp(QStringLiteral("djmdContent"), e.trackID));
    return Result::applied;
}

} // namespace quarnel
