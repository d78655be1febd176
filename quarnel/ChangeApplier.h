#pragma once

#include "RowImages.h"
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
struct FileTagChange {
    QString path;
    std::optional<QString> genre, artist, title, album;
};

// Carries out Change List entries inside the caller's open transaction, in
// journal order. Every row it changes is saved first (for the undo) and gets
// the next change counter value, as rekordbox numbers its changes.
//
// Removing is deleting, everywhere: a removed track, a tag taken off a track
// and a deleted My Tag lose their rows outright, with every row of any table
// that names them (cues, analysis file rows, mixer and sampler rows, playlist
// and My Tag rows, histories...), and the lists they were in are numbered
// 1..n again. rekordbox's own libraries hold no rows flagged rb_local_deleted
// (that flag is its sync state), and a flagged row stays live to every reader
// that does not know the flag: a device export, another tool, a later TrackNo.
// The undo puts each deleted row back whole from its saved image, rowid
// included, so a deletion undoes as exactly as a flag would.
class ChangeApplier
{
public:
    struct Skip {
        QString id;
        QString reason; // "missing", "already", "conflict" or "invalid"
    };

    // dryRun: nothing outside the database is written (no artwork copies).
    ChangeApplier(sqlite3 *db, const QString &dbPath, const QString &dataFolder, bool dryRun, qint64 usn,
                  const QString &timestamp);

    // An error is a database failure: the whole apply must stop.
    [[nodiscard]] std::expected<void, QString> apply(const JournalEntry &entry);

    [[nodiscard]] qint64 usn() const { return m_usn; }
    [[nodiscard]] const QStringList &appliedIDs() const { return m_applied; }
    [[nodiscard]] const QList<Skip> &skipped() const { return m_skipped; }
    [[nodiscard]] const QJsonArray &tagDeletes() const { return m_tagDeletes; }
    [[nodiscard]] const QJsonArray &trashPlan() const { return m_trashPlan; }
    [[nodiscard]] const QMap<QString, QString> &idRemap() const { return m_idRemap; }
    [[nodiscard]] qsizetype affectedTracks() const { return m_affected.size(); }
    // Per applied entry: {"id","op","rows":[{"table","id","before"}]}.
    [[nodiscard]] const QJsonArray &changes() const { return m_changes; }
    // Every row changed, once: {"table","id"}.
    [[nodiscard]] const QList<QPair<QString, QString>> &touchedRows() const { return m_touched; }
    // {"djmdContent":[…], …}: rows deleted.
    [[nodiscard]] QJsonObject tombstoned() const;
    [[nodiscard]] const QMap<QString, FileTagChange> &fileTags() const { return m_fileTags; }
    [[nodiscard]] const QStringList &createdFiles() const { return m_createdFiles; }
    // Folders made for those files, each before the folders inside it.
    [[nodiscard]] const QStringList &createdFolders() const { return m_createdFolders; }
    // The share folder artwork is copied into: beside the library as it was named.
    [[nodiscard]] const QString &shareFolder() const { return m_share; }

private:
    enum class Result { applied, missing, already, invalid };
    struct Track;

    [[nodiscard]] std::expected<Result, QString> dispatch(const JournalEntry &e);
    [[nodiscard]] std::expected<std::optional<Track>, QString> track(const QString &id);
    [[nodiscard]] std::expected<void, QString> touch(const QString &table, const QString &id);
    [[nodiscard]] std::expected<void, QString> stamp(const QString &table, const QString &id);
    [[nodiscard]] std::expected<QString, QString> newID(const QString &table);
    [[nodiscard]] QString resolve(const QString &tagID) const;
    [[nodiscard]] std::expected<void, QString> removeRow(const QString &table, const QString &id);
    // Numbers the rows of one list (groupColumn = group; null: the whole table) 1..n in their order.
    [[nodiscard]] std::expected<void, QString> renumber(const QString &table, const char *groupColumn,
                                                        const QString &group, const char *numberColumn);

    [[nodiscard]] std::expected<Result, QString> addTag(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> removeTag(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> setRating(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> setColor(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> setNamed(const JournalEntry &e, const QString &table,
                                                          const char *column);
    [[nodiscard]] std::expected<Result, QString> setTitle(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> addToPlaylist(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> removeTrack(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> setArtwork(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> createTag(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> renameTag(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> moveTag(const JournalEntry &e);
    [[nodiscard]] std::expected<Result, QString> deleteTag(const JournalEntry &e);

    void noteFileTag(const Track &t, JournalOp op, const QString &value);

    sqlite3 *m_db;
    RowImages::Reader m_images;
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
    QJsonArray m_rows; // of the entry being applied
    QSet<QString> m_rowsSeen;
    QList<QPair<QString, QString>> m_touched;
    QSet<QString> m_touchedKeys;
    QMap<QString, QStringList> m_tombstoned;
    QMap<QString, FileTagChange> m_fileTags;
    QStringList m_createdFiles;
    QStringList m_createdFolders;
};

} // namespace quarnel
