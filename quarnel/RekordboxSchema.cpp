/*
 * Holds the table definitions as one SQL script and runs it against an open connection, all or
 * nothing. The script, the list of table names and the timestamp format are independent of each
 * other and of any object, so nothing has to be set up before a call. create() is the one function
 * here that touches a database, and it must succeed before rows can be inserted into these tables.
 * Each table declares created_at and updated_at as NOT NULL without a default, so every insert has
 * to supply both, and timestamp() gives the text for them.
 */
#include "RekordboxSchema.h"

#include <sqlite3.h>

#include <QDateTime>

namespace quarnel {

namespace {

// rekordbox 6/7's own table definitions, as found in a real master.db.
constexpr const char *kSchemaSql = R"SQL(
CREATE TABLE "djmdContent" (
  "ID"  VARCHAR(255),
  "FolderPath"  VARCHAR(255) DEFAULT NULL,
  "FileNameL"  VARCHAR(255) DEFAULT NULL,
  "FileNameS"  VARCHAR(255) DEFAULT NULL,
  "Title"  VARCHAR(255) DEFAULT NULL,
  "ArtistID"  VARCHAR(255) DEFAULT NULL,
  "AlbumID"  VARCHAR(255) DEFAULT NULL,
  "GenreID"  VARCHAR(255) DEFAULT NULL,
  "BPM"  INTEGER DEFAULT NULL,
  "Length"  INTEGER DEFAULT NULL,
  "TrackNo"  INTEGER DEFAULT NULL,
  "BitRate"  INTEGER DEFAULT NULL,
  "BitDepth"  INTEGER DEFAULT NULL,
  "Commnt"  TEXT DEFAULT NULL,
  "FileType"  INTEGER DEFAULT NULL,
  "Rating"  INTEGER DEFAULT NULL,
  "ReleaseYear"  INTEGER DEFAULT NULL,
  "RemixerID"  VARCHAR(255) DEFAULT NULL,
  "LabelID"  VARCHAR(255) DEFAULT NULL,
  "OrgArtistID"  VARCHAR(255) DEFAULT NULL,
  "KeyID"  VARCHAR(255) DEFAULT NULL,
  "StockDate"  VARCHAR(255) DEFAULT NULL,
  "ColorID"  VARCHAR(255) DEFAULT NULL,
  "DJPlayCount"  INTEGER DEFAULT NULL,
  "ImagePath"  VARCHAR(255) DEFAULT NULL,
  "MasterDBID"  VARCHAR(255) DEFAULT NULL,
  "MasterSongID"  VARCHAR(255) DEFAULT NULL,
  "AnalysisDataPath"  VARCHAR(255) DEFAULT NULL,
  "SearchStr"  VARCHAR(255) DEFAULT NULL,
  "FileSize"  INTEGER DEFAULT NULL,
  "DiscNo"  INTEGER DEFAULT NULL,
  "ComposerID"  VARCHAR(255) DEFAULT NULL,
  "Subtitle"  VARCHAR(255) DEFAULT NULL,
  "SampleRate"  INTEGER DEFAULT NULL,
  "DisableQuantize"  INTEGER DEFAULT NULL,
  "Analysed"  INTEGER DEFAULT NULL,
  "ReleaseDate"  VARCHAR(255) DEFAULT NULL,
  "DateCreated"  VARCHAR(255) DEFAULT NULL,
  "ContentLink"  INTEGER DEFAULT NULL,
  "Tag"  VARCHAR(255) DEFAULT NULL,
  "ModifiedByRBM"  VARCHAR(255) DEFAULT NULL,
  "HotCueAutoLoad"  VARCHAR(255) DEFAULT NULL,
  "DeliveryControl"  VARCHAR(255) DEFAULT NULL,
  "DeliveryComment"  VARCHAR(255) DEFAULT NULL,
  "CueUpdated"  VARCHAR(255) DEFAULT NULL,
  "AnalysisUpdated"  VARCHAR(255) DEFAULT NULL,
  "TrackInfoUpdated"  VARCHAR(255) DEFAULT NULL,
  "Lyricist"  VARCHAR(255) DEFAULT NULL,
  "ISRC"  VARCHAR(255) DEFAULT NULL,
  "SamplerTrackInfo"  INTEGER DEFAULT NULL,
  "SamplerPlayOffset"  INTEGER DEFAULT NULL,
  "SamplerGain"  FLOAT DEFAULT NULL,
  "VideoAssociate"  VARCHAR(255) DEFAULT NULL,
  "LyricStatus"  INTEGER DEFAULT NULL,
  "ServiceID"  INTEGER DEFAULT NULL,
  "OrgFolderPath"  VARCHAR(255) DEFAULT NULL,
  "Reserved1"  TEXT DEFAULT NULL,
  "Reserved2"  TEXT DEFAULT NULL,
  "Reserved3"  TEXT DEFAULT NULL,
  "Reserved4"  TEXT DEFAULT NULL,
  "ExtInfo"  TEXT DEFAULT NULL,
  "rb_file_id"  VARCHAR(255) DEFAULT NULL,
  "DeviceID"  VARCHAR(255) DEFAULT NULL,
  "rb_LocalFolderPath"  VARCHAR(255) DEFAULT NULL,
  "SrcID"  VARCHAR(255) DEFAULT NULL,
  "SrcTitle"  VARCHAR(255) DEFAULT NULL,
  "SrcArtistName"  VARCHAR(255) DEFAULT NULL,
  "SrcAlbumName"  VARCHAR(255) DEFAULT NULL,
  "SrcLength"  INTEGER DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_content__master_d_b_i_d__master_song_i_d" ON "djmdContent" (
  "MasterDBID",
  "MasterSongID"
);
CREATE INDEX "djmd_content__genre_i_d" ON "djmdContent" (
  "GenreID"
);
CREATE INDEX "djmd_content__label_i_d" ON "djmdContent" (
  "LabelID"
);
CREATE INDEX "djmd_content__artist_i_d" ON "djmdContent" (
  "ArtistID"
);
CREATE INDEX "djmd_content__remixer_i_d" ON "djmdContent" (
  "RemixerID"
);
CREATE INDEX "djmd_content__org_artist_i_d" ON "djmdContent" (
  "OrgArtistID"
);
CREATE INDEX "djmd_content__composer_i_d" ON "djmdContent" (
  "ComposerID"
);
CREATE INDEX "djmd_content__album_i_d" ON "djmdContent" (
  "AlbumID"
);
CREATE INDEX "djmd_content__key_i_d" ON "djmdContent" (
  "KeyID"
);
CREATE INDEX "djmd_content_rb_local_deleted__service_i_d" ON "djmdContent" (
  "rb_local_deleted",
  "ServiceID"
);
CREATE INDEX "djmd_content_rb_local_deleted__file_type" ON "djmdContent" (
  "rb_local_deleted",
  "FileType"
);
CREATE INDEX "djmd_content_rb_local_deleted__bit_rate" ON "djmdContent" (
  "rb_local_deleted",
  "BitRate"
);
CREATE INDEX "djmd_content_rb_local_deleted__bit_depth" ON "djmdContent" (
  "rb_local_deleted",
  "BitDepth"
);
CREATE INDEX "djmd_content__u_u_i_d" ON "djmdContent" (
  "UUID"
);
CREATE INDEX "djmd_content_rb_data_status" ON "djmdContent" (
  "rb_data_status"
);
CREATE INDEX "djmd_content_rb_local_data_status" ON "djmdContent" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_content_rb_local_deleted" ON "djmdContent" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_content_rb_local_usn__i_d" ON "djmdContent" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdArtist" (
  "ID"  VARCHAR(255),
  "Name"  VARCHAR(255) DEFAULT NULL,
  "SearchStr"  VARCHAR(255) DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_artist__name" ON "djmdArtist" (
  "Name"
);
CREATE INDEX "djmd_artist__u_u_i_d" ON "djmdArtist" (
  "UUID"
);
CREATE INDEX "djmd_artist_rb_data_status" ON "djmdArtist" (
  "rb_data_status"
);
CREATE INDEX "djmd_artist_rb_local_data_status" ON "djmdArtist" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_artist_rb_local_deleted" ON "djmdArtist" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_artist_rb_local_usn__i_d" ON "djmdArtist" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdAlbum" (
  "ID"  VARCHAR(255),
  "Name"  VARCHAR(255) DEFAULT NULL,
  "AlbumArtistID"  VARCHAR(255) DEFAULT NULL,
  "ImagePath"  VARCHAR(255) DEFAULT NULL,
  "Compilation"  INTEGER DEFAULT NULL,
  "SearchStr"  VARCHAR(255) DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_album__name" ON "djmdAlbum" (
  "Name"
);
CREATE INDEX "djmd_album__album_artist_i_d" ON "djmdAlbum" (
  "AlbumArtistID"
);
CREATE INDEX "djmd_album__u_u_i_d" ON "djmdAlbum" (
  "UUID"
);
CREATE INDEX "djmd_album_rb_data_status" ON "djmdAlbum" (
  "rb_data_status"
);
CREATE INDEX "djmd_album_rb_local_data_status" ON "djmdAlbum" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_album_rb_local_deleted" ON "djmdAlbum" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_album_rb_local_usn__i_d" ON "djmdAlbum" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdGenre" (
  "ID"  VARCHAR(255),
  "Name"  VARCHAR(255) DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_genre__name" ON "djmdGenre" (
  "Name"
);
CREATE INDEX "djmd_genre__u_u_i_d" ON "djmdGenre" (
  "UUID"
);
CREATE INDEX "djmd_genre_rb_data_status" ON "djmdGenre" (
  "rb_data_status"
);
CREATE INDEX "djmd_genre_rb_local_data_status" ON "djmdGenre" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_genre_rb_local_deleted" ON "djmdGenre" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_genre_rb_local_usn__i_d" ON "djmdGenre" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdLabel" (
  "ID"  VARCHAR(255),
  "Name"  VARCHAR(255) DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_label__name" ON "djmdLabel" (
  "Name"
);
CREATE INDEX "djmd_label__u_u_i_d" ON "djmdLabel" (
  "UUID"
);
CREATE INDEX "djmd_label_rb_data_status" ON "djmdLabel" (
  "rb_data_status"
);
CREATE INDEX "djmd_label_rb_local_data_status" ON "djmdLabel" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_label_rb_local_deleted" ON "djmdLabel" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_label_rb_local_usn__i_d" ON "djmdLabel" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdKey" (
  "ID"  VARCHAR(255),
  "ScaleName"  VARCHAR(255) DEFAULT NULL,
  "Seq"  INTEGER DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_key__scale_name" ON "djmdKey" (
  "ScaleName"
);
CREATE INDEX "djmd_key__u_u_i_d" ON "djmdKey" (
  "UUID"
);
CREATE INDEX "djmd_key_rb_data_status" ON "djmdKey" (
  "rb_data_status"
);
CREATE INDEX "djmd_key_rb_local_data_status" ON "djmdKey" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_key_rb_local_deleted" ON "djmdKey" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_key_rb_local_usn__i_d" ON "djmdKey" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdColor" (
  "ID"  VARCHAR(255),
  "ColorCode"  INTEGER DEFAULT NULL,
  "SortKey"  INTEGER DEFAULT NULL,
  "Commnt"  VARCHAR(255) DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_color__u_u_i_d" ON "djmdColor" (
  "UUID"
);
CREATE INDEX "djmd_color_rb_data_status" ON "djmdColor" (
  "rb_data_status"
);
CREATE INDEX "djmd_color_rb_local_data_status" ON "djmdColor" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_color_rb_local_deleted" ON "djmdColor" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_color_rb_local_usn__i_d" ON "djmdColor" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdCue" (
  "ID"  VARCHAR(255),
  "ContentID"  VARCHAR(255) DEFAULT NULL,
  "InMsec"  INTEGER DEFAULT NULL,
  "InFrame"  INTEGER DEFAULT NULL,
  "InMpegFrame"  INTEGER DEFAULT NULL,
  "InMpegAbs"  INTEGER DEFAULT NULL,
  "OutMsec"  INTEGER DEFAULT NULL,
  "OutFrame"  INTEGER DEFAULT NULL,
  "OutMpegFrame"  INTEGER DEFAULT NULL,
  "OutMpegAbs"  INTEGER DEFAULT NULL,
  "Kind"  INTEGER DEFAULT NULL,
  "Color"  INTEGER DEFAULT NULL,
  "ColorTableIndex"  INTEGER DEFAULT NULL,
  "ActiveLoop"  INTEGER DEFAULT NULL,
  "Comment"  VARCHAR(255) DEFAULT NULL,
  "BeatLoopSize"  INTEGER DEFAULT NULL,
  "CueMicrosec"  INTEGER DEFAULT NULL,
  "InPointSeekInfo"  VARCHAR(255) DEFAULT NULL,
  "OutPointSeekInfo"  VARCHAR(255) DEFAULT NULL,
  "ContentUUID"  VARCHAR(255) DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_cue__content_i_d_rb_local_deleted" ON "djmdCue" (
  "ContentID",
  "rb_local_deleted"
);
CREATE INDEX "djmd_cue__content_u_u_i_d" ON "djmdCue" (
  "ContentUUID"
);
CREATE INDEX "djmd_cue__u_u_i_d" ON "djmdCue" (
  "UUID"
);
CREATE INDEX "djmd_cue_rb_data_status" ON "djmdCue" (
  "rb_data_status"
);
CREATE INDEX "djmd_cue_rb_local_data_status" ON "djmdCue" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_cue_rb_local_deleted" ON "djmdCue" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_cue_rb_local_usn__i_d" ON "djmdCue" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdPlaylist" (
  "ID"  VARCHAR(255),
  "Seq"  INTEGER DEFAULT NULL,
  "Name"  VARCHAR(255) DEFAULT NULL,
  "ImagePath"  VARCHAR(255) DEFAULT NULL,
  "Attribute"  INTEGER DEFAULT NULL,
  "ParentID"  VARCHAR(255) DEFAULT NULL,
  "SmartList"  TEXT DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_playlist__parent_i_d" ON "djmdPlaylist" (
  "ParentID"
);
CREATE INDEX "djmd_playlist__seq" ON "djmdPlaylist" (
  "Seq"
);
CREATE INDEX "djmd_playlist__name" ON "djmdPlaylist" (
  "Name"
);
CREATE INDEX "djmd_playlist__attribute" ON "djmdPlaylist" (
  "Attribute"
);
CREATE INDEX "djmd_playlist__u_u_i_d" ON "djmdPlaylist" (
  "UUID"
);
CREATE INDEX "djmd_playlist_rb_data_status" ON "djmdPlaylist" (
  "rb_data_status"
);
CREATE INDEX "djmd_playlist_rb_local_data_status" ON "djmdPlaylist" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_playlist_rb_local_deleted" ON "djmdPlaylist" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_playlist_rb_local_usn__i_d" ON "djmdPlaylist" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdSongPlaylist" (
  "ID"  VARCHAR(255),
  "PlaylistID"  VARCHAR(255) DEFAULT NULL,
  "ContentID"  VARCHAR(255) DEFAULT NULL,
  "TrackNo"  INTEGER DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_song_playlist__playlist_i_d__i_d" ON "djmdSongPlaylist" (
  "PlaylistID",
  "ID"
);
CREATE INDEX "djmd_song_playlist__content_i_d_rb_local_deleted" ON "djmdSongPlaylist" (
  "ContentID",
  "rb_local_deleted"
);
CREATE INDEX "djmd_song_playlist__u_u_i_d" ON "djmdSongPlaylist" (
  "UUID"
);
CREATE INDEX "djmd_song_playlist_rb_data_status" ON "djmdSongPlaylist" (
  "rb_data_status"
);
CREATE INDEX "djmd_song_playlist_rb_local_data_status" ON "djmdSongPlaylist" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_song_playlist_rb_local_deleted" ON "djmdSongPlaylist" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_song_playlist_rb_local_usn__i_d" ON "djmdSongPlaylist" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdMyTag" (
  "ID"  VARCHAR(255),
  "Seq"  INTEGER DEFAULT NULL,
  "Name"  VARCHAR(255) DEFAULT NULL,
  "Attribute"  INTEGER DEFAULT NULL,
  "ParentID"  VARCHAR(255) DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_my_tag__parent_i_d" ON "djmdMyTag" (
  "ParentID"
);
CREATE INDEX "djmd_my_tag__seq" ON "djmdMyTag" (
  "Seq"
);
CREATE INDEX "djmd_my_tag__u_u_i_d" ON "djmdMyTag" (
  "UUID"
);
CREATE INDEX "djmd_my_tag_rb_data_status" ON "djmdMyTag" (
  "rb_data_status"
);
CREATE INDEX "djmd_my_tag_rb_local_data_status" ON "djmdMyTag" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_my_tag_rb_local_deleted" ON "djmdMyTag" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_my_tag_rb_local_usn__i_d" ON "djmdMyTag" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdSongMyTag" (
  "ID"  VARCHAR(255),
  "MyTagID"  VARCHAR(255) DEFAULT NULL,
  "ContentID"  VARCHAR(255) DEFAULT NULL,
  "TrackNo"  INTEGER DEFAULT NULL,
  "UUID"  VARCHAR(255) DEFAULT NULL,
  "rb_data_status"  INTEGER DEFAULT 0,
  "rb_local_data_status"  INTEGER DEFAULT 0,
  "rb_local_deleted"  TINYINT(1) DEFAULT 0,
  "rb_local_synced"  TINYINT(1) DEFAULT 0,
  "usn"  BIGINT DEFAULT NULL,
  "rb_local_usn"  BIGINT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("ID")
);
CREATE INDEX "djmd_song_my_tag__my_tag_i_d_rb_local_deleted__i_d" ON "djmdSongMyTag" (
  "MyTagID",
  "rb_local_deleted",
  "ID"
);
CREATE INDEX "djmd_song_my_tag__content_i_d_rb_local_deleted" ON "djmdSongMyTag" (
  "ContentID",
  "rb_local_deleted"
);
CREATE INDEX "djmd_song_my_tag__u_u_i_d" ON "djmdSongMyTag" (
  "UUID"
);
CREATE INDEX "djmd_song_my_tag_rb_data_status" ON "djmdSongMyTag" (
  "rb_data_status"
);
CREATE INDEX "djmd_song_my_tag_rb_local_data_status" ON "djmdSongMyTag" (
  "rb_local_data_status"
);
CREATE INDEX "djmd_song_my_tag_rb_local_deleted" ON "djmdSongMyTag" (
  "rb_local_deleted"
);
CREATE INDEX "djmd_song_my_tag_rb_local_usn__i_d" ON "djmdSongMyTag" (
  "rb_local_usn",
  "ID"
);
CREATE TABLE "djmdProperty" (
  "DBID"  VARCHAR(255),
  "DBVersion"  VARCHAR(255) DEFAULT NULL,
  "BaseDBDrive"  VARCHAR(255) DEFAULT NULL,
  "CurrentDBDrive"  VARCHAR(255) DEFAULT NULL,
  "DeviceID"  VARCHAR(255) DEFAULT NULL,
  "Reserved1"  TEXT DEFAULT NULL,
  "Reserved2"  TEXT DEFAULT NULL,
  "Reserved3"  TEXT DEFAULT NULL,
  "Reserved4"  TEXT DEFAULT NULL,
  "Reserved5"  TEXT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("DBID")
);
CREATE TABLE "agentRegistry" (
  "registry_id"  VARCHAR(255),
  "id_1"  VARCHAR(255) DEFAULT NULL,
  "id_2"  VARCHAR(255) DEFAULT NULL,
  "int_1"  BIGINT DEFAULT NULL,
  "int_2"  BIGINT DEFAULT NULL,
  "str_1"  VARCHAR(255) DEFAULT NULL,
  "str_2"  VARCHAR(255) DEFAULT NULL,
  "date_1"  DATETIME DEFAULT NULL,
  "date_2"  DATETIME DEFAULT NULL,
  "text_1"  TEXT DEFAULT NULL,
  "text_2"  TEXT DEFAULT NULL,
  "created_at"  DATETIME NOT NULL,
  "updated_at"  DATETIME NOT NULL,
  PRIMARY KEY("registry_id")
);
CREATE INDEX "agent_registry_id_1_id_2" ON "agentRegistry" (
  "id_1",
  "id_2"
);
)SQL";

} // namespace

