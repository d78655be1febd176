#pragma once

#include <QList>
#include <QString>
#include <utility>

// Records and text tables name symbols by the platform symbol names they were
// designed with ("tag.slash"); the views draw our own icons. This is the one
// table between the two: add a row when a new symbol name appears.
namespace SymbolNames {

// Our icon name for a platform symbol name; empty when the table has no row.
[[nodiscard]] QString iconName(const QString &symbolName);

// Every row (symbol name, icon name), in table order.
[[nodiscard]] const QList<std::pair<QString, QString>> &rows();

} // namespace SymbolNames
