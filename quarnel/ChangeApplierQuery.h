#pragma once

#include "ChangeApplier.h"
#include "LibraryDatabase.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>
#include <initializer_list>
#include <optional>
#include <variant>

// What the ChangeApplier*.cpp files share: the query that binds every value, a
// track as the edits read it.

namespace quarnel {

using Value = std::variant<std::monostate, qint64, QString>;

// One statement with bound parameters; nothing from an entry ever becomes SQL text.
class Query
{
public:
    Query(sqlite3 *db, const QByteArray &sql, std::initializer_list<Value> params = {})
        : m_db(db), m_st(db, sql.constData())
    {
        int i = 1;
        for (const Value &v : params) {
            if (!m_st.ok())
                break;
            if (const auto *n = std::get_if<qint64>(&v)) {
                sqlite3_bind_int64(m_st.get(), i, *n);
            } else if (const auto *s = std::get_if<QString>(&v)) {
                const QByteArray text = s->toUtf8();
                sqlite3_bind_text(m_st.get(), i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_null(m_st.get(), i);
            }
            ++i;
        }
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int step() { return m_st.ok() ? m_st.step() : SQLITE_ERROR; }
    [[nodiscard]] std::expected<void, QString> run()
    {
        if (step() != SQLITE_DONE)
            return std::unexpected(error());
        return {};
    }
    [[nodiscard]] QString error() const
    {
        return QStringLiteral("The library could not be written: %1.").arg(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    Statement &st() { return m_st; }

private:
    sqlite3 *m_db;
    Statement m_st;
};

// The values of one step, or the error of the first that failed.
#define TRY(expr)                                                                                                      \
    do {                                                                                                               \
        if (auto r_ = (expr); !r_)                                                                                     \
            return std::unexpected(r_.error());                                                                        \
    } while (false)

struct ChangeApplier::Track {
    QString id, title, artistID, albumID, genreID, colorID, folderPath, imagePath;
    std::optional<qint64> rating, fileType;
};

inline std::expected<QStringList, QString> column(Query &&q)
{
    QStringList values;
    int rc;
    while ((rc = q.step()) == SQLITE_ROW)
        values << q.st().text(0);
    if (rc != SQLITE_DONE)
        return std::unexpected(q.error());
    return values;
}

} // namespace quarnel
