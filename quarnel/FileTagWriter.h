#pragma once

#include "ChangeApplier.h"

#include <QString>

#include <expected>

namespace quarnel {

// Writes genre, artist, title and album into audio files with TagLib, and the
// file copies an undo puts back.
class FileTagWriter
{
public:
    // "TagLib 1.13.0"
    [[nodiscard]] static QString version();
    // Why the tags of a file were not written: the warning's code for the
    // apply report ("tags_unsupported_format", "tags_write_failed") and its text.
    struct Failure
    {
        QString code;
        QString message;
    };
    [[nodiscard]] static std::expected<void, Failure> write(const FileTagChange& change);
    // SHA-256 of a file's bytes, hex; empty when unreadable.
    [[nodiscard]] static QString sha256(const QString& path);
    // A new file with the bytes of source; never replaces an existing one.
    [[nodiscard]] static std::expected<void, QString> copyNew(const QString& source, const QString& target);
    // Replaces target with a copy of source in one step (temporary file + rename).
    [[nodiscard]] static std::expected<void, QString> replaceWithCopy(const QString& source, const QString& target);
};

} // namespace quarnel
