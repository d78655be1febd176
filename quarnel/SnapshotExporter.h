#pragma once

#include "LibraryDatabase.h"

#include "model/RBPlaylist.h"

#include <QList>
#include <QString>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quarnel {

// Exports a rekordbox library as the working copy (snapshot.json). Rows
// rekordbox marks as deleted (rb_local_deleted) are left out everywhere.
// Track rows go straight from SQLite's UTF-8 into the JSON text: a library of
// 50,000 tracks makes some 40 MB, and no record objects are built for them.
class SnapshotExporter
{
public:
    struct Export
    {
        QString dbVersion;
        qint64 localUsn = 0;
        qint64 trackCount = 0;
        // What was read, for writeLists().
        std::shared_ptr<const struct SnapshotParts> parts;
    };

    // dbPath goes into the copy verbatim; paths relative to the library's
    // "share" folder (analysis files, artwork) are made absolute against it.
    SnapshotExporter(const LibraryDatabase& db, QString dbPath);

    // parallel reads tracks and cues on connections of their own, falling
    // back to one connection when the library changed meanwhile.
    enum class Mode { parallel, sequential };
    [[nodiscard]] std::expected<Export, QString> run(Mode mode = Mode::parallel) const;

    // The lists of the working copy, ,"categories":[…],"colors":[…],"tracks":[…],"playlists":[…]},
    // handed to sink piece by piece (50,000 tracks make some 40 MB).
    static void writeLists(const Export& e, const std::function<void(std::string_view)>& sink);
    [[nodiscard]] static std::string lists(const Export& e);

    // The start of the working copy, up to the lists. generatedAt is stamped
    // once the export is done, so it goes in last.
    [[nodiscard]] static std::string header(const QString& generatedAt, const QString& dbPath, const Export& e);

    // rekordbox stores stars as 0, 51, 102, 153, 204 and 255.
    [[nodiscard]] static int starsFromRating(qint64 stored);
    // Kind of a djmdPlaylist row by its Attribute.
    [[nodiscard]] static RBPlaylist::Kind playlistKind(qint64 attribute);
    // The My Tag ids a smart playlist's conditions (rekordbox's SmartList XML) name.
    [[nodiscard]] static QList<QString> referencedTagIDs(const QString& smartList);
    // The "share" folder beside the database.
    [[nodiscard]] static QString shareFolder(const QString& dbPath);

private:
    [[nodiscard]] QString sqlError(const char* table) const;

    const LibraryDatabase& m_db;
    QString m_dbPath;
    QString m_share;
};

} // namespace quarnel
