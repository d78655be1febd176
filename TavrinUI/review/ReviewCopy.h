#pragma once

#include "model/JournalEntry.h"
#include "model/PendingSummary.h"
#include "model/TagDeleteItem.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The review's text table: every sentence the review tab, its cards and the
// apply sheets compose from counts, settings and bridge results. Pure.
namespace ReviewCopy {

extern const QString backupFootnote;
extern const QString cloudSyncWarning;
extern const QString deletedMyTagsTitle;

// The row text of one entry; names fall back to their ids.
[[nodiscard]] QString entryDescription(const JournalEntry &entry, const QHash<QString, QString> &tagNames,
                                       const QHash<QString, QString> &colorNames,
                                       const std::function<QString(const QString &)> &playlistName,
                                       const QHash<QString, QString> &categoryNames);
// Platform symbol name of an entry's row.
[[nodiscard]] QString entrySymbol(const JournalEntry &entry);
[[nodiscard]] bool isDropboxPath(const QString &path);

// "1 track", "3 tracks" (0 takes the plural); no grouping.
[[nodiscard]] QString pluralized(qint64 count, const QString &singular, const QString &plural);
[[nodiscard]] QString removalsDetail(qint64 fileCount, bool trashFiles);
[[nodiscard]] QString ratingValueText(const QString &value);
[[nodiscard]] QString skipReasonText(const QString &code);
[[nodiscard]] std::optional<QString> applySummary(const PendingSummary &summary, bool trashFiles);
[[nodiscard]] QStringList applyNotes(const PendingSummary &summary, bool trashFiles, bool dropboxAffected);
[[nodiscard]] QString applyConfirmationMessage(const PendingSummary &summary, bool trashFiles, bool dropboxAffected,
                                               bool cloudSyncEnabled);
[[nodiscard]] QString lastApplyLine(const QString &lead, qint64 removed, qint64 trashed, qint64 filesWritten);
// "…/Set/track.mp3" keeping 2; the path itself when it has no more pieces.
[[nodiscard]] QString shortenedPath(const QString &path, int keepingLast);
// A file size in decimal units, as file managers write it ("1.2 MB").
[[nodiscard]] QString fileSizeText(qint64 bytes);
[[nodiscard]] QString tagDeletionImpact(const TagDeleteItem &item, bool dryRun);
[[nodiscard]] std::optional<QString> intelligentPlaylistNote(const TagDeleteItem &item);
// The bridge's warnings without those the deleted-tags section already explains.
[[nodiscard]] QStringList warningsExcludingTagDeletes(const QStringList &warnings,
                                                      const QList<TagDeleteItem> &tagDeletes);

// Integer with en_US grouping ("1,250").
[[nodiscard]] QString groupedCount(qint64 count);

} // namespace ReviewCopy
