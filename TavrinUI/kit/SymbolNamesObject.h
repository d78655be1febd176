#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The symbol table for the views: `SymbolNames.iconUrl("star.fill")`.
class SymbolNamesObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SymbolNames)
    QML_SINGLETON
public:
    using QObject::QObject;

    // "qrc:/TavrinUI/icons/<file>.svg"; empty for a name the table lacks.
    Q_INVOKABLE QUrl iconUrl(const QString &name) const;
    Q_INVOKABLE QString fileName(const QString &name) const;
    Q_INVOKABLE bool isFilled(const QString &name) const;
    Q_INVOKABLE QStringList names() const;
    Q_INVOKABLE QStringList files() const;

    static QString iconPath(const QString &file); // ":/TavrinUI/icons/<file>.svg"
};
