/*
 * Joins the two ids into one text and splits it again; make() does not check the ids, and parse()
 * refuses a text with an extra separator.
 */
#include "MyTagDragPayload.h"

#include <QStringList>

namespace MyTagDragPayload {

QString make(const QString &categoryID, const QString &tagID)
{
    return prefix + separator + categoryID + separator + tagID;
}

std::optional<Parsed> parse(const QString &text)
{
    const QStringList parts = text.split(separator);
    if (parts.size() != 3 || parts.at(0) != prefix)
        return std::nullopt;
    return Parsed{parts.at(1), parts.at(2)};
}

} // namespace MyTagDragPayload