// Returns the very script that create() runs, so a caller that executes or compares it works from
// the same definitions. It holds many statements separated by semicolons: sqlite3_exec() runs them
// all, whereas a single sqlite3_prepare call compiles just the first and hands back a pointer to
// the rest. The script contains no BEGIN or COMMIT, so a caller running it directly has to provide
// its own transaction if a partial result would matter.
const char *RekordboxSchema::sql()
{
    // Points at a constant that lives as long as the program, so the caller must neither free nor
    // change it.
    return kSchemaSql;
}

// The list is written by hand rather than read from the script or from a database. A table added
// to, renamed in or dropped from the script has to be changed here as well, since nothing in this
// code compares the two. It also says nothing about whether the tables exist in a given database:
// it returns the same names before and after create().
QStringList RekordboxSchema::tableNames()
{
    // The names stand in the order of the CREATE TABLE statements, from djmdContent to
    // agentRegistry, and are spelled as in the script, without the SQL quotes. Most carry the djmd
    // prefix but agentRegistry does not, so code that picks tables by that prefix would pass it
    // over. The last two also differ in shape: djmdProperty is keyed by DBID and agentRegistry by
    // registry_id instead of ID, and neither has the rb_ columns, such as rb_local_deleted, that
    // the other twelve share. A query built for every name in this list can rely on created_at and
    // updated_at, but not on those.
    return {QStringLiteral("djmdContent"),      QStringLiteral("djmdArtist"),   QStringLiteral("djmdAlbum"),
            QStringLiteral("djmdGenre"),        QStringLiteral("djmdLabel"),    QStringLiteral("djmdKey"),
            QStringLiteral("djmdColor"),        QStringLiteral("djmdCue"),      QStringLiteral("djmdPlaylist"),
            QStringLiteral("djmdSongPlaylist"), QStringLiteral("djmdMyTag"),    QStringLiteral("djmdSongMyTag"),
            QStringLiteral("djmdProperty"),     QStringLiteral("agentRegistry")};
}

