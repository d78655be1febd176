#pragma once

#include "LibraryDatabase.h"

#include <sqlite3.h>

#include <QString>

#include <algorithm>
#include <cstdint>
#include <expected>
#include <limits>
#include <optional>
#include <string_view>

// Rows as the working copy reads them: columns as stored, and the error that ends a read.

namespace quarnel::SnapshotExport {

constexpr const char *kRoot = "root";

inline bool isNull(sqlite3_stmt *st, int column)
{
    return sqlite3_column_type(st, column) == SQLITE_NULL;
}

// Call isNull first: reading the text may convert the value.
inline std::string_view text(sqlite3_stmt *st, int column)
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(st, column));
    return data ? std::string_view(data, size_t(sqlite3_column_bytes(st, column))) : std::string_view();
}

// The working copy's integers are 32-bit.
inline std::int64_t int32(std::int64_t value)
{
    return std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

inline bool isDate(std::string_view s)
{
    if (s.size() != 10 || s[4] != '-' || s[7] != '-')
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (s[i] < '0' || s[i] > '9')
            return false;
    }
    return true;
}

using Failure = std::unexpected<QString>;

// A read of the table `what` failed: the sentence names the library and the
// damaged page or SQLite's words.
inline Failure sqlError(sqlite3 *db, const char *what)
{
    return Failure(LibraryDatabase::readError(db, what));
}

inline std::optional<qint64> singleInteger(sqlite3 *db, const char *sql)
{
    Statement st(db, sql);
    if (!st.ok() || st.step() != SQLITE_ROW || st.isNull(0))
        return std::nullopt;
    return st.int64(0);
}

} // namespace quarnel::SnapshotExport
