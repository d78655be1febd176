#pragma once

#include <QString>

#include <expected>

namespace quarnel {

// A library's -wal as SQLite's recovery reads it, for a writer that holds the
// library to itself (no connection has it open, so the -shm says nothing):
// the frames up to the last commit whose salts and running checksums hold.
//
// checkpoint() takes those frames into the library as SQLite's checkpoint
// does: each frame's page, as stored, written at its place in the file (an
// encrypted library's frames are encrypted exactly as its pages), the file
// cut to the committed size and synced; only then are the -wal and -shm
// removed, so a kill at any instant leaves either the frames still in the
// -wal (and taking them in again gives the same file) or the library whole.
namespace WalLog {

// The number of committed frames taken in (0 when the -wal held none); a
// failure is a sentence that names the library. A -wal that cannot be read,
// or whose version or page size (the library's is `pageSize`) SQLite would
// refuse, is left as it is and refused.
[[nodiscard]] std::expected<int, QString> checkpoint(const QString &real, int pageSize);

} // namespace WalLog

} // namespace quarnel
