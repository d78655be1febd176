#pragma once

#include "model/TrashPlanItem.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QString>
#include <expected>
#include <functional>
#include <optional>

// The apply's work on files: moving removed tracks' audio to the Trash,
// turning the bridge's undo plan into the undo manifest, and tidying undo
// folders. Touches no application state.
namespace ApplyCore {

// An audio file moved to the Trash.
struct TrashedFile {
    QString trackID;
    QString original; // the path before the move, as the plan gave it
    QString trash;    // the plain path in the Trash; empty when the platform did not tell

    bool operator==(const TrashedFile &) const = default;
};

struct TrashResult {
    QList<TrashedFile> trashed; // in plan order
    QStringList warnings;       // one per file that needs the user's attention, in plan order

    bool operator==(const TrashResult &) const = default;
};

// Moves one file to the Trash: true on success with `trashPath` set to where it
// went (empty when unknown), false with `error` set to the platform's description.
using TrashMover = std::function<bool(const QString &path, QString *trashPath, QString *error)>;

// The freedesktop Trash.
[[nodiscard]] bool moveToTrash(const QString &path, QString *trashPath, QString *error);

// Moves each planned file to the Trash, one after the other. Only the own audio
// file of a track removed in this run moves: the item's track must be a key of
// `removedTrackLocations` with the item's path as its value, and the path must
// name a regular file, not a folder nor a link. Anything else stays where it is
// with a warning. Never fails as a whole; any thread.
[[nodiscard]] TrashResult trashRemovedFiles(const QList<TrashPlanItem> &plan,
                                            const QHash<QString, QString> &removedTrackLocations,
                                            const TrashMover &mover = moveToTrash);

// The undo manifest made from the bridge's plan: "trashed", "appliedJournal"
// and "macSummary" set, "createdAt" set when missing or empty, every other
// member kept; pretty-printed with the keys of every object sorted. Fails with
// a description when the plan is not a JSON object. Pure.
[[nodiscard]] std::expected<QByteArray, QString> undoManifest(const QByteArray &plan, const QList<TrashedFile> &trashed,
                                                              const QString &appliedJournal, qint64 removed,
                                                              qint64 artworkWritten, qint64 tagsWritten,
                                                              const QDateTime &now);

// The manifest with "macSummary"'s "tagsWritten" and "filesWritten" set to
// the given counts, every other member kept, as undoManifest writes it.
[[nodiscard]] std::expected<QByteArray, QString> withFileCounts(const QByteArray &manifest, qint64 tagsWritten,
                                                                qint64 filesWritten);

// The positions in a plan's "fileBackups" of the items whose file did not
// get the apply's write: a run cut short after its commit lists every file
// it meant to write. An item counts as written when its file's digest is its
// "sha256After", or when its file differs from its copy ("backupPath"); a
// file that is missing, equals its copy, or has neither digest nor copy to
// tell, was not written. Reads the files; any thread.
[[nodiscard]] QList<qsizetype> unwrittenFileBackups(const QJsonArray &fileBackups);

// "2025-03-01T14-05-09Z": the moment in UTC, whole seconds, colons replaced.
[[nodiscard]] QString undoFolderName(const QDateTime &moment);

// Deletes the folder when it holds no entry at all (hidden ones count); silent.
void removeDirectoryIfEmpty(const QString &folder);

// Deletes the undo folder that holds `manifestPath`, with everything in it,
// only when it is a real folder (not a link) directly inside `undoRoot`
// (compared on resolved paths) and not the folder of `keepManifestPath`.
// Links inside are removed, never followed. Returns whether it deleted.
bool removeUndoFolder(const QString &undoRoot, const QString &manifestPath, const QString &keepManifestPath);

// Deletes the file when a path is given; errors are ignored.
void removeItemIfPresent(const std::optional<QString> &path);

} // namespace ApplyCore
