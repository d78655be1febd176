#pragma once

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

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
// gives SQLite two journals for one file), or encrypted and owned by a user or
// group the rewritten file could not be given.
class LibraryFile
{
public:
    [[nodiscard]] static std::expected<LibraryFile, QString> forWriting(const QString &dbPath);
    // For a run that only reads the library but must keep writers out while
    // it does (resolve): where the file really is, and none of the checks a
    // write needs, so a read-only library or one with a second name is read
    // as it is.
    [[nodiscard]] static std::expected<LibraryFile, QString> forReading(const QString &dbPath);

    // The real file, every link resolved.
    [[nodiscard]] const QString &path() const { return m_path; }
    [[nodiscard]] QByteArray name() const;
    // The new encrypted library, renamed over the real file by a commit.
    [[nodiscard]] QByteArray replacementName() const;

    // The bridge's lock file beside the real file: one per library, whatever
    // name it was reached by. A lock file made here gets the library's owner,
    // group and permissions where they can be given, and stays readable by
    // the owner where they cannot: any user who may write the library can
    // take the lock, whoever made the file.
    [[nodiscard]] std::expected<int, QString> openLock() const;
    // For a dry run: the lock file, if there is one, can be opened and no
    // writer holds it ("bridge_busy"). Makes nothing.
    [[nodiscard]] std::expected<void, QString> checkLock() const;
    // Whether a write of ours (apply or undo) holds the bridge's lock of the
    // library whose real file is `real`, told without taking the lock, so a
    // writer that takes it that instant is never turned away: a process that
    // /proc/locks lists with a write flock on a file of the lock file's inode
    // number, and whose descriptor of the lock file holds it. The device is
    // not compared: the kernel names a lock by the file system's own device,
    // which is not the one stat() gives on btrfs or an overlay.
    // A process that holds the lock itself is that writer: it never takes
    // its own lock for another run.
    [[nodiscard]] static bool writerAtWork(const QString &real);
    // Takes the bridge's lock on `fd` (from openLock()) for this process's
    // write, without waiting; false when another writer holds it.
    [[nodiscard]] static bool takeLock(int fd);
    // Lets go of a lock takeLock() took, and closes `fd`.
    static void releaseLock(int fd);
    // The lock file as openLock() opens it, for a run that only reads. On a
    // disk mounted read-only, where none is there and none can be made, no
    // writer can be at work either: nullopt, nothing to lock.
    [[nodiscard]] std::expected<std::optional<int>, QString> openLockToRead() const;

    // An empty replacement with the library's owner, group and mode, without
    // a name where the file system allows (a stale named one of a killed
    // writer goes first: the caller holds the lock).
    struct Replacement {
        int fd = -1;
        bool named = false;
    };
    [[nodiscard]] std::expected<Replacement, QString> createReplacement() const;
    // Names an unnamed replacement replacementName(), just before the rename;
    // a failure is a clause.
    [[nodiscard]] std::expected<void, QString> nameReplacement(const Replacement &replacement) const;
    // Makes a rename in the folder durable; a failure is a clause.
    [[nodiscard]] std::expected<void, QString> syncFolder() const;

private:
    LibraryFile() = default;
    [[nodiscard]] QByteArray lockName() const;
    [[nodiscard]] QString ownerText() const;

    QString m_path;
    QString m_folder;
    QString m_shown; // as a sentence names it: the real path, and the name given when a link led there
    uid_t m_owner = 0;
    gid_t m_group = 0;
    mode_t m_mode = 0600;
};

} // namespace quarnel
