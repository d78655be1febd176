#pragma once

#include "KeptFiles.h"

#include <QString>

#include <expected>
#include <optional>
#include <utility>

namespace quarnel {

// What sits beside a library where it really is: SQLite keeps a library's
// -journal, -wal and -shm beside the real file a link leads to, so every look
// at them starts from the real path.
//
// rekordbox keeps its library in WAL mode: a -wal holding committed frames is
// the library's normal state while rekordbox or its agent runs, and readers
// read through it. A hot -journal means a rollback-mode writer's save was cut
// short: the library file alone is not the library until SQLite rolls it back.
namespace SideFiles {

// Whether a journal SQLite would roll back is beside the real file `real`: it
// has a header, and no live writer holds the library's reserved lock (whose
// journal it would be).
[[nodiscard]] bool hotJournal(const QString &real);
// The same, for a caller that holds the library to itself: any journal with a
// header is then left by a writer that is gone.
[[nodiscard]] bool journalLeft(const QString &real);
// Whether the -wal beside `real` holds anything.
[[nodiscard]] bool logHoldsFrames(const QString &real);

// For a writer that holds the library to itself: removes the -shm beside
// `real`, and the -wal when it holds nothing.
void removeEmptyLog(const QString &real);

// The sentence for a hot -journal.
[[nodiscard]] QString hotJournalText(const QString &real);

// SQLite's locks on a library, taken as SQLite takes them (on the bytes at
// its pending offset) so that every SQLite connection, rekordbox's among them,
// respects them; held on an open file description of the process's own, kept
// open to the end (its close would drop the SQLite locks of our readers), so
// closing other descriptors of the same file leaves them in place.
class Locks
{
public:
    // Opens the library at `real` and takes SQLite's EXCLUSIVE lock (the
    // pending and reserved bytes, then the whole shared range): it is had only
    // while no other connection of any mode holds the file, and while it is
    // held none can read or write it. No other process may have the file open
    // either: one that opened it before a replacement is renamed over it would
    // go on working on the old file. Waits a few seconds for them to let go,
    // then refuses with heldText().
    [[nodiscard]] static std::expected<Locks, QString> exclusive(const QString &real);
    // For a run that only tells what a write would meet (a dry run): the
    // refusal exclusive() would give now, taking the lock only for as long as
    // it looks; "bridge_busy" at once beside a write of ours; nullopt when
    // the library would be had, or only looks of ours hold it (they let go
    // within the write's wait), or it cannot be opened for writing (the
    // write checks say why).
    [[nodiscard]] static std::optional<QString> wouldRefuse(const QString &real);
    // The sentence for a library another program holds: "rekordbox_running"
    // when rekordbox runs or holds it, else one that names the program holding
    // it where the system tells it (asked on `fd`, the library's, when given),
    // or "bridge_busy" when only looks of ours hold it. Takes nothing.
    [[nodiscard]] static QString heldText(const QString &real, int fd);

    Locks(Locks &&other) noexcept;
    Locks &operator=(Locks &&other) = delete;
    Locks(const Locks &) = delete;
    Locks &operator=(const Locks &) = delete;
    ~Locks();

    // Keeps only the SHARED lock: others may read the library, and write its
    // -wal, but no SQLite writer can write into the file itself.
    void share();
    // Takes the EXCLUSIVE lock again, as exclusive() does.
    [[nodiscard]] std::expected<void, QString> exclusiveAgain();
    // Whether the lock is held on the file now at `real` (not on one renamed
    // over it).
    [[nodiscard]] bool heldOn(const QString &real) const;
    // Once a new library was renamed over the locked file, while the lock is
    // still held: makes the old file unreadable as a database, every page of
    // it, keeping its size. A program that opened the old file by name just
    // before the rename waits behind the lock; its connection would then read
    // the old pages and write its frames into the -wal by name, onto the new
    // file. Now its reads fail and it writes nothing. A file that still has a
    // name is left alone.
    void destroyRenamedOver();

private:
    Locks(KeptFiles::Descriptor file, QString real)
        : m_file(std::move(file)), m_fd(m_file.fd()), m_real(std::move(real))
    {}
    KeptFiles::Descriptor m_file;
    int m_fd = -1;
    QString m_real;
};

} // namespace SideFiles

} // namespace quarnel
