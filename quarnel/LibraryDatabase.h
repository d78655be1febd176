#pragma once

#include "KeptFiles.h"

#include <QString>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace quarnel {

// Why a library could not be opened; `text` is the sentence the user sees:
// which file, what is wrong with it, and what the user can do.
struct OpenError {
    // encrypted: the passphrase does not open it, or it is not encrypted the
    // way rekordbox encrypts its library. cut: its end is missing. hotJournal:
    // a rollback save cut short beside it that no one may roll back.
    // ourWriter: a write of ours holds the library locked; its text is
    // "bridge_busy", the code every command answers with.
    enum class Kind { missing, notReadable, encrypted, cut, damaged, hotJournal, notRekordbox, busy, ourWriter };
    Kind kind;
    QString text;
};

// A rekordbox database opened read-only. Reading never checkpoints or writes,
// so the database's and its -wal file's modification times stay as they were.
// An encrypted library (rekordbox's own form) is decrypted page by page as it
// is read, never onto the disk.
class LibraryDatabase
{
public:
    [[nodiscard]] static std::expected<LibraryDatabase, OpenError> openReadOnly(const QString &path);

    LibraryDatabase(LibraryDatabase &&other) noexcept;
    LibraryDatabase &operator=(LibraryDatabase &&other) noexcept;
    LibraryDatabase(const LibraryDatabase &) = delete;
    LibraryDatabase &operator=(const LibraryDatabase &) = delete;
    ~LibraryDatabase();

    [[nodiscard]] sqlite3 *handle() const { return m_db; }

    // djmdProperty.DBVersion; empty when the table holds none.
    [[nodiscard]] QString dbVersion() const;
    // The library's change counter: agentRegistry "localUpdateCount", else the
    // highest rb_local_usn of the tracks.
    [[nodiscard]] qint64 localUsn() const;
    // Tracks not marked deleted.
    [[nodiscard]] qint64 trackCount() const;
    // The sentence for the first of the reads above that failed (a damaged
    // page, say), rather than found nothing ("bridge_busy" where it met a
    // write of ours); nullopt when none did.
    [[nodiscard]] const std::optional<QString> &failedRead() const { return m_failedRead; }

    [[nodiscard]] bool encrypted() const { return m_encrypted; }
    // Whether the last read that waited met the library locked by a write
    // of ours and gave up at once: what failed is "bridge_busy", not damage.
    [[nodiscard]] bool metOurWriter() const;
    // Whether the path now leads to another file than the one opened (a
    // library renamed over it since): a read that failed is then worth doing
    // again on a new connection.
    [[nodiscard]] bool replacedSinceOpened() const;
    // How many times a read is tried on a library replaced meanwhile.
    static constexpr int kAttempts = 3;
    // SQLite's message, or the damaged page an encrypted read ran into.
    [[nodiscard]] QString lastError() const;

    // The sentence for a read of `what` (a table) that failed on `db`, a
    // connection opened here: the damaged page an encrypted read ran into,
    // SQLite's words for damage it found, or its message.
    [[nodiscard]] static QString readError(sqlite3 *db, const char *what);

private:
    struct BusyWait;
    // SQLite's busy handler: a lock held by a write of ours is asked about
    // first and given up on at once; another program's is waited for.
    static int waitUnlessOurs(void *wait, int count);
    LibraryDatabase(sqlite3 *db, QString path, bool encrypted);
    [[nodiscard]] static std::expected<LibraryDatabase, OpenError> openOnce(const QString &path);
    [[nodiscard]] std::optional<qint64> integer(const char *sql, const char *table) const;
    // False, with failedRead() set, when a statement of the read of `table`
    // failed other than for a missing table or column.
    bool readWent(int rc, const char *table) const;

    KeptFiles::Hold m_hold; // destroyed once the connection is closed
    sqlite3 *m_db = nullptr;
    QString m_path;
    bool m_encrypted = false;
    quint64 m_device = 0, m_inode = 0; // the file opened
    std::unique_ptr<BusyWait> m_busy;
    mutable std::optional<QString> m_failedRead;
};

// A prepared statement that finalizes itself.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    [[nodiscard]] bool ok() const { return m_st != nullptr; }
    [[nodiscard]] sqlite3_stmt *get() const { return m_st; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    [[nodiscard]] int step();

    [[nodiscard]] bool isNull(int column) const;
    [[nodiscard]] qint64 int64(int column) const;
    // NULL gives a null QString, '' an empty one.
    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] std::optional<QString> optionalText(int column) const;
    [[nodiscard]] std::optional<qint64> optionalInt(int column) const;

private:
    sqlite3_stmt *m_st = nullptr;
};

} // namespace quarnel
