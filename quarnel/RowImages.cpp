#include "RowImages.h"

#include "LibraryDatabase.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QHash>
#include <QJsonDocument>
#include <QScopeGuard>

namespace quarnel {

namespace {

const QStringList &writableTables()
{
    static const QStringList tables{
        QStringLiteral("djmdContent"),
        QStringLiteral("djmdSongMyTag"),
        QStringLiteral("djmdSongPlaylist"),
        QStringLiteral("djmdMyTag"),
        QStringLiteral("djmdGenre"),
        QStringLiteral("djmdArtist"),
        QStringLiteral("djmdAlbum"),
        // Rows that go with a removed track.
        QStringLiteral("djmdCue"),
        QStringLiteral("contentCue"),
        QStringLiteral("djmdActiveCensor"),
        QStringLiteral("contentActiveCensor"),
        QStringLiteral("contentFile"),
        QStringLiteral("djmdMixerParam"),
        QStringLiteral("djmdSongSampler"),
        QStringLiteral("djmdSongHistory"),
        QStringLiteral("djmdSongHotCueBanklist"),
        QStringLiteral("djmdSongRelatedTracks"),
        QStringLiteral("djmdSongTagList"),
        QStringLiteral("djmdRecommendLike"),
    };
    return tables;
}

QString sqlText(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

} // namespace

bool RowImages::isWritable(const QString &table)
{
    return writableTables().contains(table);
}

QStringList RowImages::columns(sqlite3 *db, const QString &table)
{
    static QHash<QString, QStringList> cache;
    if (!isWritable(table))
        return {};
    if (auto it = cache.constFind(table); it != cache.constEnd())
        return *it;
    // The name comes from the fixed list above.
    const QByteArray sql = "SELECT name FROM pragma_table_info('" + table.toLatin1() + "')";
    Statement st(db, sql.constData());
    QStringList names;
    while (st.ok() && st.step() == SQLITE_ROW)
        names << st.text(0);
    cache.insert(table, names);
    return names;
}

std::expected<QJsonValue, QString> RowImages::read(sqlite3 *db, const QString &table, const QString &id)
{
    return Reader(db).read(table, id);
}

RowImages::Reader::Reader(sqlite3 *db) : m_db(db) {}
RowImages::Reader::~Reader() = default;
RowImages::Reader::Reader(Reader &&) noexcept = default;

std::expected<QJsonValue, QString> RowImages::Reader::read(const QString &table, const QString &id)
{
    if (!isWritable(table))
        return std::unexpected(QStringLiteral("The table \"%1\" is not written by the bridge.").arg(table));
    auto &prepared = m_statements[table];
    if (!prepared) {
        // The rowid too: rows come back in their old place in rowid order.
        const QByteArray sql = "SELECT rowid AS _rowid, * FROM \"" + table.toLatin1() + "\" WHERE ID = ?";
        prepared = std::make_unique<Statement>(m_db, sql.constData());
    }
    Statement &st = *prepared;
    if (!st.ok()) {
        const QString error = QStringLiteral("%1 could not be read: %2.").arg(table, sqlText(m_db));
        prepared.reset();
        return std::unexpected(error);
    }
    sqlite3_stmt *s = st.get();
    // Done with, the statement holds no read open on the library.
    const auto done = qScopeGuard([s] {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    });
    const QByteArray key = id.toUtf8();
    sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
    const int rc = st.step();
    if (rc == SQLITE_DONE)
        return QJsonValue(QJsonValue::Null);
    if (rc != SQLITE_ROW)
        return std::unexpected(QStringLiteral("%1 could not be read: %2.").arg(table, sqlText(m_db)));
    QJsonObject row;
    for (int c = 0; c < sqlite3_column_count(s); ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(s, c));
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_INTEGER:
            row.insert(name, QJsonValue(qint64(sqlite3_column_int64(s, c))));
            break;
        case SQLITE_FLOAT:
            row.insert(name, QJsonObject{{QStringLiteral("real"), sqlite3_column_double(s, c)}});
            break;
        case SQLITE_BLOB: {
            const QByteArray blob(static_cast<const char *>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c));
            row.insert(name, QJsonObject{{QStringLiteral("blob"), QString::fromLatin1(blob.toBase64())}});
            break;
        }
        case SQLITE_NULL:
            row.insert(name, QJsonValue(QJsonValue::Null));
            break;
        default:
            row.insert(name, st.text(c));
        }
    }
    return QJsonValue(row);
}

