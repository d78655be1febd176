/*
 * Holds one SQLite transaction open between construction and destruction, so that the reads made
 * in between see one state of the database.
 */
#pragma once

#include <sqlite3.h>

namespace quarnel::SnapshotExport {

// A read transaction for the life of the object.
class ReadTransaction
{
public:
    // BEGIN is deferred: SQLite fixes the state at the first read, not here. Check ok() first.
    explicit ReadTransaction(sqlite3 *db)
        : m_db(db), m_ok(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
    {}
    ~ReadTransaction()
    {
        // After a failed BEGIN, a COMMIT could end a transaction that someone else opened.
        if (m_ok)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    sqlite3 *m_db;
    bool m_ok;
};

} // namespace quarnel::SnapshotExport
