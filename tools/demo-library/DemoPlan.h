#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace demo {

enum class AudioFormat { mp3, flac, wav, aiff };

// What a track is there to exercise.
enum class TrackRole {
    normal,
    missingFile,           // local path, no file on disk
    duplicate,             // same artist and title as the track before it
    streaming,             // file type 19/20, no local path
    artistInTitle,         // "Artist - Title" with the artist set as well
    artistInTitleNoArtist, // "Artist - Title" and no artist
    missingMetadata,       // no artist, genre or album
    sampler,               // a one-shot in rekordbox's sampler folder
    unanalysed,            // no analysis files, tempo or key
};

struct DemoCue {
    int kind = 0; // 0 memory cue, 1-3 and 5-9 hot cues A-H
    int inMsec = 0;
    int outMsec = -1;                   // > 0 for loops
    std::optional<int> colorTableIndex; // 1-62
    QString comment;
    bool activeLoop = false;
};

struct Named {
    QString id;
    QString name;
};

struct DemoAlbum {
    QString id;
    QString name;
    QString artistID;
    int artwork = -1; // index into the artwork pool, -1 for none
};

struct DemoTrack {
    int index = 0;
    QString id;
    QString uuid;
    TrackRole role = TrackRole::normal;
    QString title;
    QString artistID, albumID, genreID, labelID, keyID, remixerID;
    QString comment; // null for none
    QString isrc;    // null for none
    int bpmX100 = 0; // 0 for unknown
    int lengthSeconds = 0;
    int rating = 0;  // stars 0-5
    int colorID = 0; // 0 for none, else 1-8
    std::optional<int> year;
    QString dateAdded; // yyyy-MM-dd
    int playCount = 0;
    int trackNo = 0;
    int fileType = 0; // 1 mp3, 5 flac, 11 wav, 12 aiff, 19/20 streaming
    AudioFormat format = AudioFormat::mp3;
    QString location;           // absolute path, or a streaming reference
    bool writeAudio = false;    // a real audio file goes to location
    bool hasAnalysis = false;   // AnalysisDataPath is set
    bool writeAnalysis = false; // ... and the files are written
    int artwork = -1;           // index into the artwork pool, -1 for none
    int firstBeatMs = 0;
    QList<DemoCue> cues;
    QStringList tagIDs;
};

struct DemoTag {
    QString id;
    QString name;
};

struct DemoCategory {
    QString id;
    QString name;
    QList<DemoTag> tags;
};

struct DemoPlaylist {
    QString id;
    QString name;
    QString parentID;  // "root" at the top
    int attribute = 0; // 0 playlist, 1 folder, 4 smart playlist
    int seq = 1;
    QString smartList; // conditions of a smart playlist
    QStringList trackIDs;
};

struct DemoOptions {
    QString home;
    int tracks = 60;
    quint32 seed = 1;
    bool audio = true;
    // Tracks from this index on get database rows only (keeps large libraries quick).
    int mediaLimit = 60;
    // The database as rekordbox keeps it: SQLCipher 4 under rekordbox's passphrase.
    bool encrypted = false;
};

// The whole library, decided up front from the options alone, so the same seed
// always gives the same library.
struct DemoPlan {
    QString home;
    QString musicRoot; // <home>/Music
    QString dbID;
    QString deviceID;
    QList<Named> artists, genres, labels, keys;
    QList<DemoAlbum> albums;
    QList<DemoTrack> tracks;
    QList<DemoCategory> categories;
    QList<DemoPlaylist> playlists;
    QStringList artworkPaths; // relative to share: "/PIONEER/Artwork/<bucket>/<id>/artwork.jpg"
    quint32 seed = 1;

    [[nodiscard]] static DemoPlan make(const DemoOptions &options);
    [[nodiscard]] const DemoAlbum *album(const QString &id) const;
};

[[nodiscard]] QString extension(AudioFormat format);
// "/PIONEER/USBANLZ/<bucket>/<id>/ANLZ0000.DAT", relative to share; bucket and id come from the UUID.
[[nodiscard]] QString analysisPath(const DemoTrack &track);
[[nodiscard]] QString roleName(TrackRole role);

} // namespace demo
