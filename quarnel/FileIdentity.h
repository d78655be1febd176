#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace quarnel {

// A file as no later file can pass for it. Its device and inode alone are
// not enough: once it is gone, the next file made there may get its number
// (a restore, or a sync tool writing the library back through a rename). So
// the marks of its own life go with them, where the file system keeps them:
// its birth time to the nanosecond, and the generation number the file
// system gives each new file.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    std::optional<QString> birth; // "seconds.nanoseconds"
    std::optional<quint32> generation;

    // The file open on `fd`; nullopt when it cannot be told.
    [[nodiscard]] static std::optional<FileIdentity> ofDescriptor(int fd);
    // The file now at `path`, looked at through a kept descriptor (so that no
    // lock of a connection of ours on it is dropped).
    [[nodiscard]] static std::optional<FileIdentity> ofPath(const QString &path);

    // As a plan records it: every number as text, since a JSON number does
    // not hold every 64-bit value; a mark the file system does not keep is
    // left out.
    [[nodiscard]] QJsonObject toJson() const;
    [[nodiscard]] static FileIdentity fromJson(const QJsonObject &json);

    // Whether `now` is this very file: the same inode, and at least one
    // mark, each recorded one the same. Without a mark nothing tells a reused
    // number from the file itself, so it is never a match. The device must
    // be the same too, unless both marks were recorded: the file's birth to
    // the nanosecond with its generation number is its own on any file
    // system, whatever device number its mount was given.
    [[nodiscard]] bool isSameFile(const FileIdentity &now) const;
};

} // namespace quarnel
