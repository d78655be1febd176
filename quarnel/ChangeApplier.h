#pragma once

#include "model/JournalEntry.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

struct sqlite3;

namespace quarnel {

// What the audio file of one track should say after the apply.
struct FileTagChange
{
    QString path;
    std::optional<QString> genre, artist, title, album;
};

// Carries out Change List entries inside the caller's open transaction, in
// journal order. Every row it changes is saved first (for the undo) and gets
// the next change counter value, as rekordbox numbers its changes.
class ChangeApplier
{
public:
    struct Skip
    {
        QString id;
        QString reason;  // "missing", "already", "conflict" or "invalid"
    };

    // dryRun: nothing outside the database is written (no artwork copies).
    ChangeApplier(sqlite3* db, const QString& dbPath, const QString& dataFolder, bool dryRun, qint64 usn,
                  const QString& timestamp);

    // An error is a database failure: the whole apply must stop.
    [[nodiscard]] std::expected<void, QString> apply(const JournalEntry& entry);

    [[nodiscard]] qint64 usn() const { return m_usn; }
    [[nodiscard]] const QStringList& appliedIDs() const { return m_applied; }
    [[nodiscard]] const QList<Skip>& skipped() const { return m_skipped; }
    [[nodiscard]] const QJsonArray& tagDeletes() const { return m_tagDeletes; }
    [[nodiscard]] const QJsonArray& trashPlan() const { return m_trashPlan; }
    [[nodiscard]] const QMap<QString, QString>& idRemap() const { return m_idRemap; }
    [[nodiscard]] qsizetype affectedTracks() const { return m_affected.size(); }
    // Per applied entry: {"id","op","rows":[{"table","id","before"}]}.
    [[nodiscard]] const QJsonArray& changes() const { return m_changes; }
    // Every row changed, once: {"table","id"}.
    [[nodiscard]] const QList<QPair<QString, QString>>& touchedRows() const { return m_touched; }
    // {"djmdContent":[…], …}: rows marked deleted.
    [[nodiscard]] QJsonObject tombstoned() const;
    [[nodiscard]] const QMap<QString, FileTagChange>& fileTags() const { return m_fileTags; }
    [[nodiscard]] const QStringList& createdFiles() const { return m_createdFiles; }

private:
    enum class Result { applied, missing, already, invalid };
    struct Track;

    [[nodiscard]] std::expected<Result, QString> dispatch(const JournalEntry& e);
    [[nodiscard]] std::expected<std::optional<Track>, QString> track(const QString& id);
    [[nodiscard]] std::expected<void, QString> touch(const QString& table, const QString& id);
    [[nodiscard]] std::expected<void, QString> stamp(const QString& table, const QString& id);
    [[nodiscard]] std::expected<QString, QString> newID(const QString& table);
    [[nodiscard]] QString resolve(const QString& tagID) const;

    [[nodiscard]] std::expected<Result, QString> addTag(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> removeTag(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> setRating(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> setColor(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> setNamed(const JournalEntry& e, const QString& table,
                                                          const char* column);
    [[nodiscard]] std::expected<Result, QString> setTitle(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> addToPlaylist(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> removeTrack(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> setArtwork(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> createTag(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> renameTag(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> moveTag(const JournalEntry& e);
    [[nodiscard]] std::expected<Result, QString> deleteTag(const JournalEntry& e);

    void noteFileTag(const Track& t, JournalOp op, const QString& value);

    sqlite3* m_db;
    QString m_share;
    QString m_staging;
    bool m_dryRun;
    qint64 m_usn;
    QString m_timestamp;

    QStringList m_applied;
    QList<Skip> m_skipped;
    QJsonArray m_tagDeletes;
    QJsonArray m_trashPlan;
    QMap<QString, QString> m_idRemap;
    QSet<QString> m_affected;
    QJsonArray m_changes;
    QJsonArray m_rows;  // of the entry being applied
    QSet<QString> m_rowsSeen;
    QList<QPair<QString, QString>> m_touched;
    QSet<QString> m_touchedKeys;
    QMap<QString, QStringList> m_tombstoned;
    QMap<QString, FileTagChange> m_fileTags;
    QStringList m_createdFiles;
};

} // namespace quarnel
