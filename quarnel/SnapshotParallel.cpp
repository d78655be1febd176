#include "SnapshotParallel.h"

#include "LocalFiles.h"
#include "SnapshotCues.h"
#include "SnapshotRows.h"
#include "SnapshotTables.h"
#include "SnapshotText.h"
#include "SnapshotTracks.h"
#include "TextIndex.h"
#include "TrackChunks.h"
#include "WrittenTracks.h"

#include <sqlite3.h>

#include <algorithm>
#include <latch>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quarnel::SnapshotExport {

namespace {

std::optional<qint64> dataVersion(sqlite3 *db)
{
    Statement st(db, "PRAGMA data_version");
    if (!st.ok() || st.step() != SQLITE_ROW)
        return std::nullopt;
    return st.int64(0);
}

// Starts a read transaction and takes its view of the database at once
// (a deferred BEGIN reads nothing yet).
bool beginPinned(sqlite3 *db)
{
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    Statement st(db, "SELECT count(*) FROM sqlite_master");
    if (st.ok() && st.step() == SQLITE_ROW)
        return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// The lowest or highest rowid of a table; nullopt when it has no rows.
std::expected<std::optional<qint64>, QString> rowidEnd(sqlite3 *db, const char *sql, const char *table)
{
    Statement st(db, sql);
    if (!st.ok() || st.step() != SQLITE_ROW)
        return sqlError(db, table);
    return st.isNull(0) ? std::nullopt : std::optional(st.int64(0));
}

// Scans read every page once: the pages go through a small cache instead of
// being mapped, so the process does not grow with the size of the library.
void setForScan(sqlite3 *db)
{
    sqlite3_exec(db, "PRAGMA mmap_size = 0; PRAGMA cache_size = -256", nullptr, nullptr, nullptr);
}

// Reads a range of track rows into a chunk, finishing each track at once
// when the tags, cues and playlists are read already.
std::expected<void, QString> readChunk(sqlite3 *db, const Names &names, std::string_view share, TrackChunks &chunks,
                                       TrackChunks::Chunk &chunk, std::pair<qint64, qint64> rows,
                                       const std::optional<TrackExtras> &extras, LocalFiles &files)
{
    // Room for a usual range at once instead of growing step by step; the
    // slot keeps it for the next ranges.
    chunk.text.reserve(size_t(std::min<qint64>(chunks.rowsPerChunk(), 4096)) * 1024);
    if (chunks.extrasRead()) {
        struct Finished {
            TrackChunks::Chunk &c;
            const TrackExtras &extras;
            JsonText out{c.text};
            void begin()
            {
                if (c.count++ > 0)
                    c.text.append(",\n");
            }
            void end(std::string_view id) { extras.finish(out, id); }
        } each{chunk, *extras};
        return readTracks(db, names, share, chunk.text, rows, each, files);
    }
    struct Pending {
        TrackChunks::Chunk &c;
        size_t offset = 0;
        void begin() { offset = c.text.size(); }
        void end(std::string_view id)
        {
            c.spans.emplace_back(offset, c.text.size() - offset);
            c.ids.emplace_back(c.text.size(), id.size());
            c.text.append(id);
        }
    } each{chunk};
    return readTracks(db, names, share, chunk.text, rows, each, files);
}

} // namespace

// The tables are read at once, each large one on a connection of its own.
// All connections take their view of the database before any row is read,
// and a watching connection's data_version shows that no commit fell between
// the first view and the last, so they all see the same state; otherwise
// nullopt, and the caller reads on one connection.
std::optional<Exported> writeParallel(const LibraryDatabase &library, const QString &dbPath, std::string_view share,
                                      SnapshotSink &sink, const std::function<QString()> &generatedAt,
                                      qint64 rowsPerChunk)
{
    constexpr int kTrackReaders = 2;
    constexpr size_t kWindow = 4 * kTrackReaders;
    sqlite3 *db = library.handle();
    auto watch = LibraryDatabase::openReadOnly(dbPath);
    auto tagDb = LibraryDatabase::openReadOnly(dbPath);
    auto cueDb = LibraryDatabase::openReadOnly(dbPath);
    auto laterCueDb = LibraryDatabase::openReadOnly(dbPath);
    std::vector<LibraryDatabase> trackDbs;
    for (int i = 0; i < kTrackReaders; ++i) {
        if (auto opened = LibraryDatabase::openReadOnly(dbPath))
            trackDbs.push_back(std::move(*opened));
    }
    if (!watch || !tagDb || !cueDb || !laterCueDb || trackDbs.size() != kTrackReaders)
        return std::nullopt;
    std::vector<sqlite3 *> readers{db, tagDb->handle(), cueDb->handle(), laterCueDb->handle()};
    for (const LibraryDatabase &t : trackDbs)
        readers.push_back(t.handle());
    const auto before = dataVersion(watch->handle());
    if (!before)
        return std::nullopt;
    size_t pinned = 0;
    for (sqlite3 *r : readers) {
        setForScan(r);
        if (!beginPinned(r))
            break;
        ++pinned;
    }
    // Ends every read transaction when this function returns.
    struct EndReads {
        std::vector<sqlite3 *> &readers;
        size_t &pinned;
        ~EndReads()
        {
            for (size_t i = 0; i < pinned; ++i)
                sqlite3_exec(readers[i], "COMMIT", nullptr, nullptr, nullptr);
        }
    } endReads{readers, pinned};
    if (pinned != readers.size() || dataVersion(watch->handle()) != before)
        return std::nullopt;

    // Two look-ups: min() and max() together would scan the table. A failed
    // one must not pass for an empty table.
    const auto firstRow = rowidEnd(db, "SELECT min(rowid) FROM djmdContent", "djmdContent");
    const auto lastRow = rowidEnd(db, "SELECT max(rowid) FROM djmdContent", "djmdContent");
    if (!firstRow)
        return Failure(firstRow.error());
    if (!lastRow)
        return Failure(lastRow.error());
    const qint64 first = firstRow->value_or(0);
    const qint64 last = lastRow->value_or(-1);
    TrackChunks chunks(first, last, rowsPerChunk, kWindow);
    std::expected<TextIndex, QString> trackIDs = Failure(QString());
    std::latch trackIDsRead(1);
    const auto readTrackIDsOnce = [&]() -> const TextIndex * {
        trackIDsRead.wait();
        return trackIDs ? &*trackIDs : nullptr;
    };
    std::expected<Start, QString> start = Failure(QString());
    std::expected<TrackTags, QString> tags = Failure(QString());
    // The cues in two halves by rowid, read at once.
    const qint64 cueFirst = singleInteger(db, "SELECT min(rowid) FROM djmdCue").value_or(0);
    const qint64 cueLast = singleInteger(db, "SELECT max(rowid) FROM djmdCue").value_or(-1);
    const qint64 cueMiddle = cueFirst + (cueLast - cueFirst) / 2;
    std::expected<CuePart, QString> earlierCues = Failure(QString());
    std::expected<CuePart, QString> laterCues = Failure(QString());
    std::expected<Playlists, QString> playlists = Failure(QString());
    TrackCues cues;
    std::optional<WrittenTracks> written;
    std::optional<TrackExtras> extras; // set before the readers are told
    // Everything the readers use is declared above this guard, so that on
    // every way out they are stopped and joined before any of it is freed.
    std::vector<std::thread> threads;
    struct Join {
        TrackChunks &chunks;
        std::vector<std::thread> &threads;
        ~Join()
        {
            chunks.stop();
            for (std::thread &t : threads)
                t.join();
        }
    } join{chunks, threads};
    // The track ids on the tag connection, before its tags; the cues are
    // read meanwhile and matched to tracks once the ids are there.
    threads.emplace_back([&] {
        trackIDs = readTrackIDs(tagDb->handle(), size_t(std::clamp<qint64>(last - first + 1, 0, 1 << 22)));
        trackIDsRead.count_down();
    });
    threads.emplace_back([&] {
        earlierCues = readCues(cueDb->handle(), readTrackIDsOnce, {std::numeric_limits<qint64>::min(), cueMiddle},
                               size_t(std::max<qint64>(cueMiddle - cueFirst + 1, 0)));
    });
    threads.emplace_back([&] {
        laterCues =
            readCues(laterCueDb->handle(), readTrackIDsOnce, {cueMiddle + 1, std::numeric_limits<qint64>::max()},
                     size_t(std::max<qint64>(cueLast - cueMiddle, 0)));
    });
    start = readStart(library);
    if (!start)
        return Failure(start.error());
    threads.emplace_back([&] {
        trackIDsRead.wait();
        if (trackIDs)
            tags = readTags(tagDb->handle(), start->categories.knownTags, *trackIDs);
    });
    for (int i = 0; i < kTrackReaders; ++i) {
        threads.emplace_back([&, handle = trackDbs[size_t(i)].handle()] {
            LocalFiles files;
            chunks.work([&](TrackChunks::Chunk &chunk, std::pair<qint64, qint64> rows) {
                return readChunk(handle, start->names, share, chunks, chunk, rows, extras, files);
            });
        });
    }
    playlists = readPlaylists(db);
    for (int i = 0; i < 4; ++i) {
        threads.front().join();
        threads.erase(threads.begin());
    }
    if (!trackIDs)
        return Failure(trackIDs.error());
    if (!tags)
        return Failure(tags.error());
    if (!playlists)
        return Failure(playlists.error());
    if (!earlierCues)
        return Failure(earlierCues.error());
    if (!laterCues)
        return Failure(laterCues.error());
    cues.parts.push_back(std::move(*earlierCues));
    cues.parts.push_back(std::move(*laterCues));
    written.emplace(trackIDs->size());
    extras.emplace(TrackExtras{*trackIDs, *tags, cues, *written});
    chunks.setExtrasRead();

    size_t stampOffset = 0;
    std::string s = header(stampText(kPlaceholder), dbPath, start->dbVersion, start->localUsn, &stampOffset);
    s.append(start->categories.json);
    s.append(start->colors);
    s.append(",\"tracks\":[");
    sink.append(s);
    s.clear();
    s.reserve(kChunk + 64 * 1024);
    SnapshotExporter::Export result;
    for (size_t k = 0; k < chunks.count(); ++k) {
        TrackChunks::Chunk &chunk = chunks.take(k);
        if (chunk.error)
            return Failure(*chunk.error);
        JsonText out(s);
        for (size_t i = 0; i < chunk.spans.size(); ++i) {
            if (result.trackCount++ > 0)
                out.raw(",\n");
            out.raw(std::string_view(chunk.text).substr(chunk.spans[i].first, chunk.spans[i].second));
            extras->finish(out, std::string_view(chunk.text).substr(chunk.ids[i].first, chunk.ids[i].second));
            if (s.size() >= kChunk) {
                sink.append(s);
                s.clear();
            }
        }
        if (!s.empty()) {
            sink.append(s);
            s.clear();
        }
        if (chunk.count > 0) {
            if (result.trackCount > 0)
                sink.append(",\n");
            sink.append(chunk.text);
            result.trackCount += chunk.count;
        }
        chunks.release(k);
    }
    s.assign("]");
    writePlaylists(s, *playlists, [&](std::string_view id) { return extras->isWritten(id); });
    sink.append(s);
    if (auto stamped = putStamp(sink, stampOffset, generatedAt); !stamped)
        return Failure(stamped.error());
    result.dbVersion = start->dbVersion;
    result.localUsn = start->localUsn;
    return result;
}

} // namespace quarnel::SnapshotExport
