#pragma once

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The welcome screen's lengths, which views compute from their size.
class MainWindowTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    // The welcome screen's lengths for the area it is given.
    Q_INVOKABLE QVariantMap welcomeMetrics(double width, double height) const;
};
