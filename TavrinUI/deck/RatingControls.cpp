/*
 * Decides how rating stars and colour swatches look, what they say and which value a choice
 * reports. For stars, the hovered star stands in for the rating: isFilled settles which of the two
 * counts, and style builds on it to tell the real rating from a preview. For swatches, the letters
 * come from the deck's colour keys, so tooltips follow the shortcuts. Choosing the current value
 * clears it in both groups, reported as 0 for a rating and std::nullopt for a colour.
 */
#include "RatingControls.h"

#include "DeckShortcuts.h"
#include "RBColor.h"

namespace StarRating {

bool isFilled(int star, int rating, std::optional<int> hoveredStar)
{
    // The hover replaces the rating even when it is lower: with rating 4 and hover 2, just stars 1
    // and 2 are filled.
    return hoveredStar.value_or(rating) >= star;
}

StarStyle style(int star, int rating, std::optional<int> hoveredStar)
{
    // Comes first so that the tests below deal with filled stars only.
    if (!isFilled(star, rating, hoveredStar))
        return StarStyle::secondary;
    if (!hoveredStar)
        return StarStyle::full;
    // Only previewed: a higher rating's extra stars, or every star of a lower one.
    if (star > rating || *hoveredStar < rating)
        return StarStyle::dimmed;
    // With rating 2 and hover 4, stars 1 and 2 end here, while 3 and 4 were dimmed above.
    return StarStyle::full;
}

int choice(int star, int rating)
{
    return star == rating ? 0 : star;
}

QString tooltip(int star, int rating)
{
    // Uses the same test as choice, so the text announces clearing exactly when choosing the star
    // would report 0.
    if (star == rating)
        return QStringLiteral("Clear rating (0)");
    const QString n = QString::number(star);
    return n + (star == 1 ? QStringLiteral(" star") : QStringLiteral(" stars")) + QStringLiteral(" \u00B7 Key ") + n;
}

QString starLabel(int star)
{
    return star == 1 ? QStringLiteral("1 star") : QString::number(star) + QStringLiteral(" stars");
}

QString accessibilityValue(int rating)
{
    return rating == 0 ? QStringLiteral("no rating") : QString::number(rating) + QStringLiteral(" of 5");
}

std::optional<int> afterLeaving(int star, std::optional<int> hoveredStar)
{
    // The new star's enter can arrive before the old one's leave: leaving 2 when the hover is
    // already 3 must keep 3. With no hover the comparison is false and the result stays empty.
    return hoveredStar == star ? std::nullopt : hoveredStar;
}

} // namespace StarRating

namespace ColorSwatches {

const QStringList &colorIDs()
{
    // A function-local static is built on first use and lives until the program ends, so the
    // returned reference stays valid.
    static const QStringList ids = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                                    QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")};
    return ids;
}

const QHash<QString, QString> &letterByColorID()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        // The loop relies on both colorKeys() calls giving the same container. insert overwrites,
        // so if two keys share a colour, the one visited last supplies the letter.
        for (auto it = DeckShortcuts::colorKeys().cbegin(); it != DeckShortcuts::colorKeys().cend(); ++it)
            t.insert(it.value(), it.key().toUpper());
        return t;
    }();
    return table;
}

const QSet<QString> &darkLetterColorIDs()
{
    static const QSet<QString> ids = {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
                                      QStringLiteral("6")};
    return ids;
}

QString name(const QString &colorID, const QHash<QString, QString> &names)
{
    // The caller's names go before the built-in ones. An id found in neither, say "9", becomes
    // "Color 9".
    if (const auto it = names.constFind(colorID); it != names.cend())
        return it.value();
    if (const auto builtIn = RBColor::nameForID(colorID))
        return *builtIn;
    return QStringLiteral("Color ") + colorID;
}

QString tooltip(const QString &colorID, const std::optional<QString> &activeColorID,
                const QHash<QString, QString> &names)
{
    // An empty optional equals no id, so without an active colour no swatch gets the prefix.
    const QString prefix = activeColorID == colorID ? QStringLiteral("Remove ") : QString();
    return prefix + name(colorID, names) + QStringLiteral(" (") + letterByColorID().value(colorID)
           + QStringLiteral(")");
}

std::optional<QString> choice(const QString &colorID, const std::optional<QString> &activeColorID)
{
    if (activeColorID == colorID)
        return std::nullopt;
    return colorID;
}

} // namespace ColorSwatches
