#pragma once

#include "LibraryDatabase.h"

#include "model/Snapshot.h"

#include <QString>

#include <expected>

namespace quarnel {

// Reads a rekordbox library into the working copy. Rows rekordbox marks as
// deleted (rb_local_deleted) are left out everywhere.
class SnapshotReader
{
public:
    // dbPath goes into the copy verbatim; paths relative to the library's
    // "share" folder (analysis files, artwork) are made absolute against it.
    SnapshotReader(const LibraryDatabase& db, QString dbPath);

    // Everything but generatedAt, which the caller stamps once the export is done.
    [[nodiscard]] std::expected<Snapshot, QString> read() const;

    // rekordbox stores stars as 0, 51, 102, 153, 204 and 255.
    [[nodiscard]] static int starsFromRating(qint64 stored);
    // Kind of a djmdPlaylist row by its Attribute.
    [[nodiscard]] static RBPlaylist::Kind playlistKind(qint64 attribute);
    // The My Tag ids a smart playlist's conditions (rekordbox's SmartList XML) name.
    [[nodiscard]] static QList<QString> referencedTagIDs(const QString& smartList);
    // The "share" folder beside the database.
    [[nodiscard]] static QString shareFolder(const QString& dbPath);

private:
    [[nodiscard]] QString sqlError(const char* what) const;

    const LibraryDatabase& m_db;
    QString m_dbPath;
    QString m_share;
};

} // namespace quarnel
