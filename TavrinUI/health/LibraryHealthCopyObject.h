#pragma once

#include "CopyProperties.h"
#include "LibraryHealthCopy.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The health panel's fixed texts for the views (LibraryHealthCopy.title, ...);
// texts that depend on a report come from LibraryHealthViewModel.
class LibraryHealthCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LibraryHealthCopy)
    QML_SINGLETON
    TAVRIN_LIBRARY_HEALTH_TEXTS(TAVRIN_COPY_PROPERTY)
public:
    using QObject::QObject;
    // The ring as one accessible element: "Library Health 72 of 100".
    Q_INVOKABLE QString ringAccessibleName(int score) const;
};
