#pragma once

#include <QByteArray>
#include <QString>

#include <expected>

#include <sys/types.h>

namespace quarnel {

// The library file a writer changes, where it really is: a link is followed to
// the real file, so the bridge's lock, SQLite's journal and an encrypted
// library's replacement all sit beside that file, and the link stays a link.
//
// forWriting() runs before any backup is made and refuses, naming the file or
// folder, a library the user cannot write or the bridge cannot replace as it
// is: read-only (by its mode, as its owner would see it, even when root runs
// the bridge), in a folder where no file can be made, or with a second name (a
// hard link, which a replacement would leave on the old library and which
// gives SQLite two journals for one file). createReplacement() proves, still
// before the backup, that the replacement gets the library's owner, group and
// mode.
class LibraryFile
{
public:
    [[nodiscard]] static std::expected<LibraryFile, QString> forWriting(const QString &dbPath);

    // The real file, every link resolved.
    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] QByteArray name() const;
    // The new encrypted library, renamed over the real file by a commit.
    [[nodiscard]] QByteArray replacementName() const;

    // The bridge's lock file beside the real file: one per library, whatever
    // name it was reached by. A lock file made here gets the library's owner.
    [[nodiscard]] std::expected<int, QString> openLock() const;
    // An empty replacement with the library's owner, group and mode (a stale
    // one of a killed writer goes first: the caller holds the lock).
    [[nodiscard]] std::expected<int, QString> createReplacement() const;
    // Makes a rename in the folder durable.
    void syncFolder() const;

private:
    LibraryFile() = default;

    QString m_path;
    QString m_folder;
    uid_t m_owner = 0;
    gid_t m_group = 0;
    mode_t m_mode = 0600;
};

} // namespace quarnel
