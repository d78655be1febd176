#pragma once

#include <QString>

#include <expected>

struct sqlite3;

namespace quarnel {

class LibraryDatabase;

// The copy a dry run applies its entries to: every page of the library as its
// reader sees it (with what lies beside it), in a database of its own that is
// never written back.
//
// A plain library is copied into SQLite's private temporary database (the
// empty file name): its file in the temporary folder is unlinked the moment it
// is made, so nothing lies beside the library and a kill leaves nothing, and a
// small cache keeps the run as small as the apply's. An encrypted library's
// copy stays in memory, as the apply's own does, so no decrypted page reaches
// the disk. Either way the reader's mapping and cache are trimmed first: read
// whole for the copy, they would hold the library a second time.
class DryRunCopy
{
public:
    // Refusals: "db_busy", the reader's sentence for a page it could not read,
    // or one that names the temporary folder the copy did not fit in.
    [[nodiscard]] static std::expected<DryRunCopy, QString> of(const LibraryDatabase &source);

    DryRunCopy(DryRunCopy &&other) noexcept;
    DryRunCopy &operator=(DryRunCopy &&) = delete;
    DryRunCopy(const DryRunCopy &) = delete;
    DryRunCopy &operator=(const DryRunCopy &) = delete;
    ~DryRunCopy();

    [[nodiscard]] sqlite3 *db() const { return m_db; }

private:
    explicit DryRunCopy(sqlite3 *db) : m_db(db) {}

    sqlite3 *m_db = nullptr;
};

} // namespace quarnel
