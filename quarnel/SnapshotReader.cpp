#include "SnapshotReader.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

namespace quarnel {

namespace {

constexpr const char* kRoot = "root";

bool isEmpty(const std::optional<QString>& s)
{
    return !s || s->isEmpty();
}

// An id column: NULL and '' both mean "none".
std::optional<QString> reference(const Statement& st, int column)
{
    auto value = st.optionalText(column);
    if (isEmpty(value))
        return std::nullopt;
    return value;
}

std::optional<int> optionalInt(const Statement& st, int column)
{
    if (auto v = st.optionalInt(column))
        return int(*v);
    return std::nullopt;
}

bool isValidDate(const QString& text)
{
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!text[i].isDigit() || text[i].unicode() > 127)
            return false;
    }
    return true;
}

// Reads a two-column id -> name table into a map.
bool readNames(sqlite3* db, const char* sql, QHash<QString, QString>& into)
{
    Statement st(db, sql);
    if (!st.ok())
        return false;
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        if (!st.isNull(0))
            into.insert(st.text(0), st.isNull(1) ? QString() : st.text(1));
    }
    return rc == SQLITE_DONE;
}

std::optional<QString> lookup(const QHash<QString, QString>& names, const std::optional<QString>& id)
{
    if (!id)
        return std::nullopt;
    const auto it = names.constFind(*id);
    if (it == names.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace

SnapshotReader::SnapshotReader(const LibraryDatabase& db, QString dbPath)
    : m_db(db)
    , m_dbPath(std::move(dbPath))
    , m_share(shareFolder(m_dbPath))
{
}

QString SnapshotReader::shareFolder(const QString& dbPath)
{
    return QDir::cleanPath(QFileInfo(dbPath).absolutePath() + QStringLiteral("/share"));
}

int SnapshotReader::starsFromRating(qint64 stored)
{
    if (stored <= 0)
        return 0;
    return int(std::clamp<qint64>((stored + 25) / 51, 0, 5));
}

RBPlaylist::Kind SnapshotReader::playlistKind(qint64 attribute)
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

QList<QString> SnapshotReader::referencedTagIDs(const QString& smartList)
{
    QList<QString> ids;
    QXmlStreamReader xml(smartList);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name().compare(QLatin1String("CONDITION"), Qt::CaseInsensitive) != 0)
            continue;
        const auto attributes = xml.attributes();
        QString property;
        QString value;
        for (const auto& a : attributes) {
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

QString SnapshotReader::sqlError(const char* what) const
{
    return QStringLiteral("The library could not be read (%1): %2.").arg(QString::fromLatin1(what), m_db.lastError());
}

std::expected<Snapshot, QString> SnapshotReader::read() const
{
    sqlite3* db = m_db.handle();
    Snapshot snapshot;
    snapshot.schemaVersion = Snapshot::currentSchemaVersion;
    snapshot.dbPath = m_dbPath;
    snapshot.dbVersion = m_db.dbVersion();
    snapshot.localUsn = m_db.localUsn();

    // My Tag categories (children of "root") and their tags.
    QSet<QString> knownTags;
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
            auto parent = reference(st, 3);
            rows.append({st.text(0), st.optionalInt(1), st.isNull(2) ? QString() : st.text(2),
                         parent.value_or(QString::fromLatin1(kRoot))});
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdMyTag"));
        QHash<QString, qsizetype> categoryIndex;
        for (const Row& row : rows) {
            if (row.parent != QLatin1String(kRoot))
                continue;
            categoryIndex.insert(row.id, snapshot.categories.size());
            snapshot.categories.append(
                TagCategory{row.id, row.name, int(row.seq.value_or(snapshot.categories.size() + 1)), {}});
        }
        for (const Row& row : rows) {
            const auto it = categoryIndex.constFind(row.parent);
            if (row.parent == QLatin1String(kRoot) || it == categoryIndex.constEnd())
                continue;
            auto& tags = snapshot.categories[*it].tags;
            tags.append(TagDef{row.id, row.name, int(row.seq.value_or(tags.size() + 1))});
            knownTags.insert(row.id);
        }
    }

    // Track colours.
    {
        Statement st(db, "SELECT ID, Commnt FROM djmdColor WHERE coalesce(rb_local_deleted, 0) = 0 "
                         "ORDER BY SortKey, rowid");
        if (!st.ok())
            return std::unexpected(sqlError("djmdColor"));
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            if (st.isNull(0))
                continue;
            const QString id = st.text(0);
            QString name = st.isNull(1) ? QString() : st.text(1);
            if (name.isEmpty())
                name = RBColor::nameForID(id).value_or(QString());
            snapshot.colors.append(RBColor{id, name});
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdColor"));
    }

    // Names the tracks refer to.
    QHash<QString, QString> artists, albums, genres, labels, keys;
    if (!readNames(db, "SELECT ID, Name FROM djmdArtist WHERE coalesce(rb_local_deleted, 0) = 0", artists)
        || !readNames(db, "SELECT ID, Name FROM djmdAlbum WHERE coalesce(rb_local_deleted, 0) = 0", albums)
        || !readNames(db, "SELECT ID, Name FROM djmdGenre WHERE coalesce(rb_local_deleted, 0) = 0", genres)
        || !readNames(db, "SELECT ID, Name FROM djmdLabel WHERE coalesce(rb_local_deleted, 0) = 0", labels)
        || !readNames(db, "SELECT ID, ScaleName FROM djmdKey WHERE coalesce(rb_local_deleted, 0) = 0", keys))
        return std::unexpected(sqlError("names"));

    // My Tags per track.
    QHash<QString, QList<QString>> tagsByTrack;
    {
        Statement st(db, "SELECT ContentID, MyTagID FROM djmdSongMyTag WHERE coalesce(rb_local_deleted, 0) = 0 "
                         "ORDER BY rowid");
        if (!st.ok())
            return std::unexpected(sqlError("djmdSongMyTag"));
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            if (st.isNull(0) || st.isNull(1))
                continue;
            const QString tag = st.text(1);
            if (!knownTags.contains(tag))
                continue;
            auto& list = tagsByTrack[st.text(0)];
            if (!list.contains(tag))
                list.append(tag);
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdSongMyTag"));
    }

    // Cues per track, in time order.
    QHash<QString, QList<RBCue>> cuesByTrack;
    {
        Statement st(db, "SELECT ContentID, Kind, InMsec, OutMsec, ColorTableIndex, Comment, ActiveLoop "
                         "FROM djmdCue WHERE coalesce(rb_local_deleted, 0) = 0 "
                         "ORDER BY ContentID, InMsec, Kind, rowid");
        if (!st.ok())
            return std::unexpected(sqlError("djmdCue"));
        int rc;
        QString lastTrack;
        QList<RBCue>* list = nullptr;
        while ((rc = st.step()) == SQLITE_ROW) {
            if (st.isNull(0))
                continue;
            const QString track = st.text(0);
            if (!list || track != lastTrack) {
                lastTrack = track;
                list = &cuesByTrack[track];
            }
            RBCue cue;
            cue.kind = int(st.int64(1));
            cue.inMsec = int(st.int64(2));
            cue.outMsec = st.isNull(3) ? -1 : int(st.int64(3));
            cue.colorTableIndex = optionalInt(st, 4);
            cue.comment = st.optionalText(5);
            if (cue.comment && cue.comment->isEmpty())
                cue.comment.reset();
            cue.activeLoop = !st.isNull(6) && st.int64(6) != 0;
            list->append(cue);
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdCue"));
    }

    // Tracks in library order.
    QSet<QString> trackIDs;
    {
        Statement st(db,
                     "SELECT ID, Title, ArtistID, GenreID, AlbumID, LabelID, KeyID, BPM, Rating, ColorID, Commnt, "
                     "FolderPath, ImagePath, StockDate, created_at, DJPlayCount, Length, AnalysisDataPath, UUID, "
                     "FileType, ReleaseYear, ReleaseDate, ISRC "
                     "FROM djmdContent WHERE coalesce(rb_local_deleted, 0) = 0 ORDER BY rowid");
        if (!st.ok())
            return std::unexpected(sqlError("djmdContent"));
        const auto sharePath = [this](const std::optional<QString>& relative) -> std::optional<QString> {
            if (isEmpty(relative))
                return std::nullopt;
            return relative->startsWith(u'/') ? m_share + *relative : m_share + u'/' + *relative;
        };
        int rc;
        while ((rc = st.step()) == SQLITE_ROW) {
            if (st.isNull(0))
                continue;
            Track t;
            t.id = st.text(0);
            t.title = st.isNull(1) ? QString() : st.text(1);
            t.artistID = reference(st, 2);
            t.artist = lookup(artists, t.artistID);
            t.genreID = reference(st, 3);
            t.genre = lookup(genres, t.genreID);
            t.albumID = reference(st, 4);
            t.album = lookup(albums, t.albumID);
            t.label = lookup(labels, reference(st, 5));
            t.key = lookup(keys, reference(st, 6));
            t.bpm = st.isNull(7) ? 0.0 : double(st.int64(7)) / 100.0;
            t.rating = st.isNull(8) ? 0 : starsFromRating(st.int64(8));
            t.colorID = reference(st, 9);
            if (t.colorID == QStringLiteral("0"))
                t.colorID.reset();
            t.comment = st.optionalText(10);
            t.location = st.isNull(11) ? QString() : st.text(11);
            t.artworkPath = sharePath(st.optionalText(12));
            if (auto stock = st.optionalText(13); stock && isValidDate(*stock)) {
                t.dateAdded = stock;
            } else if (auto created = st.optionalText(14); created && isValidDate(created->left(10))) {
                t.dateAdded = created->left(10);
            }
            t.playCount = st.isNull(15) ? 0 : int(st.int64(15));
            t.lengthSeconds = optionalInt(st, 16);
            t.tagIDs = tagsByTrack.value(t.id);
            t.anlzDat = sharePath(st.optionalText(17));
            t.cues = cuesByTrack.value(t.id);
            t.uuid = reference(st, 18);
            t.fileType = optionalInt(st, 19);
            const bool streaming = (t.fileType && (*t.fileType == 19 || *t.fileType == 20))
                || !t.location.startsWith(u'/');
            if (!streaming) {
                struct stat info;
                const QByteArray native = QFile::encodeName(t.location);
                t.hasLocalFile = ::stat(native.constData(), &info) == 0 && S_ISREG(info.st_mode);
            }
            if (auto year = st.optionalInt(20); year && *year > 0) {
                t.year = int(*year);
            } else if (auto date = st.optionalText(21); date && date->size() >= 4) {
                bool ok = false;
                const int y = date->left(4).toInt(&ok);
                if (ok && y > 0)
                    t.year = y;
            }
            t.isrc = st.optionalText(22);
            trackIDs.insert(t.id);
            snapshot.tracks.append(std::move(t));
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdContent"));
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
            p.seq = optionalInt(st, 1);
            p.name = st.isNull(2) ? QString() : st.text(2);
            p.kind = playlistKind(st.isNull(3) ? 0 : st.int64(3));
            p.parentID = reference(st, 4).value_or(QString::fromLatin1(kRoot));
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
            const auto it = index.constFind(songs.text(0));
            const QString track = songs.text(1);
            if (it != index.constEnd() && trackIDs.contains(track))
                all[*it].trackIDs.append(track);
        }
        if (rc != SQLITE_DONE)
            return std::unexpected(sqlError("djmdSongPlaylist"));

        QHash<QString, QList<qsizetype>> children;
        for (qsizetype i = 0; i < all.size(); ++i)
            children[all[i].parentID].append(i);
        QList<bool> placed(all.size(), false);
        QList<QString> level{QString::fromLatin1(kRoot)};
        while (!level.isEmpty()) {
            QList<QString> next;
            for (const QString& parent : level) {
                for (qsizetype i : children.value(parent)) {
                    if (placed[i])
                        continue;
                    placed[i] = true;
                    snapshot.playlists.append(all[i]);
                    next.append(all[i].id);
                }
            }
            level = std::move(next);
        }
        // Entries whose folder is gone stay listed, after the tree.
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (!placed[i])
                snapshot.playlists.append(all[i]);
        }
    }
    return snapshot;
}

} // namespace quarnel
