#pragma once

#include "DecodeError.h"
#include "RBCue.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>
#include <array>
#include <optional>
#include <string_view>

// Every field of a track, in the working copy's order. Columns: the member
// (also its JSON key), its type, how its key is read (required: present and
// not null; defaulted: absent or null keeps the type's zero; optional: absent
// or null is none) and how the fast decoder keeps a text (own: an allocation
// of its own; track: packed with the track's other own texts; shared: equal
// texts of one copy share a buffer; plain: no text). The record, its JSON,
// its hash and both decoders follow this list: a new field is one line here.
#define TAVRIN_TRACK_FIELDS(X)                                                                                         \
    X(id, QString, required, own) /* identity everywhere */                                                            \
    X(title, QString, defaulted, track)                                                                                \
    X(artist, std::optional<QString>, optional, shared)                                                                \
    X(artistID, std::optional<QString>, optional, shared)                                                              \
    X(genre, std::optional<QString>, optional, shared)                                                                 \
    X(genreID, std::optional<QString>, optional, shared)                                                               \
    X(album, std::optional<QString>, optional, shared)                                                                 \
    X(bpm, double, defaulted, plain)                     /* 0 when unknown */                                          \
    X(rating, int, defaulted, plain)                     /* 0 (none) to 5 */                                           \
    X(colorID, std::optional<QString>, optional, shared) /* "1" to "8"; never "0" or empty */                          \
    X(comment, std::optional<QString>, optional, track)                                                                \
    X(key, std::optional<QString>, optional, shared)                                                                   \
    X(location, QString, defaulted, track) /* not absolute for streaming tracks */                                     \
    X(artworkPath, std::optional<QString>, optional, track)                                                            \
    X(dateAdded, std::optional<QString>, optional, shared) /* "yyyy-MM-dd", compared as text */                        \
    X(playCount, int, defaulted, plain)                                                                                \
    X(lengthSeconds, std::optional<int>, optional, plain)                                                              \
    X(tagIDs, QList<QString>, defaulted, shared)                                                                       \
    X(anlzDat, std::optional<QString>, optional, track)                                                                \
    X(cues, std::optional<QList<RBCue>>, optional, plain)                                                              \
    X(uuid, std::optional<QString>, optional, track)                                                                   \
    X(fileType, std::optional<int>, optional, plain)      /* 19 and 20: streaming */                                   \
    X(hasLocalFile, std::optional<bool>, optional, plain) /* absent: not known */                                      \
    X(label, std::optional<QString>, optional, shared)                                                                 \
    X(year, std::optional<int>, optional, plain) /* > 0 once decoded */                                                \
    X(albumID, std::optional<QString>, optional, shared)                                                               \
    X(isrc, std::optional<QString>, optional, track)

namespace TrackFields {
enum class Presence { required, defaulted, optional };
enum class Text { own, track, shared, plain };

// The fields' positions in the list.
enum class Field {
#define TAVRIN_TRACK_FIELD_ENUM(name, type, presence, text) name,
    TAVRIN_TRACK_FIELDS(TAVRIN_TRACK_FIELD_ENUM)
#undef TAVRIN_TRACK_FIELD_ENUM
};

struct Info {
    std::string_view key;
    Presence presence;
    Text text;
};

inline constexpr auto all = std::to_array<Info>({
#define TAVRIN_TRACK_FIELD_INFO(name, type, presence, text) {#name, Presence::presence, Text::text},
    TAVRIN_TRACK_FIELDS(TAVRIN_TRACK_FIELD_INFO)
#undef TAVRIN_TRACK_FIELD_INFO
});
inline constexpr size_t count = all.size();
} // namespace TrackFields

// One track of the library working copy.
struct Track {
#define TAVRIN_TRACK_MEMBER(name, type, presence, text) type name{};
    TAVRIN_TRACK_FIELDS(TAVRIN_TRACK_MEMBER)
#undef TAVRIN_TRACK_MEMBER

    // Energy level written at the end of the comment after a hyphen (0 to 99).
    [[nodiscard]] std::optional<int> energy() const;
    // Whether the title carries the artist in front, joined by " - ".
    [[nodiscard]] bool hasArtistInTitle() const;
    [[nodiscard]] bool isSampler() const;
    [[nodiscard]] bool isStreaming() const;
    [[nodiscard]] bool isFileMissing() const;
    [[nodiscard]] bool isLocalFileAvailable() const;
    [[nodiscard]] QUrl fileURL() const;
    [[nodiscard]] QString fileExtension() const; // lower-cased, empty when none
    [[nodiscard]] bool isNotWAVFile() const;
    // artist, genre or album absent or empty (blanks do not count).
    [[nodiscard]] bool lacksBasicMetadata() const;
    [[nodiscard]] bool isMissingBasicInfo() const
    {
        return lacksBasicMetadata();
    }

    // The stored form of values read raw from JSON: "0"/"" colour and
    // non-positive years become absent. Every decoder ends with this.
    void normalize();

    [[nodiscard]] static Decoded<Track> fromJson(const QJsonValue &json);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const Track &) const = default;
};

[[nodiscard]] size_t qHash(const Track &track, size_t seed = 0) noexcept;
