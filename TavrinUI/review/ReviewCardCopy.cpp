/*
 * Builds the texts of review cards and rows from plain values, without keeping state. Counts go
 * through ReviewCopy::pluralized, and longer lines are joined from the parts that apply. Reasons
 * arrive as raw strings and are parsed first; the QML object in the header forwards to these
 * functions.
 */
#include "ReviewCardCopy.h"

#include "model/RemovalReason.h"
#include "ReviewCopy.h"

#include <QStringList>

namespace ReviewCardCopy {

QString changeCountText(qint64 rows)
{
    return ReviewCopy::pluralized(rows, QStringLiteral("change"), QStringLiteral("changes"));
}

QString trackCountText(qint64 tracks)
{
    return ReviewCopy::pluralized(tracks, QStringLiteral("track"), QStringLiteral("tracks"));
}

QString discardTrackTitle(qint64 rows)
{
    if (rows == 1)
        return QStringLiteral("Discard This Track\u2019s Change");
    return QStringLiteral("Discard All %1 Changes for This Track").arg(rows);
}

QString trackHeaderAccessibleName(const QString &title, const QString &artist, qint64 rows)
{
    QStringList parts{title};
    if (!artist.isEmpty())
        parts.append(artist);
    parts.append(changeCountText(rows));
    return parts.join(QStringLiteral(", "));
}

QString libraryHeaderAccessibleName(qint64 rows)
{
    return QStringLiteral("Library changes, %1").arg(rows);
}

QString removalSymbol(const QString &reason)
{
    // An empty or unknown reason still gets a symbol, that of unwanted, while removalReasonWord
    // returns no word for it.
    return symbolName(removalReasonFromRawValue(reason).value_or(RemovalReason::unwanted));
}

QString removalReasonWord(const QString &reason)
{
    const auto known = removalReasonFromRawValue(reason);
    return known ? label(*known) : QString();
}

QString removalDetail(const QString &reason, qint64 otherChanges, const QString &path, bool hasLocalFile,
                      const QString &sizeText)
{
    QStringList parts;
    if (const QString word = removalReasonWord(reason); !word.isEmpty())
        parts.append(word);
    // Zero or less adds no part.
    if (otherChanges >= 1)
        parts.append(otherChanges == 1 ? QStringLiteral("1 more change")
                                       : QString::number(otherChanges) + QStringLiteral(" more changes"));
    if (path.isEmpty()) {
        parts.append(QStringLiteral("Streaming, no file"));
    } else {
        parts.append(ReviewCopy::shortenedPath(path, 2));
        // A missing file takes precedence over a size. An empty size text, as before a read has
        // finished, is left out: "Unwanted", 2 other changes and a local file then give "Unwanted
        // · 2 more changes · " and the path.
        if (!hasLocalFile)
            parts.append(QStringLiteral("File not found"));
        else if (!sizeText.isEmpty())
            parts.append(sizeText);
    }
    return parts.join(QStringLiteral(" \u00B7 "));
}

} // namespace ReviewCardCopy
