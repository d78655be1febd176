#pragma once

#include <QString>

#include <cstdint>

namespace quarnel {

// A read-only SQLite file layer for encrypted libraries: every page read is
// checked against its HMAC and decrypted in memory, so no plain copy touches
// the disk and the file's times stay as they were.
//
// rekordbox keeps its library in WAL mode and holds it open while it runs, so
// a connection here is an ordinary WAL reader: SQLite's own WAL reader over
// this layer, the -shm used as SQLite uses it, each -wal frame's page
// decrypted as the file's pages are. Committed frames are read, an open
// transaction's are not, and the other program goes on working. Where no
// -wal is and none can be made (a read-only folder), the library is shown in
// rollback mode instead. Nothing is ever written through this layer. SQLite's
// locks and a journal beside the file are the real ones, so a rollback save
// another writer left unfinished is refused, not read.
namespace CipherVfs {

// Registers the layer once; the name to pass to sqlite3_open_v2.
[[nodiscard]] const char *name();
// What the bridge's passphrase makes of page 1 of a file that is no plain
// SQLite file: it opens it, or the page is damaged (the next one opens), or
// the file is encrypted alike but with pages of another size, or nothing.
struct Unlock {
    enum class Kind { unlocked, firstPageDamaged, otherPageSize, locked };
    Kind kind = Kind::locked;
    int pageSize = 0;     // otherPageSize: the size whose checksum matched
    qint64 pageCount = 0; // unlocked: the pages page 1's header counts, 0 when it counts none
};
[[nodiscard]] Unlock unlock(const QString &path);
// The sentence for the damaged page a read of `path` ran into (the lowest
// when several did); empty when none.
[[nodiscard]] QString damage(const QString &path);

} // namespace CipherVfs

} // namespace quarnel
