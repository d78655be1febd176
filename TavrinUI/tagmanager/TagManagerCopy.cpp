#include "TagManagerCopy.h"

namespace TagManagerCopy {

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
