#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <expected>
#include <map>
#include <memory>

struct sqlite3;

namespace quarnel {

class Statement;

// Whole rows of the tables a write touches, as JSON, so that an undo can put
// them back exactly. Integers stay integers, reals are {"real": x} and blobs
// {"blob": base64}; a row that did not exist is null.
class RowImages
{
public:
    // The tables a write may touch, all keyed by "ID".
    [[nodiscard]] static bool isWritable(const QString &table);

    // The row as it is now, or null when there is none.
    [[nodiscard]] static std::expected<QJsonValue, QString> read(sqlite3 *db, const QString &table, const QString &id);
    // Reads rows of one connection, each table's statement prepared once: a
    // statement over a whole row of djmdContent costs more to make than to run.
    class Reader
    {
    public:
        explicit Reader(sqlite3 *db);
        ~Reader();
        Reader(Reader &&) noexcept;
        Reader &operator=(Reader &&) = delete;
        [[nodiscard]] std::expected<QJsonValue, QString> read(const QString &table, const QString &id);

    private:
        sqlite3 *m_db;
        std::map<QString, std::unique_ptr<Statement>> m_statements;
    };
    // One text for a row of a table, to look rows up by.
    [[nodiscard]] static QString key(const QString &table, const QString &id) { return table + u'\x1f' + id; }
    // A short fingerprint of a row's image (empty for no row).
    [[nodiscard]] static QString digest(const QJsonValue &image);
    // Puts a row back as its image says: deleted for null, else replaced whole.
    // Column names must be the table's own; values go in as bound parameters.
    [[nodiscard]] static std::expected<void, QString> restore(sqlite3 *db, const QString &table, const QString &id,
                                                              const QJsonValue &image);
    [[nodiscard]] static QStringList columns(sqlite3 *db, const QString &table);
};

} // namespace quarnel
