#pragma once

#include "DecodeError.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct Track;

// A track property that a "missing" filter or the health report can test.
// Travels in JSON as its case name.
enum class MissingField {
    title,
    artist,
    genre,
    key,
    bpm,
    rating,
    artwork,
    album,
    label,
    year,
    color,
    energy,
    cues,
    playlist,
    analysis,
    file,
};

// Every case, in declaration order (the order menus and the health report walk).
[[nodiscard]] const QList<MissingField> &allMissingFields();

// The case name; also the field's identity.
[[nodiscard]] QString rawValue(MissingField field);
// Exact, case-sensitive match of a case name; anything else gives no field.
[[nodiscard]] std::optional<MissingField> missingFieldFromRawValue(const QString &text);

[[nodiscard]] QJsonValue toJson(MissingField field);
// Fails on anything but one of the case names.
[[nodiscard]] Decoded<MissingField> missingFieldFromJson(const QJsonValue &value);

[[nodiscard]] QString label(MissingField field);
// "No Title", "No Stars", "Missing File", ...
[[nodiscard]] QString missingLabel(MissingField field);
[[nodiscard]] QString symbolName(MissingField field);
// English and German words, lower case, that a typed query may use for the field.
[[nodiscard]] QStringList searchKeywords(MissingField field);

// Whether the track lacks the property. A text counts as blank when it is
// absent or holds only Unicode whitespace. For `playlist` the predicate says
// whether the track is in any playlist; the second form asks a set of the
// track ids found in any playlist instead.
[[nodiscard]] bool isMissing(MissingField field, const Track &track,
                             const std::function<bool(const Track &)> &isInPlaylist);
[[nodiscard]] bool isMissing(MissingField field, const Track &track, const QSet<QString> &playlistTrackIDs);

[[nodiscard]] inline size_t qHash(MissingField field, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(field), seed);
}