QString RowImages::digest(const QJsonValue &image)
{
    if (!image.isObject())
        return {};
    const QByteArray text = QJsonDocument(image.toObject()).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(32));
}

std::expected<void, QString> RowImages::restore(sqlite3 *db, const QString &table, const QString &id,
                                                const QJsonValue &image)
{
    if (!isWritable(table))
        return std::unexpected(QStringLiteral("The table \"%1\" is not written by the bridge.").arg(table));
    const QByteArray key = id.toUtf8();
    {
        const QByteArray sql = "DELETE FROM \"" + table.toLatin1() + "\" WHERE ID = ?";
        Statement st(db, sql.constData());
        if (!st.ok())
            return std::unexpected(QStringLiteral("%1 could not be restored: %2.").arg(table, sqlText(db)));
        sqlite3_bind_text(st.get(), 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (st.step() != SQLITE_DONE)
            return std::unexpected(QStringLiteral("%1 could not be restored: %2.").arg(table, sqlText(db)));
    }
    if (image.isNull())
        return {};
    if (!image.isObject())
        return std::unexpected(QStringLiteral("A saved row of %1 is damaged.").arg(table));
    const QJsonObject row = image.toObject();
    if (row.value(QStringLiteral("ID")).toString() != id)
        return std::unexpected(QStringLiteral("A saved row of %1 is damaged.").arg(table));
    const QStringList known = columns(db, table);
    QByteArray names;
    QByteArray marks;
    QList<QJsonValue> values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        // Only the table's own column names ever reach the statement text.
        const qsizetype index = known.indexOf(it.key());
        if (index < 0 && it.key() != QLatin1String("_rowid"))
            return std::unexpected(QStringLiteral("A saved row of %1 names an unknown column.").arg(table));
        names += index < 0 ? QByteArray("rowid,") : '"' + known[index].toLatin1() + "\",";
        marks += "?,";
        values << it.value();
    }
    names.chop(1);
    marks.chop(1);
    const QByteArray sql = "INSERT INTO \"" + table.toLatin1() + "\" (" + names + ") VALUES (" + marks + ")";
    Statement st(db, sql.constData());
    if (!st.ok())
        return std::unexpected(QStringLiteral("%1 could not be restored: %2.").arg(table, sqlText(db)));
    for (int i = 0; i < values.size(); ++i) {
        const QJsonValue &v = values[i];
        if (v.isNull()) {
            sqlite3_bind_null(st.get(), i + 1);
        } else if (v.isString()) {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(st.get(), i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else if (v.isDouble()) {
            sqlite3_bind_int64(st.get(), i + 1, v.toInteger());
        } else if (v.isObject() && v.toObject().contains(QStringLiteral("real"))) {
            sqlite3_bind_double(st.get(), i + 1, v.toObject().value(QStringLiteral("real")).toDouble());
        } else if (v.isObject() && v.toObject().contains(QStringLiteral("blob"))) {
            const QByteArray blob =
                QByteArray::fromBase64(v.toObject().value(QStringLiteral("blob")).toString().toLatin1());
            sqlite3_bind_blob(st.get(), i + 1, blob.constData(), int(blob.size()), SQLITE_TRANSIENT);
        } else {
            return std::unexpected(QStringLiteral("A saved row of %1 is damaged.").arg(table));
        }
    }
    if (st.step() != SQLITE_DONE)
        return std::unexpected(QStringLiteral("%1 could not be restored: %2.").arg(table, sqlText(db)));
    return {};
}

} // namespace quarnel