// Works through a savepoint instead of BEGIN, because BEGIN fails when a transaction is already
// open. Without an open transaction the savepoint starts one, and its RELEASE commits. Inside a
// caller's transaction it is nested: RELEASE then merely merges the new tables into that
// transaction, and they reach the file when the caller commits. The statements have no IF NOT
// EXISTS, so a second call on the same database fails at the first one, because djmdContent
// already exists, and leaves the existing tables as they were.
std::expected<void, QString> RekordboxSchema::create(sqlite3 *db)
{
    // One transaction: a hundred statements, one sync.
    char *message = nullptr;
    // The && chain stops at the first call that fails, so message is written by that call alone
    // and stays null while calls succeed; no earlier message can be lost by reusing the pointer.
    // Within the script sqlite3_exec() likewise stops at the first bad statement: if the third
    // CREATE fails, the first two have taken effect inside the savepoint and the rest never run.
    // The RELEASE belongs to the chain because it can fail too: when it ends the outermost
    // savepoint it is a real commit, which may meet a lock or a full disk.
    if (sqlite3_exec(db, "SAVEPOINT rekordbox_schema", nullptr, nullptr, &message) == SQLITE_OK
        && sqlite3_exec(db, kSchemaSql, nullptr, nullptr, &message) == SQLITE_OK
        && sqlite3_exec(db, "RELEASE rekordbox_schema", nullptr, nullptr, &message) == SQLITE_OK)
        return {};
    // The text has to be copied before the cleanup below: the next line frees message, and the
    // rollback then runs more SQL on the same connection, which replaces what sqlite3_errmsg()
    // returns. The connection's own message serves as a fallback for the case where SQLite
    // reported an error but could not allocate a message.
    const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db));
    // sqlite3_exec() allocates the message with SQLite's own allocator, so it must be released
    // with sqlite3_free() and not free() or delete. A null pointer is accepted and ignored.
    sqlite3_free(message);
    // Both statements are needed. ROLLBACK TO undoes the tables made so far but keeps the
    // savepoint itself open; the RELEASE then removes it. With the first alone, a connection that
    // had no transaction before would be left inside one, and a later BEGIN on it would fail. Work
    // the caller did before create() in its own transaction is kept, since the rollback reaches
    // back just to the savepoint. The result is ignored on purpose: if the SAVEPOINT itself
    // failed, there is nothing to roll back, and the first error is the one worth reporting.
    sqlite3_exec(db, "ROLLBACK TO rekordbox_schema; RELEASE rekordbox_schema", nullptr, nullptr, nullptr);
    // The caller gets SQLite's own wording after the fixed prefix, and the database is back where
    // it stood before the call, so create() can be tried again once the cause is gone.
    return std::unexpected(QStringLiteral("Could not create the rekordbox tables: %1").arg(text));
}

// Accepts a time in any zone and writes the same instant in UTC. For example, 2022-04-09
// 23:37:33.097 at two hours ahead of UTC becomes "2022-04-09 21:37:33.097 +00:00". An invalid
// QDateTime formats to an empty string, which would leave just " +00:00", so callers need to pass
// a valid one.
QString RekordboxSchema::timestamp(const QDateTime &when)
{
    // The offset is fixed text, which is true only because toUTC() comes first; without the
    // conversion a local time would be labelled as UTC. The zzz keeps leading zeros, so 7
    // milliseconds come out as .007. With every field padded to a fixed width and the offset
    // constant, two of these strings compare as text in the same order as the times they stand
    // for, which is what SQLite does with them when it sorts or compares the column.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QStringLiteral(" +00:00");
}

} // namespace quarnel
