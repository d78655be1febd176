#pragma once

#include <QString>

#include <expected>

namespace quarnel {

// What sits beside a library where it really is: SQLite keeps a library's
// -journal and -wal beside the real file a link leads to, so every look at
// them starts from the real path.
//
// A non-empty -wal or a hot -journal means another writer's save (rekordbox's,
// say) is unfinished: the library file alone is not the library until SQLite
// plays or rolls them back.
namespace SideFiles {

enum class Unfinished { none, pendingLog, hotJournal };

// What of another writer's save is left beside the real file `real`. A
// journal counts as SQLite counts it: it has a header, and no live writer
// holds the library's reserved lock (whose journal it would be).
[[nodiscard]] Unfinished unfinished(const QString &real);
// The same, for a caller that holds the reserved lock itself: any journal
// with a header is then left by a writer that is gone.
[[nodiscard]] Unfinished unfinishedWhileReserved(const QString &real);

// The sentences for a pending -wal and a hot -journal beside `real`.
[[nodiscard]] QString pendingLogText(const QString &real);
[[nodiscard]] QString hotJournalText(const QString &real);
// The sentence for what unfinished() found; empty for none.
[[nodiscard]] QString text(Unfinished found, const QString &real);

// SQLite's locks on a library, taken as SQLite takes them (on the bytes at
// its pending offset) so that every SQLite writer, rekordbox's among them,
// respects them; held on an open file description of their own, so closing
// other descriptors of the same file in this process leaves them in place.
class Locks
{
public:
    // Opens the library at `real` and takes a shared lock: no SQLite writer
    // can write into the file while it is held. "db_busy" when one is
    // writing and does not finish within a few seconds.
    [[nodiscard]] static std::expected<Locks, QString> shared(const QString &real);

    Locks(Locks &&other) noexcept;
    Locks &operator=(Locks &&other) noexcept;
    Locks(const Locks &) = delete;
    Locks &operator=(const Locks &) = delete;
    ~Locks();

    // Adds the reserved lock, which SQLite writers take before they write a
    // journal: no other writer can start while it is held. False when one
    // holds it and does not let go within a few seconds.
    [[nodiscard]] bool reserve();

private:
    explicit Locks(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace SideFiles

} // namespace quarnel
