#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

// Records and text tables name symbols by the platform symbol names they were
// designed with ("tag.slash"); the views draw Lucide icons, copied into
// TavrinUI/icons. This is the one table between the two: add a row (and copy
// the file from the lucide-static package) when a new symbol name appears.
namespace SymbolNames {

struct Symbol {
    QString file;        // the icon's file name without ".svg"; empty when unknown
    bool filled = false; // a solid shape (star.fill): its inside is painted too
};

[[nodiscard]] Symbol symbol(const QString &symbolName);

// Our icon name for a platform symbol name; empty when the table has no row.
[[nodiscard]] QString iconName(const QString &symbolName);

// Every row (symbol name, icon name), in table order (sorted by symbol name).
[[nodiscard]] const QList<std::pair<QString, QString>> &rows();

[[nodiscard]] QStringList names(); // every symbol name
[[nodiscard]] QStringList files(); // every icon file the table uses, once each

} // namespace SymbolNames
