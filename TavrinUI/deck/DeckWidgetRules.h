#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The deck widgets' rules for the views: shortcut groups, the rating row's
// and the swatch grid's looks and choices, the missing-file overlay's sizes.
// Every answer comes from the C++ rules; the views only draw.
class DeckWidgetRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // [{title, systemImage, items: [{keys: [..], label}]}] in display order.
    Q_INVOKABLE QVariantList shortcutGroups(int seekSeconds, bool includesGenreEdit) const;
    Q_INVOKABLE QString shortcutFootnote(bool includesMyTags) const;

    // 0 secondary, 1 full yellow, 2 dimmed yellow; `hoveredStar` 0 means none.
    Q_INVOKABLE int starStyle(int star, int rating, int hoveredStar) const;
    Q_INVOKABLE bool starFilled(int star, int rating, int hoveredStar) const;
    Q_INVOKABLE int starChoice(int star, int rating) const;
    Q_INVOKABLE QString starTooltip(int star, int rating) const;
    Q_INVOKABLE QString starLabel(int star) const;
    Q_INVOKABLE QString ratingValue(int rating) const;
    Q_INVOKABLE int hoverAfterLeaving(int star, int hoveredStar) const;

    // The colour ids in the order the grid shows them; `names` maps ids to display names.
    Q_INVOKABLE QStringList swatchIDs() const;
    Q_INVOKABLE QString swatchLetter(const QString &colorID) const;
    Q_INVOKABLE bool swatchLetterIsDark(const QString &colorID) const;
    Q_INVOKABLE QColor swatchColor(const QString &colorID) const;
    Q_INVOKABLE QString swatchName(const QString &colorID, const QVariantMap &names) const;
    Q_INVOKABLE QString swatchTooltip(const QString &colorID, const QString &activeColorID,
                                      const QVariantMap &names) const;
    // The id to report, empty to remove the colour.
    Q_INVOKABLE QString swatchChoice(const QString &colorID, const QString &activeColorID) const;

    // Tags of a category in display order (stable by seq): [{id, name, seq}].
    Q_INVOKABLE QVariantList sortedTags(const QVariantList &tags) const;
    Q_INVOKABLE QString chipHelp(const QString &name, bool pending, bool suggested, const QString &reason) const;
};
