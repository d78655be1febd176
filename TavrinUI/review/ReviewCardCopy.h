#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Texts the review cards and rows derive from their values: counts, the
// discard title, spoken header labels, a removal row's symbol and detail line.
// Reasons are the raw values of the Change List ("unwanted", ...; empty for none).
namespace ReviewCardCopy {

// "1 change", "4 changes" (0 takes the plural).
[[nodiscard]] QString changeCountText(qint64 rows);
// "1 track", "5 tracks".
[[nodiscard]] QString trackCountText(qint64 tracks);
// "Discard This Track’s Change", "Discard All 3 Changes for This Track".
[[nodiscard]] QString discardTrackTitle(qint64 rows);
// Title, artist when there is one, count text, joined with ", ".
[[nodiscard]] QString trackHeaderAccessibleName(const QString &title, const QString &artist, qint64 rows);
// "Library changes, 3".
[[nodiscard]] QString libraryHeaderAccessibleName(qint64 rows);
[[nodiscard]] QString removalSymbol(const QString &reason);
// "Unwanted", "Defective", "Duplicate"; empty for none or an unknown value.
[[nodiscard]] QString removalReasonWord(const QString &reason);
// Reason, other changes, shortened path and size or file state, joined with " · ".
[[nodiscard]] QString removalDetail(const QString &reason, qint64 otherChanges, const QString &path, bool hasLocalFile,
                                    const QString &sizeText);

} // namespace ReviewCardCopy

// The same texts for the views: `ReviewCardTexts.changeCountText(3)`.
class ReviewCardTextsObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ReviewCardTexts)
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString changeCountText(int rows) const { return ReviewCardCopy::changeCountText(rows); }
    Q_INVOKABLE QString trackCountText(int tracks) const { return ReviewCardCopy::trackCountText(tracks); }
    Q_INVOKABLE QString discardTrackTitle(int rows) const { return ReviewCardCopy::discardTrackTitle(rows); }
    Q_INVOKABLE QString trackHeaderAccessibleName(const QString &title, const QString &artist, int rows) const
    {
        return ReviewCardCopy::trackHeaderAccessibleName(title, artist, rows);
    }
    Q_INVOKABLE QString libraryHeaderAccessibleName(int rows) const
    {
        return ReviewCardCopy::libraryHeaderAccessibleName(rows);
    }
    Q_INVOKABLE QString removalSymbol(const QString &reason) const { return ReviewCardCopy::removalSymbol(reason); }
    Q_INVOKABLE QString removalDetail(const QString &reason, int otherChanges, const QString &path, bool hasLocalFile,
                                      const QString &sizeText) const
    {
        return ReviewCardCopy::removalDetail(reason, otherChanges, path, hasLocalFile, sizeText);
    }
};
