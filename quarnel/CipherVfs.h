#pragma once

#include <QString>

#include <cstdint>

namespace quarnel {

// A read-only SQLite file layer for encrypted libraries: every page read is
// checked against its HMAC and decrypted in memory, so no plain copy touches
// the disk and the file's times stay as they were. The header is shown in
// rollback mode (rekordbox's file says WAL): the bridge refuses a library with
// a pending -wal file before it gets here, and never writes through this layer.
namespace CipherVfs {

// Registers the layer once; the name to pass to sqlite3_open_v2.
[[nodiscard]] const char *name();
// Checks that the passphrase opens page 1 of `path`; false when it does not.
[[nodiscard]] bool unlocks(const QString &path);
// The sentence for the first damaged page a read of `path` ran into; empty when none.
[[nodiscard]] QString damage(const QString &path);

} // namespace CipherVfs

} // namespace quarnel
