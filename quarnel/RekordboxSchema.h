#pragma once

#include <QString>
#include <QStringList>

#include <expected>

struct sqlite3;
class QDateTime;

namespace quarnel {

// rekordbox 6/7's tables (the ones the bridge reads and writes), with their real
// column names, types and indexes.
class RekordboxSchema
{
public:
    // Creates the tables and indexes in an open, empty database.
    [[nodiscard]] static std::expected<void, QString> create(sqlite3 *db);
    // The CREATE statements, in the order create() runs them.
    [[nodiscard]] static const char *sql();
    [[nodiscard]] static QStringList tableNames();
    // created_at/updated_at as rekordbox writes them: "2022-04-09 21:37:33.097 +00:00".
    [[nodiscard]] static QString timestamp(const QDateTime &when);
};

} // namespace quarnel
