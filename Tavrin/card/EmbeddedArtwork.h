#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The first non-empty picture embedded in an audio file, in the file's own
// order: ID3v2 "APIC" frames (MP3, WAV, AIFF), MP4 "covr" items, FLAC picture
// blocks and Xiph comment pictures (Ogg Vorbis, Opus). Only regular files are
// opened; anything unreadable is no picture.
namespace EmbeddedArtwork {

[[nodiscard]] std::optional<QByteArray> read(const QString &audioPath);

} // namespace EmbeddedArtwork
