#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <optional>
#include <utility>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace quarnel {

// One row of djmdContent. Null strings and empty optionals are stored as NULL.
struct ContentRow {
    QString id;
    QString folderPath; // full path of the audio file
    QString fileNameL;
    QString title;
    QString artistID, albumID, genreID, labelID, keyID, colorID, remixerID, composerID, orgArtistID;
    std::optional<qint64> bpm;    // BPM x 100
    std::optional<qint64> length; // seconds
    std::optional<qint64> trackNo, discNo, bitRate, bitDepth, sampleRate, fileSize;
    QString commnt;
    std::optional<qint64> fileType; // 1 mp3, 4 m4a, 5 flac, 11 wav, 12 aiff
    std::optional<qint64> rating;   // 0/51/102/153/204/255
    std::optional<qint64> releaseYear;
    QString stockDate; // "yyyy-MM-dd", date added
    QString releaseDate;
    QString dateCreated;
    std::optional<qint64> djPlayCount;
    QString imagePath;        // relative to share, "/PIONEER/Artwork/..."
    QString analysisDataPath; // relative to share, "/PIONEER/USBANLZ/.../ANLZ0000.DAT"
    QString isrc;
    QString subtitle;
    QString masterDBID, masterSongID;
    QString uuid;
    std::optional<qint64> samplerTrackInfo;
    std::optional<qint64> serviceID; // streaming service, 0 for local files
    std::optional<qint64> analysed;
    bool deleted = false;           // rb_local_deleted
    std::optional<qint64> localUsn; // rb_local_usn
};

struct CueRow {
    QString id;
    QString contentID;
    qint64 inMsec = 0;
    std::optional<qint64> outMsec; // loops
    qint64 kind = 0;               // 0 memory cue, 1.. hot cue A..
    std::optional<qint64> color;
    std::optional<qint64> colorTableIndex;
    QString comment;
    QString contentUUID;
    QString uuid;
    bool deleted = false;
};

// Inserts rows into a database holding rekordbox's schema. Statements are
// prepared once per column list and reused, so bulk inserts stay fast; wrap
// them in begin()/commit().
class RekordboxWriter
{
public:
    using Value = std::variant<std::monostate, qint64, double, QString>;
    using Column = std::pair<const char *, Value>;

    explicit RekordboxWriter(sqlite3 *db);
    ~RekordboxWriter();
    RekordboxWriter(const RekordboxWriter &) = delete;
    RekordboxWriter &operator=(const RekordboxWriter &) = delete;

    // created_at/updated_at of every row written (rekordbox's text form).
    void setTimestamp(const QString &timestamp) { m_timestamp = timestamp; }

    [[nodiscard]] std::expected<void, QString> begin();
    [[nodiscard]] std::expected<void, QString> commit();

    // Generic insert: table and column names must be fixed names of the schema.
    // created_at/updated_at are added when the table has them and they are not given.
    [[nodiscard]] std::expected<void, QString> insert(const char *table, std::initializer_list<Column> columns);

    [[nodiscard]] std::expected<void, QString> insertContent(const ContentRow &row);
    [[nodiscard]] std::expected<void, QString> insertCue(const CueRow &row);
    [[nodiscard]] std::expected<void, QString> insertArtist(const QString &id, const QString &name);
    [[nodiscard]] std::expected<void, QString> insertAlbum(const QString &id, const QString &name,
                                                           const QString &albumArtistID = {});
    [[nodiscard]] std::expected<void, QString> insertGenre(const QString &id, const QString &name);
    [[nodiscard]] std::expected<void, QString> insertLabel(const QString &id, const QString &name);
    [[nodiscard]] std::expected<void, QString> insertKey(const QString &id, const QString &scaleName, qint64 seq);
    // rekordbox's eight colours have SortKey 1..8 and their name in Commnt.
    [[nodiscard]] std::expected<void, QString> insertColor(const QString &id, qint64 sortKey, const QString &name,
                                                           std::optional<qint64> colorCode = std::nullopt);
    // Attribute: 0 playlist, 1 folder, 4 smart playlist (SmartList holds the conditions XML).
    [[nodiscard]] std::expected<void, QString> insertPlaylist(const QString &id, qint64 seq, const QString &name,
                                                              qint64 attribute, const QString &parentID,
                                                              const QString &smartList = {});
    [[nodiscard]] std::expected<void, QString> insertSongPlaylist(const QString &id, const QString &playlistID,
                                                                  const QString &contentID, qint64 trackNo);
    // Attribute 1 with ParentID "root" is a category; Attribute 0 under it a tag.
    [[nodiscard]] std::expected<void, QString> insertMyTag(const QString &id, qint64 seq, const QString &name,
                                                           qint64 attribute, const QString &parentID);
    [[nodiscard]] std::expected<void, QString> insertSongMyTag(const QString &id, const QString &myTagID,
                                                               const QString &contentID);
    [[nodiscard]] std::expected<void, QString> insertProperty(const QString &dbID, const QString &dbVersion);
    // agentRegistry "localUpdateCount": the library's change counter.
    [[nodiscard]] std::expected<void, QString> setLocalUsn(qint64 usn);

private:
    [[nodiscard]] std::expected<void, QString> exec(const char *sql);
    [[nodiscard]] QString error(const QString &what) const;

    sqlite3 *m_db;
    QString m_timestamp;
    QHash<QByteArray, sqlite3_stmt *> m_statements;
};

} // namespace quarnel
