#pragma once

#include "LibraryDatabase.h"

#include "model/RBPlaylist.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <expected>
#include <functional>
#include <string_view>

namespace quarnel {

// Where the working copy goes: bytes appended in order, and the stamp put
// back into bytes appended earlier.
class SnapshotSink
{
public:
    virtual ~SnapshotSink() = default;
    virtual void append(std::string_view bytes) = 0;
    virtual void overwrite(size_t offset, std::string_view bytes) = 0;
};

// Exports a rekordbox library as the working copy (snapshot.json). Rows
// rekordbox marks as deleted (rb_local_deleted) are left out everywhere.
// Track rows go straight from SQLite's UTF-8 into the JSON text: a library of
// 50,000 tracks makes some 40 MB, and no record objects are built for them.
class SnapshotExporter
{
public:
    struct Export {
        QString dbVersion;
        qint64 localUsn = 0;
        qint64 trackCount = 0;
    };

    // dbPath goes into the copy verbatim; paths relative to the library's
    // "share" folder (analysis files, artwork) are made absolute against it.
    SnapshotExporter(const LibraryDatabase &db, QString dbPath);

    // parallel reads tracks and cues on connections of their own and writes
    // the tracks in order while the next ones are read, falling back to
    // sequential when the library changed while the connections opened.
    // sequential reads on one connection and hands each track on as soon as
    // it is read. Both hold a bounded part of the copy in memory.
    enum class Mode { parallel, sequential };
    // parallel when more than one processor is there to use.
    [[nodiscard]] static Mode preferredMode();

    // Writes the whole working copy to sink. generatedAt is asked for once
    // every row is read (the app compares it with the database's mtime); on
    // failure the sink holds an unfinished copy.
    [[nodiscard]] std::expected<Export, QString> write(SnapshotSink &sink, const std::function<QString()> &generatedAt,
                                                       Mode mode = preferredMode()) const;

    // Track rows read as one piece in parallel mode (by rowid).
    void setChunkRows(qint64 rows) { m_chunkRows = std::max<qint64>(1, rows); }

    // rekordbox stores stars as 0, 51, 102, 153, 204 and 255.
    [[nodiscard]] static int starsFromRating(qint64 stored);
    // Kind of a djmdPlaylist row by its Attribute.
    [[nodiscard]] static RBPlaylist::Kind playlistKind(qint64 attribute);
    // The My Tag ids a smart playlist's conditions (rekordbox's SmartList XML) name.
    [[nodiscard]] static QList<QString> referencedTagIDs(const QString &smartList);
    // The "share" folder beside the database.
    [[nodiscard]] static QString shareFolder(const QString &dbPath);

private:
    [[nodiscard]] QString sqlError(const char *table) const;

    const LibraryDatabase &m_db;
    QString m_dbPath;
    QString m_share;
    qint64 m_chunkRows = 2048;
};

} // namespace quarnel
