#pragma once

#include "CopyProperties.h"
#include "TagManagerCopy.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The tag manager's texts for the views: TagManagerCopy.title,
// TagManagerCopy.usageCount(n), TagManagerCopy.deleteMessage(n, names or null), ...
class TagManagerCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TagManagerCopy)
    QML_SINGLETON
    TAVRIN_TAG_MANAGER_TEXTS(TAVRIN_COPY_PROPERTY)
    Q_PROPERTY(QString limitReached READ limitReached CONSTANT)
    Q_PROPERTY(int tagLimit READ tagLimit CONSTANT)

public:
    using QObject::QObject;
    QString limitReached() const;
    int tagLimit() const;

    Q_INVOKABLE QString usageCount(double n) const;
    Q_INVOKABLE QString trackCount(double n) const;
    Q_INVOKABLE QString tagCount(int n) const;
    Q_INVOKABLE QString tagCountLabel(int n) const;
    Q_INVOKABLE QString deleteTitle(const QString &name) const;
    // `smartPlaylists`: a list of names, or null/undefined when unknown.
    Q_INVOKABLE QString deleteMessage(double usage, const QVariant &smartPlaylists) const;
};

// MyTagDragPayload.make(categoryID, tagID) for the rows' drags.
class MyTagDragPayloadObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MyTagDragPayload)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString make(const QString &categoryID, const QString &tagID) const;
};

// TagManagerGrid.columns(width, count), .rows(count, columns) as
// [{start, count, fillers}], .cellWidth(width, columns).
class TagManagerGridObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TagManagerGrid)
    QML_SINGLETON
    Q_PROPERTY(double spacing READ spacing CONSTANT)

public:
    using QObject::QObject;
    double spacing() const;
    Q_INVOKABLE int columns(double width, int categoryCount) const;
    Q_INVOKABLE QVariantList rows(int categoryCount, int columns) const;
    Q_INVOKABLE double cellWidth(double width, int columns) const;
};
