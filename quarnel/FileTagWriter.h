#pragma once

#include "ChangeApplier.h"

#include <QString>

#include <expected>

namespace quarnel {

// Writes genre, artist, title and album into audio files with TagLib, and the
// file copies an undo puts back.
//
// A write changes only the fields asked for, in the tags the file already
// has, and leaves every other frame or field and the audio bytes alone:
// - MP3: the ID3v2 tag keeps its version (2.3 or 2.4; a 2.2 tag becomes 2.3),
//   an ID3v1 block or APE tag is written only when the file had one, and no
//   tag is filled in from another. A file without tags gets an ID3v2.3 tag;
//   one with only ID3v1 also gets one when the value does not fit ID3v1.
// - WAV: its RIFF INFO list and/or ID3 chunk, rewritten where it is, under
//   the name the file used ("id3 " or "ID3 ") and in its ID3v2 version; a WAV
//   without tags gets a RIFF INFO list only, after its other chunks.
// - AIFF: its ID3 chunk, the same way; a new one is ID3v2.3, at the end.
// - FLAC: its Vorbis comment only.
// - Other formats: TagLib's own tag of the format.
class FileTagWriter
{
public:
    // "TagLib 1.13.0"
    [[nodiscard]] static QString version();
    // Why the tags of a file were not written: the warning's code for the
    // apply report ("tags_unsupported_format", "tags_write_failed") and its text.
    struct Failure {
        QString code;
        QString message;
    };
    [[nodiscard]] static std::expected<void, Failure> write(const FileTagChange &change);
    // SHA-256 of a file's bytes, hex; empty when unreadable.
    [[nodiscard]] static QString sha256(const QString &path);
    // A new file with the bytes, mode and modification time of source; never
    // replaces an existing one.
    [[nodiscard]] static std::expected<void, QString> copyNew(const QString &source, const QString &target);
    // Replaces target with a copy of source (bytes, mode and modification time)
    // in one step: temporary file + rename.
    [[nodiscard]] static std::expected<void, QString> replaceWithCopy(const QString &source, const QString &target);
};

} // namespace quarnel
