#include "SnapshotExporter.h"

#include "LocalFiles.h"
#include "ReadTransaction.h"
#include "SnapshotCues.h"
#include "SnapshotParallel.h"
#include "SnapshotRows.h"
#include "SnapshotTables.h"
#include "SnapshotText.h"
#include "SnapshotTracks.h"
#include "WrittenTracks.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <sched.h>

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace quarnel {

using namespace SnapshotExport;

SnapshotExporter::SnapshotExporter(const LibraryDatabase &db, QString dbPath)
    : m_db(db), m_dbPath(std::move(dbPath)), m_share(shareFolder(m_dbPath))
{}

QString SnapshotExporter::shareFolder(const QString &dbPath)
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

QList<QString> SnapshotExporter::referencedTagIDs(const QString &smartList)
{
    QList<QString> ids;
    QXmlStreamReader xml(smartList);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement
            || xml.name().compare(QLatin1String("CONDITION"), Qt::CaseInsensitive) != 0)
            continue;
        QString property;
        QString value;
        for (const auto &a : xml.attributes()) {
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

constexpr std::pair<qint64, qint64> kAllRows{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};

} // namespace

QString SnapshotExporter::sqlError(const char *table) const
{
    return LibraryDatabase::readError(m_db.handle(), table);
}

SnapshotExporter::Mode SnapshotExporter::preferredMode()
{
#ifdef __linux__
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0)
        return CPU_COUNT(&cpus) > 1 ? Mode::parallel : Mode::sequential;
#endif
    return std::thread::hardware_concurrency() > 1 ? Mode::parallel : Mode::sequential;
}

std::expected<SnapshotExporter::Export, QString>
SnapshotExporter::write(SnapshotSink &sink, const std::function<QString()> &generatedAt, Mode mode) const
{
    sqlite3 *db = m_db.handle();
    const QByteArray shareBytes = m_share.toUtf8();
    const std::string_view share(shareBytes.constData(), size_t(shareBytes.size()));
    Export result;

    if (mode == Mode::parallel) {
        if (auto streamed = writeParallel(m_db, m_dbPath, share, sink, generatedAt, m_chunkRows))
            return *streamed;
    }

    // One connection: each track goes on as soon as it is read, with its
    // My Tags and cues, which are read first.
    size_t stampOffset = 0;
    const std::string placeholder = stampText(kPlaceholder);
    {
        ReadTransaction read(db);
        if (!read.ok())
            return Failure(sqlError("its tables"));
        auto start = readStart(m_db);
        if (!start)
            return Failure(start.error());
        const auto trackIDs = readTrackIDs(
            db,
            size_t(std::clamp<qint64>(singleInteger(db, "SELECT count(*) FROM djmdContent").value_or(0), 0, 1 << 22)));
        if (!trackIDs)
            return Failure(trackIDs.error());
        auto tags = readTags(db, start->categories.knownTags, *trackIDs);
        if (!tags)
            return Failure(tags.error());
        auto cuePart = readCues(
            db, [&trackIDs] { return &*trackIDs; }, kAllRows,
            size_t(std::max<qint64>(singleInteger(db, "SELECT max(rowid) FROM djmdCue").value_or(0), 0)));
        if (!cuePart)
            return Failure(cuePart.error());
        TrackCues cues;
        cues.parts.push_back(std::move(*cuePart));
        auto playlists = readPlaylists(db);
        if (!playlists)
            return Failure(playlists.error());
        WrittenTracks written(trackIDs->size());
        const TrackExtras extras{*trackIDs, *tags, cues, written};

        std::string s = header(placeholder, m_dbPath, start->dbVersion, start->localUsn, &stampOffset);
        s.reserve(kChunk + 64 * 1024);
        s.append(start->categories.json);
        s.append(start->colors);
        s.append(",\"tracks\":[");
        struct Joined {
            SnapshotSink &sink;
            std::string &s;
            const TrackExtras &extras;
            qint64 count = 0;
            void begin()
            {
                if (count++ > 0)
                    s.append(",\n");
            }
            void end(std::string_view id)
            {
                JsonText out(s);
                extras.finish(out, id);
                if (s.size() >= kChunk) {
                    sink.append(s);
                    s.clear();
                }
            }
        } joined{sink, s, extras, 0};
        LocalFiles files;
        if (auto tracks = readTracks(db, start->names, share, s, kAllRows, joined, files); !tracks)
            return Failure(tracks.error());
        s.push_back(']');
        writePlaylists(s, *playlists, [&extras](std::string_view id) { return extras.isWritten(id); });
        sink.append(s);
        result.dbVersion = start->dbVersion;
        result.localUsn = start->localUsn;
        result.trackCount = joined.count;
    }
    if (auto stamped = putStamp(sink, stampOffset, generatedAt); !stamped)
        return Failure(stamped.error());
    return result;
}

} // namespace quarnel
