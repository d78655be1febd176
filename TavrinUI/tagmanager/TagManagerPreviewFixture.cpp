/*
 * Builds a small fixed tag library whose three functions are tied together by string tag IDs.
 * categories() creates the IDs, and usage() and smartPlaylists() use them as keys, so renumbering
 * a category means changing those keys too.
 */
#include "TagManagerPreviewFixture.h"

namespace TagManagerPreviewFixture {

namespace {

TagCategory category(const QString &id, const QString &name, int seq, int firstTagID, const QStringList &tags)
{
    TagCategory c{id, name, seq, {}};
    // IDs run on from firstTagID while the last field counts from 1: MELODIC, index 1 after 1000,
    // gets ID 1001 and 2.
    for (int i = 0; i < tags.size(); ++i)
        c.tags.append(TagDef{QString::number(firstTagID + i), tags.at(i), i + 1});
    return c;
}

} // namespace

QList<TagCategory> categories()
{
    // The order follows the third argument, not the ID: "4" comes before "3". The last category
    // has no tags.
    return {
        category(QStringLiteral("1"), QStringLiteral("STYLE"), 1, 1000,
                 {QStringLiteral("AFRO"), QStringLiteral("MELODIC"), QStringLiteral("TECH HOUSE"),
                  QStringLiteral("ORGANIC"), QStringLiteral("INDIE DANCE"), QStringLiteral("LATIN"),
                  QStringLiteral("UNDERGROUND")}),
        category(
            QStringLiteral("2"), QStringLiteral("PHASE"), 2, 2000,
            {QStringLiteral("WARMUP"), QStringLiteral("BUILD"), QStringLiteral("PEAK"), QStringLiteral("CLOSING")}),
        category(QStringLiteral("4"), QStringLiteral("CHARACTER"), 3, 4000,
                 {QStringLiteral("VOCAL"), QStringLiteral("DARK"), QStringLiteral("HAPPY"), QStringLiteral("DRIVING"),
                  QStringLiteral("DREAMY")}),
        category(QStringLiteral("3"), QStringLiteral("STATUS"), 4, 3000, {}),
    };
}

QHash<QString, int> usage()
{
    // Tags such as 1005 and 2003 have no entry here. 1284 needs digit grouping, and 1 the singular
    // "1 track".
    return {{QStringLiteral("1000"), 1284}, {QStringLiteral("1001"), 932},  {QStringLiteral("1002"), 411},
            {QStringLiteral("1003"), 1},    {QStringLiteral("1004"), 57},   {QStringLiteral("2000"), 640},
            {QStringLiteral("2001"), 388},  {QStringLiteral("2002"), 1106}, {QStringLiteral("4000"), 702},
            {QStringLiteral("4001"), 95}};
}

QHash<QString, QStringList> smartPlaylists()
{
    return {{QStringLiteral("1000"),
             {QStringLiteral("Afro Peak"), QStringLiteral("Afro Warmup"), QStringLiteral("Sunset Afro")}},
            {QStringLiteral("2002"), {QStringLiteral("Peak Time")}}};
}

} // namespace TagManagerPreviewFixture
