/*
 * Forwards symbol lookups to SymbolNames and builds resource paths from the file names it returns.
 */
#include "SymbolNamesObject.h"

#include "SymbolNames.h"

QString SymbolNamesObject::iconPath(const QString &file)
{
    return QStringLiteral(":/TavrinUI/icons/") + file + QStringLiteral(".svg");
}

QUrl SymbolNamesObject::iconUrl(const QString &name) const
{
    const QString file = SymbolNames::iconName(name);
    if (file.isEmpty())
        return {};
    // The path already starts with ":/", so the prefix completes the URL: file "star" gives
    // "qrc:/TavrinUI/icons/star.svg".
    return QUrl(QStringLiteral("qrc") + iconPath(file));
}

QString SymbolNamesObject::fileName(const QString &name) const
{
    return SymbolNames::iconName(name);
}

bool SymbolNamesObject::isFilled(const QString &name) const
{
    return SymbolNames::symbol(name).filled;
}

QStringList SymbolNamesObject::names() const
{
    return SymbolNames::names();
}

QStringList SymbolNamesObject::files() const
{
    return SymbolNames::files();
}
