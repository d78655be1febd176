#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <optional>

// What the last apply can undo, read from its undo manifest.
struct LastApplyUndoInfo {
    QDateTime date;            // "createdAt", else the given fallback
    QString manifestURL;       // the manifest file itself
    QString appliedJournalURL; // the archived Change List the apply wrote
    qint64 removed = 0;        // tracks the apply removed
    qint64 trashed = 0;        // audio files it moved to the Trash
    qint64 filesWritten = 0;   // audio files it rewrote: "macSummary"."filesWritten", else "fileBackups"
    std::optional<qint64> localUsnAfter;

    // Nothing when the bytes are not a JSON object with a non-empty "appliedJournal".
    [[nodiscard]] static std::optional<LastApplyUndoInfo>
    fromManifest(const QByteArray &manifestData, const QString &manifestURL, const QDateTime &fallbackDate);

    // Rows of "DjmdContent" (letter case ignored) in a "tombstoned" value: an
    // object of tables, or an array of {"table", "ids" | "id"} objects.
    [[nodiscard]] static qint64 removedTrackCount(const QJsonValue &tombstoned);

    bool operator==(const LastApplyUndoInfo &) const = default;
};
