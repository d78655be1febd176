#pragma once

#include "DecodeError.h"
#include "RBCue.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

// One track of the library working copy.
struct Track {
    QString id;                          // identity everywhere
    QString title;
    std::optional<QString> artist;
    std::optional<QString> artistID;
    std::optional<QString> genre;
    std::optional<QString> genreID;
    std::optional<QString> album;
    double bpm = 0;                      // 0 when unknown
    int rating = 0;                      // 0 (none) to 5
    std::optional<QString> colorID;      // "1" to "8"; never "0" or empty once decoded
    std::optional<QString> comment;
    std::optional<QString> key;
    QString location;                    // audio file path; not absolute for streaming tracks
    std::optional<QString> artworkPath;
    std::optional<QString> dateAdded;    // "yyyy-MM-dd", compared as text
    int playCount = 0;
    std::optional<int> lengthSeconds;
    QList<QString> tagIDs;
    std::optional<QString> anlzDat;
    std::optional<QList<RBCue>> cues;
    std::optional<QString> uuid;
    std::optional<int> fileType;         // 19 and 20: streaming
    std::optional<bool> hasLocalFile;    // absent: not known
    std::optional<QString> label;
    std::optional<int> year;             // > 0 once decoded
    std::optional<QString> albumID;
    std::optional<QString> isrc;

    // Energy level written at the end of the comment after a hyphen (0 to 99).
    [[nodiscard]] std::optional<int> energy() const;
    // Whether the title carries the artist in front, joined by " - ".
    [[nodiscard]] bool hasArtistInTitle() const;
    [[nodiscard]] bool isSampler() const;
    [[nodiscard]] bool isStreaming() const;
    [[nodiscard]] bool isFileMissing() const;
    [[nodiscard]] bool isLocalFileAvailable() const;
    [[nodiscard]] QUrl fileURL() const;
    [[nodiscard]] QString fileExtension() const;  // lower-cased, empty when none
    [[nodiscard]] bool isNotWAVFile() const;
    // artist, genre or album absent or empty (blanks do not count).
    [[nodiscard]] bool lacksBasicMetadata() const;
    [[nodiscard]] bool isMissingBasicInfo() const { return lacksBasicMetadata(); }

    // The stored form of values read raw from JSON: "0"/"" colour and
    // non-positive years become absent. Every decoder ends with this.
    void normalize();

    [[nodiscard]] static Decoded<Track> fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const Track &) const = default;
};

[[nodiscard]] size_t qHash(const Track &track, size_t seed = 0) noexcept;
