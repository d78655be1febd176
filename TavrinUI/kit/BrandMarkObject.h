/*
 * Makes the brand mark's geometry callable from QML as a stateless singleton; the object adds no
 * calculation to that of the BrandMarkGeometry functions.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// BrandMarkGeometry for the views.
class BrandMarkObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(BrandMarkGeometry)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE bool isSmall(double size) const;
    Q_INVOKABLE QString wedgePath(bool small) const;
    Q_INVOKABLE double cornerRadius(double size) const;
    Q_INVOKABLE double borderWidth(double size) const;
};
