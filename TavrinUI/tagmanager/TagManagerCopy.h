#pragma once

#include <QString>
#include <QStringList>

// Texts of the My Tag manager.
namespace TagManagerCopy {

// Each name between “ and ”: one alone, up to `limit` joined with ", " and
// " and " before the last; beyond `limit` the first `limit`, then " and N more".
[[nodiscard]] QString quotedList(const QStringList &names, int limit);

} // namespace TagManagerCopy
