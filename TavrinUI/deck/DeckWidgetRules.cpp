/*
 * Offers the deck widgets' rules to QML: it converts the arguments, asks DeckShortcuts,
 * StarRating, ColorSwatches or RBColor, and converts the answer back. Absence travels as 0 for a
 * star and as an empty string for a colour, and the helpers below turn both into std::optional
 * before the rules see them. Tag order and chip help are worked out here directly. Nothing is kept
 * between calls, so the view passes rating, hover and active colour each time.
 */
#include "DeckWidgetRules.h"

#include "DeckShortcuts.h"
#include "RBColor.h"
#include "RatingControls.h"

#include <algorithm>

namespace {

// Handing 0 on as a real star would make StarRating::isFilled preview an empty row instead of
// falling back to the rating.
std::optional<int> hover(int star)
{
    return star > 0 ? std::optional(star) : std::nullopt;
}

std::optional<QString> colorOrNone(const QString &id)
{
    return id.isEmpty() ? std::nullopt : std::optional(id);
}

// A value that has no string form becomes an empty string. Its key still exists, so
// ColorSwatches::name returns that empty name and does not go on to the built-in one.
QHash<QString, QString> nameTable(const QVariantMap &names)
{
    QHash<QString, QString> out;
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        out.insert(it.key(), it.value().toString());
    return out;
}

} // namespace

QVariantList DeckWidgetRules::shortcutGroups(int seekSeconds, bool includesGenreEdit) const
{
    // Groups and items are copied into maps in the order received, so the display order is decided
    // by DeckShortcuts.
    QVariantList out;
    for (const ShortcutGroup &group : DeckShortcuts::groups(seekSeconds, includesGenreEdit)) {
        QVariantList items;
        for (const ShortcutItem &item : group.items)
            items.append(QVariantMap{{QStringLiteral("keys"), item.keys}, {QStringLiteral("label"), item.label}});
        out.append(QVariantMap{{QStringLiteral("title"), group.title},
                               {QStringLiteral("systemImage"), group.systemImage},
                               {QStringLiteral("items"), items}});
    }
    return out;
}

QString DeckWidgetRules::shortcutFootnote(bool includesMyTags) const
{
    return DeckShortcuts::footnote(includesMyTags);
}

int DeckWidgetRules::starStyle(int star, int rating, int hoveredStar) const
{
    // The number is the enumerator's position in StarStyle, so reordering that enum changes what
    // the views draw.
    return int(StarRating::style(star, rating, hover(hoveredStar)));
}

bool DeckWidgetRules::starFilled(int star, int rating, int hoveredStar) const
{
    return StarRating::isFilled(star, rating, hover(hoveredStar));
}

int DeckWidgetRules::starChoice(int star, int rating) const
{
    return StarRating::choice(star, rating);
}

QString DeckWidgetRules::starTooltip(int star, int rating) const
{
    return StarRating::tooltip(star, rating);
}

QString DeckWidgetRules::starLabel(int star) const
{
    return StarRating::starLabel(star);
}

QString DeckWidgetRules::ratingValue(int rating) const
{
    return StarRating::accessibilityValue(rating);
}

int DeckWidgetRules::hoverAfterLeaving(int star, int hoveredStar) const
{
    // Turns "no star" back into 0: leaving 3 while 3 is hovered gives 0, leaving 3 after 4 took
    // over gives 4.
    return StarRating::afterLeaving(star, hover(hoveredStar)).value_or(0);
}

QStringList DeckWidgetRules::swatchIDs() const
{
    return ColorSwatches::colorIDs();
}

QString DeckWidgetRules::swatchLetter(const QString &colorID) const
{
    // An id without a colour key gives an empty string, as QHash::value returns a default for a
    // missing key.
    return ColorSwatches::letterByColorID().value(colorID);
}

bool DeckWidgetRules::swatchLetterIsDark(const QString &colorID) const
{
    return ColorSwatches::darkLetterColorIDs().contains(colorID);
}

QColor DeckWidgetRules::swatchColor(const QString &colorID) const
{
    // The empty id reaches RBColor as std::nullopt, which asks for the swatch of "no colour".
    const SrgbColor c = RBColor::swatch(colorOrNone(colorID));
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

QString DeckWidgetRules::swatchName(const QString &colorID, const QVariantMap &names) const
{
    return ColorSwatches::name(colorID, nameTable(names));
}

QString DeckWidgetRules::swatchTooltip(const QString &colorID, const QString &activeColorID,
                                       const QVariantMap &names) const
{
    return ColorSwatches::tooltip(colorID, colorOrNone(activeColorID), nameTable(names));
}

QString DeckWidgetRules::swatchChoice(const QString &colorID, const QString &activeColorID) const
{
    // Choosing "2" while "2" is active gives the empty string; while "5" is active it gives "2".
    return ColorSwatches::choice(colorID, colorOrNone(activeColorID)).value_or(QString());
}

QVariantList DeckWidgetRules::sortedTags(const QVariantList &tags) const
{
    QVariantList out = tags;
    // A tag whose seq is missing or not a number sorts as 0. Tags with equal seq keep their
    // incoming order, so they do not swap places between calls.
    std::stable_sort(out.begin(), out.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("seq")).toInt() < b.toMap().value(QStringLiteral("seq")).toInt();
    });
    return out;
}

QString DeckWidgetRules::chipHelp(const QString &name, bool pending, bool suggested, const QString &reason) const
{
    // Pending wins over suggested, and the reason counts only for a suggestion that is not
    // pending: "House" with the reason "same artist" becomes "House: suggested (same artist)".
    if (pending)
        return name + QStringLiteral(": pending");
    if (!suggested)
        return name;
    if (!reason.isEmpty())
        return name + QStringLiteral(": suggested (") + reason + QStringLiteral(")");
    return name + QStringLiteral(": suggested");
}
