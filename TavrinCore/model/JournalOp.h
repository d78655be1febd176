#pragma once

#include "DecodeError.h"

#include <QHashFunctions>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The kinds of Change List entry. The declared order is each case's number
// (0 for addTag to 14 for deleteTag); in JSON a case is its name.
enum class JournalOp {
    addTag,
    removeTag,
    setRating,
    setColor,
    setGenre,
    setArtist,
    setTitle,
    addToPlaylist,
    removeTrack,
    setAlbum,
    setArtwork,
    createTag,
    renameTag,
    moveTag,
    deleteTag,
};

inline constexpr std::array<JournalOp, 15> allJournalOps = {
    JournalOp::addTag,     JournalOp::removeTag, JournalOp::setRating,     JournalOp::setColor,    JournalOp::setGenre,
    JournalOp::setArtist,  JournalOp::setTitle,  JournalOp::addToPlaylist, JournalOp::removeTrack, JournalOp::setAlbum,
    JournalOp::setArtwork, JournalOp::createTag, JournalOp::renameTag,     JournalOp::moveTag,     JournalOp::deleteTag,
};

// The case name ("addTag", ...).
[[nodiscard]] QString rawValue(JournalOp op);

// Exact, case-sensitive match against the case names; anything else gives nothing.
[[nodiscard]] std::optional<JournalOp> journalOpFromRawValue(QStringView text);

// The operation sets one value of a track: only the newest pending entry of a
// track and operation counts.
[[nodiscard]] bool isSetStyle(JournalOp op);

// The operation changes a field the bridge also writes into the audio file's tags.
[[nodiscard]] bool writesFileTags(JournalOp op);

// One of the four operations on the My Tag library as a whole (no track).
[[nodiscard]] bool isTagLibraryOp(JournalOp op);

[[nodiscard]] QJsonValue toJson(JournalOp op);
// A JSON string holding a case name; anything else fails.
[[nodiscard]] Decoded<JournalOp> journalOpFromJson(const QJsonValue &json);

[[nodiscard]] inline size_t qHash(JournalOp op, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(op), seed);
}
