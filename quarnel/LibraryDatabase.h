#pragma once

#include <QString>

#include <cstdint>
#include <expected>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace quarnel {

// Why a library could not be opened; `text` is the sentence the user sees.
struct OpenError {
    enum class Kind { missing, notReadable, encrypted, damaged, pendingLog, notRekordbox, busy };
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

    [[nodiscard]] bool encrypted() const { return !m_encryptedPath.isEmpty(); }
    // SQLite's message, or the damaged page an encrypted read ran into.
    [[nodiscard]] QString lastError() const;

private:
    LibraryDatabase(sqlite3 *db, QString encryptedPath) : m_db(db), m_encryptedPath(std::move(encryptedPath)) {}
    [[nodiscard]] std::optional<qint64> integer(const char *sql) const;

    sqlite3 *m_db = nullptr;
    QString m_encryptedPath; // empty for a plain library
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
