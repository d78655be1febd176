/*
 * Holds the deck's key tables and builds the texts of the shortcut help. The lookups, colorKeys
 * and removalReason, turn a key into a colour id or a reason, while groups and footnote only
 * produce words to show. The help rows are written out separately from the lookups, so a changed
 * key has to be changed in both places.
 */
#include "DeckShortcuts.h"

#include "model/RemovalReason.h"

namespace DeckShortcuts {

const QList<std::pair<QString, QString>> &colorKeyRows()
{
    // Built on the first call and kept for the program's life, so the returned reference stays
    // valid. The order here is the order callers see.
    static const QList<std::pair<QString, QString>> rows = {
        {QStringLiteral("p"), QStringLiteral("1")}, {QStringLiteral("r"), QStringLiteral("2")},
        {QStringLiteral("o"), QStringLiteral("3")}, {QStringLiteral("y"), QStringLiteral("4")},
        {QStringLiteral("g"), QStringLiteral("5")}, {QStringLiteral("a"), QStringLiteral("6")},
        {QStringLiteral("b"), QStringLiteral("7")}, {QStringLiteral("v"), QStringLiteral("8")},
    };
    return rows;
}

const QHash<QString, QString> &colorKeys()
{
    // Derived from colorKeyRows so that the two cannot disagree; a hash has no order of its own,
    // which is why the list exists as well. If a letter appeared twice, the later id would win.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const auto &[letter, id] : colorKeyRows())
            t.insert(letter, id);
        return t;
    }();
    return table;
}

std::optional<RemovalReason> removalReason(const QString &key)
{
    if (key == QLatin1StringView("x"))
        return RemovalReason::unwanted;
    if (key == QLatin1StringView("d"))
        return RemovalReason::duplicate;
    if (key == QLatin1StringView("k"))
        return RemovalReason::defective;
    // Anything else, including the empty string and the upper-case "X", is no removal key.
    return std::nullopt;
}

namespace {

ShortcutItem item(const QString &key, const QString &label)
{
    // The single key becomes a list of one key cap. The id is new each time, so it cannot be used
    // to recognise a row from an earlier call.
    return {QUuid::createUuid(), {key}, label};
}

ShortcutGroup group(const QString &title, const QString &symbol, QList<ShortcutItem> items)
{
    return {QUuid::createUuid(), title, symbol, std::move(items)};
}

} // namespace

// seekSeconds is only put into the text: 10 gives "Forward 10 s" and "Back 10 s". Letters appear
// in upper case as on key caps, although the lookups expect lower case, so "P" here is "p" in
// colorKeys.
QList<ShortcutGroup> groups(int seekSeconds, bool includesGenreEdit)
{
    const QString seek = QString::number(seekSeconds);
    const QString keep = QStringLiteral("Keep, next track");
    // Built ahead of the return because its first row is optional; without genre editing the group
    // is one row shorter but still there.
    QList<ShortcutItem> other;
    if (includesGenreEdit)
        other.append(item(QStringLiteral("E"), QStringLiteral("Edit genre")));
    other.append(item(QStringLiteral("\u21E7O"), QStringLiteral("Look up info & artwork")));
    other.append(item(QStringLiteral("?"), QStringLiteral("Show or hide this help")));
    other.append(item(QStringLiteral("\u238B"), QStringLiteral("Close overlay")));
    return {
        group(QStringLiteral("Transport"), QStringLiteral("play.circle"),
              {item(QStringLiteral("Space"), QStringLiteral("Play / Pause")),
               item(QStringLiteral("."), QStringLiteral("Forward ") + seek + QStringLiteral(" s")),
               item(QStringLiteral(","), QStringLiteral("Back ") + seek + QStringLiteral(" s"))}),
        group(QStringLiteral("Swipe"), QStringLiteral("hand.draw"),
              {item(QStringLiteral("\u2192"), keep), item(QStringLiteral("\u23CE"), keep),
               item(QStringLiteral("\u2190"), QStringLiteral("Sort out")),
               item(QStringLiteral("\u2191"), QStringLiteral("Later (end of queue)")),
               item(QStringLiteral("U"), QStringLiteral("Undo (swipe or edit)"))}),
        group(QStringLiteral("Rating"), QStringLiteral("star"),
              {item(QStringLiteral("1-5"), QStringLiteral("Set star rating")),
               item(QStringLiteral("0"), QStringLiteral("Clear rating"))}),
        group(QStringLiteral("Color"), QStringLiteral("paintpalette"),
              {item(QStringLiteral("P"), QStringLiteral("Pink")), item(QStringLiteral("R"), QStringLiteral("Red")),
               item(QStringLiteral("O"), QStringLiteral("Orange")), item(QStringLiteral("Y"), QStringLiteral("Yellow")),
               item(QStringLiteral("G"), QStringLiteral("Green")), item(QStringLiteral("A"), QStringLiteral("Aqua")),
               item(QStringLiteral("B"), QStringLiteral("Blue")),
               item(QStringLiteral("V"), QStringLiteral("Purple (Violet)"))}),
        group(actionLabel(RemovalReason::unwanted), QStringLiteral("xmark"),
              {item(QStringLiteral("X"), QStringLiteral("Sort out")),
               item(QStringLiteral("D"), QStringLiteral("Sort out as duplicate")),
               item(QStringLiteral("K"), QStringLiteral("Sort out as defective"))}),
        group(QStringLiteral("Other"), QStringLiteral("ellipsis.circle"), other),
    };
}

QString footnote(bool includesMyTags)
{
    // Each piece but the last ends in a space, so the sentences join correctly with or without the
    // one about My Tags.
    QString text = QStringLiteral("Press the active color key again to remove the color. ");
    if (includesMyTags)
        text += QStringLiteral("Click My Tags to toggle them. ");
    text += QStringLiteral("Sorted out tracks leave rekordbox only when you apply (undo with U). "
                           "While typing (search, title edit), all shortcuts are off.");
    return text;
}

} // namespace DeckShortcuts
