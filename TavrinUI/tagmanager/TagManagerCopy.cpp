/*
 * Builds the tag manager's English texts from counts and names, whatever the user's locale. Track
 * counts go through usageCount(), and deleteMessage() takes its playlist part from
 * smartPlaylistNote(), which uses quotedList() for several names. The limit in the texts is the
 * same tagLimit that the card's full() tests.
 */
#include "TagManagerCopy.h"

#include <QLocale>

namespace TagManagerCopy {

TAVRIN_TAG_MANAGER_TEXTS(TAVRIN_COPY_DEFINE)

QString usageCount(qint64 n)
{
    // The fixed locale groups thousands with a comma on every system: 1234 becomes "1,234".
    static const QLocale en(QLocale::English, QLocale::UnitedStates);
    return en.toString(n);
}

QString trackCount(qint64 n)
{
    if (n == 1)
        return QStringLiteral("1 track");
    return usageCount(n) + QStringLiteral(" tracks");
}

QString tagCount(int n)
{
    return QString::number(n) + u'/' + QString::number(tagLimit);
}

QString tagCountLabel(int n)
{
    return QStringLiteral("%1 of %2 tags").arg(n).arg(tagLimit);
}

QString deleteTitle(const QString &name)
{
    return QStringLiteral("Delete Tag \u201C") + name + QStringLiteral("\u201D?");
}

// No list at all points the user to the apply report, an empty list adds nothing, and a list with
// names adds the note as a paragraph of its own.
QString deleteMessage(qint64 usage, const std::optional<QStringList> &smartPlaylists)
{
    QString text;
    if (usage == 0)
        text = QStringLiteral("The tag isn\u2019t assigned to any track.");
    else if (usage == 1)
        text = QStringLiteral("Removes the tag from 1 track.");
    else
        text = QStringLiteral("Removes the tag from ") + usageCount(usage) + QStringLiteral(" tracks.");
    text += QStringLiteral(" It\u2019s only deleted when you apply. Until then you can undo it in the Review tab.");
    if (!smartPlaylists)
        text += QStringLiteral(" The apply report lists intelligent playlists that use the tag.");
    else if (const auto note = smartPlaylistNote(*smartPlaylists))
        text += QStringLiteral("\n\n") + *note;
    return text;
}

std::optional<QString> smartPlaylistNote(const QStringList &names)
{
    if (names.isEmpty())
        return std::nullopt;
    if (names.size() == 1) {
        return QStringLiteral("The intelligent playlist \u201C") + names.constFirst()
               + QStringLiteral("\u201D filters by this tag. Check it in rekordbox after applying.");
    }
    // Names at most five playlists; with seven, the sentence ends in "and 2 more."
    return QStringLiteral("These intelligent playlists filter by this tag. Check them in rekordbox after applying: ")
           + quotedList(names, 5) + u'.';
}

QString limitReached()
{
    return QStringLiteral("Limit reached (%1)").arg(tagLimit);
}

// With a limit of 2, the names A and B give “A” and “B”, while A, B and C give “A”, “B” and 1
// more. An empty list gives an empty text.
QString quotedList(const QStringList &names, int limit)
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString &name : names)
        quoted.append(u'\u201C' + name + u'\u201D');
    if (quoted.isEmpty())
        return {};
    if (quoted.size() == 1)
        return quoted.constFirst();
    // At least one name is shown; a limit of 0 would otherwise make the text begin with " and ".
    limit = std::max(limit, 1);
    if (quoted.size() > limit) {
        const qsizetype others = quoted.size() - limit;
        return QStringList(quoted.mid(0, limit)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
               + QString::number(others) + QStringLiteral(" more");
    }
    return QStringList(quoted.mid(0, quoted.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" and ")
           + quoted.constLast();
}

} // namespace TagManagerCopy
