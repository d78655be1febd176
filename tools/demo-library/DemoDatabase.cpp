/*
 * Fills a new SQLite file with the rows of a finished plan. The schema comes first, its indexes
 * are set aside, the rows go in inside one transaction, and the indexes return after the commit.
 * Lookup rows such as artists and keys are written before the tracks, and playlists last, so their
 * entries point at tracks already stored. An error returns at once and can leave an incomplete
 * file, which the caller has to delete.
 */
#include "DemoDatabase.h"

#include "AudioMaker.h"
#include "RekordboxSchema.h"
#include "RekordboxWriter.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QFileInfo>
#include <QTimeZone>

#include <memory>

namespace demo {

namespace {

struct Closer {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};

// The position gives the ID: the first name is stored as 1, and a track's colorID refers to these
// numbers, with 0 for no colour.
const std::array kColourNames = {u"Pink", u"Red", u"Orange", u"Yellow", u"Green", u"Aqua", u"Blue", u"Purple"};

// rekordbox also counts cue positions in frames of 1/150 s.
qint64 frames(qint64 ms)
{
    // Whole-number division drops the rest: 2000 ms gives 300, and 10 ms gives 1.
    return ms * 150 / 1000;
}

} // namespace

// Values outside 0 to 5 are pulled to the nearest end first, so 3 gives 153 and 7 gives 255.
int DemoDatabase::storedRating(int stars)
{
    return std::clamp(stars, 0, 5) * 51;
}

std::expected<void, QString> DemoDatabase::write(const DemoPlan &plan, const QString &path)
{
    sqlite3 *raw = nullptr;
    const QByteArray file = QFile::encodeName(path);
    if (sqlite3_open_v2(file.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE,
                        nullptr)
        != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails. It holds the error text, so it is
        // read before the close; closing a null handle does nothing.
        const QString err = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString();
        sqlite3_close(raw);
        return std::unexpected(QStringLiteral("Could not create the database %1: %2").arg(path, err));
    }
    // Declared before the writer further down, so the writer, which is given the bare handle, is
    // gone before the connection closes.
    std::unique_ptr<sqlite3, Closer> db(raw);
    // A new file that only becomes the library once complete: no journal needed.
    sqlite3_exec(raw, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-131072;", nullptr, nullptr,
                 nullptr);
    if (auto r = quarnel::RekordboxSchema::create(raw); !r)
        return r;
    // Filling tables is much quicker without their indexes: set them aside and
    // build them again, unchanged, once the rows are in.
    QList<QPair<QString, QByteArray>> indexes;
    {
        sqlite3_stmt *st = nullptr;
        // Indexes without SQL text are the ones SQLite makes for primary keys and unique columns;
        // they cannot be dropped and stay. The names are gathered in full and the statement
        // finalized before the first DROP, which a read still in progress would block.
        if (sqlite3_prepare_v2(raw,
                               "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                               "ORDER BY rowid",
                               -1, &st, nullptr)
            == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW)
                indexes.append({QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                                QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))});
        }
        sqlite3_finalize(st);
    }
    for (const auto &index : std::as_const(indexes)) {
        const QByteArray drop = "DROP INDEX \"" + index.first.toUtf8() + '"';
        if (sqlite3_exec(raw, drop.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return std::unexpected(QStringLiteral("Could not prepare the database: %1").arg(sqlite3_errmsg(raw)));
    }

    quarnel::RekordboxWriter w(raw);
    // A fixed moment, so the same seed gives the same rows.
    w.setTimestamp(quarnel::RekordboxSchema::timestamp(QDateTime(QDate(2025, 1, 15), QTime(9, 30), Qt::UTC)));
    if (auto r = w.begin(); !r)
        return r;

// Returns the first error from the enclosing function. The do-while shape makes it one statement,
// so it can be the body of a loop without braces.
#define TRY(expr)                                                                                                      \
    do {                                                                                                               \
        if (auto r_ = (expr); !r_)                                                                                     \
            return r_;                                                                                                 \
    } while (false)

    TRY(w.insertProperty(plan.dbID, QStringLiteral("6000")));
    for (size_t i = 0; i < kColourNames.size(); ++i)
        TRY(w.insertColor(QString::number(i + 1), qint64(i + 1), QString::fromUtf16(kColourNames[i])));
    for (const Named &a : plan.artists)
        TRY(w.insertArtist(a.id, a.name));
    for (const DemoAlbum &a : plan.albums)
        TRY(w.insertAlbum(a.id, a.name, a.artistID));
    for (const Named &g : plan.genres)
        TRY(w.insertGenre(g.id, g.name));
    for (const Named &l : plan.labels)
        TRY(w.insertLabel(l.id, l.name));
    for (qsizetype i = 0; i < plan.keys.size(); ++i)
        TRY(w.insertKey(plan.keys[i].id, plan.keys[i].name, i + 1));

    // Tracks and cues draw from one rising usn: a first track with two cues takes 101, 102 and
    // 103, and the last number used is stored at the end. rowID is likewise shared by cues, tag
    // links and playlist entries, so no ID comes twice across the three.
    qint64 usn = 100;
    qint64 rowID = 1;
    auto nextID = [&rowID] { return QString::number(rowID++); };
    for (qsizetype c = 0; c < plan.categories.size(); ++c) {
        const DemoCategory &cat = plan.categories[c];
        TRY(w.insertMyTag(cat.id, c + 1, cat.name, 1, QStringLiteral("root")));
        for (qsizetype t = 0; t < cat.tags.size(); ++t)
            TRY(w.insertMyTag(cat.tags[t].id, t + 1, cat.tags[t].name, 0, cat.id));
    }

    for (const DemoTrack &t : plan.tracks) {
        quarnel::ContentRow row;
        row.id = t.id;
        row.uuid = t.uuid;
        row.folderPath = t.location;
        row.fileNameL = t.role == TrackRole::streaming ? QString() : QFileInfo(t.location).fileName();
        row.title = t.title;
        row.artistID = t.artistID.isEmpty() ? QString() : t.artistID;
        row.albumID = t.albumID.isEmpty() ? QString() : t.albumID;
        row.genreID = t.genreID.isEmpty() ? QString() : t.genreID;
        row.labelID = t.labelID.isEmpty() ? QString() : t.labelID;
        row.keyID = t.keyID.isEmpty() ? QString() : t.keyID;
        row.remixerID = t.remixerID.isEmpty() ? QString() : t.remixerID;
        row.colorID = t.colorID > 0 ? QString::number(t.colorID) : QString();
        row.bpm = t.bpmX100;
        row.length = t.lengthSeconds;
        row.trackNo = t.albumID.isEmpty() ? 0 : t.trackNo;
        row.discNo = 0;
        row.commnt = t.comment;
        row.fileType = t.fileType;
        row.rating = storedRating(t.rating);
        if (t.year)
            row.releaseYear = *t.year;
        row.stockDate = t.dateAdded;
        row.dateCreated = t.dateAdded;
        row.djPlayCount = t.playCount;
        // An index outside the pool, such as -1, leaves the row without a picture.
        if (t.artwork >= 0 && t.artwork < plan.artworkPaths.size())
            row.imagePath = plan.artworkPaths[t.artwork];
        if (t.hasAnalysis)
            row.analysisDataPath = analysisPath(t);
        row.isrc = t.isrc;
        row.masterDBID = plan.dbID;
        row.masterSongID = t.id;
        row.analysed = t.hasAnalysis ? 105 : 0;
        if (t.role == TrackRole::streaming) {
            row.serviceID = t.fileType == 20 ? 4 : 3;
        } else {
            row.serviceID = 0;
            row.sampleRate = AudioMaker::kSampleRate;
            row.bitDepth = 16;
            row.bitRate = AudioMaker::bitRate(t.format);
            const QFileInfo audio(t.location);
            // Takes the real size when the file is there. Otherwise length times kbit/s times 125
            // bytes estimates it: 180 seconds at 96 give 2160000. The bit rate must be set before
            // this line.
            row.fileSize = audio.exists() ? audio.size() : qint64(t.lengthSeconds) * row.bitRate.value() * 125;
        }
        if (t.role == TrackRole::sampler)
            row.samplerTrackInfo = 1;
        row.localUsn = ++usn;
        TRY(w.insertContent(row));

        for (const DemoCue &c : t.cues) {
            // A cue with an end above 0 is a loop; others store -1 as their end.
            const bool loop = c.outMsec > 0;
            quarnel::RekordboxWriter::Value colourIndex;
            if (c.colorTableIndex)
                colourIndex = qint64(*c.colorTableIndex);
            quarnel::RekordboxWriter::Value comment;
            if (!c.comment.isEmpty())
                comment = c.comment;
            // Braced lists are evaluated from left to right, so nextID has already moved rowID on
            // when the UUID is built: the cue with ID 254 gets a UUID ending in 0000000000ff. The
            // first 24 characters come from the track's UUID, and the 12 hex digits keep cues of
            // one track apart.
            TRY(w.insert("djmdCue", {{"ID", nextID()},
                                     {"ContentID", t.id},
                                     {"InMsec", qint64(c.inMsec)},
                                     {"InFrame", frames(c.inMsec)},
                                     {"InMpegFrame", qint64(0)},
                                     {"InMpegAbs", qint64(0)},
                                     {"OutMsec", qint64(loop ? c.outMsec : -1)},
                                     {"OutFrame", loop ? frames(c.outMsec) : qint64(0)},
                                     {"OutMpegFrame", qint64(0)},
                                     {"OutMpegAbs", qint64(0)},
                                     {"Kind", qint64(c.kind)},
                                     {"Color", qint64(-1)},
                                     {"ColorTableIndex", colourIndex},
                                     {"ActiveLoop", qint64(c.activeLoop ? 1 : 0)},
                                     {"Comment", comment},
                                     {"BeatLoopSize", qint64(0)},
                                     {"CueMicrosec", qint64(c.inMsec) * 1000},
                                     {"ContentUUID", t.uuid},
                                     {"UUID", t.uuid.left(24) + QStringLiteral("%1").arg(rowID, 12, 16, QChar(u'0'))},
                                     {"rb_local_usn", ++usn}}));
        }
        for (const QString &tag : t.tagIDs)
            TRY(w.insertSongMyTag(nextID(), tag, t.id));
    }

    for (const DemoPlaylist &p : plan.playlists) {
        TRY(w.insertPlaylist(p.id, p.seq, p.name, p.attribute, p.parentID, p.smartList));
        for (qsizetype i = 0; i < p.trackIDs.size(); ++i)
            TRY(w.insertSongPlaylist(nextID(), p.id, p.trackIDs[i], i + 1));
    }

    TRY(w.setLocalUsn(usn));
#undef TRY
    if (auto r = w.commit(); !r)
        return r;
    // The saved statements run in their first order after the commit. An error here leaves the
    // rows stored but some indexes missing, so the result still counts as failed.
    for (const auto &index : std::as_const(indexes))
        if (sqlite3_exec(raw, index.second.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return std::unexpected(QStringLiteral("Could not index the database: %1").arg(sqlite3_errmsg(raw)));
    return {};
}

} // namespace demo
