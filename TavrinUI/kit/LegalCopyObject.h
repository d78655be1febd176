#pragma once

#include "CopyProperties.h"
#include "LegalCopy.h"

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The legal texts for the views: LegalCopy.disclaimer, LegalCopy.termsURL,
// LegalCopy.document (what the Legal Notices window shows).
class LegalCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LegalCopy)
    QML_SINGLETON
    TAVRIN_LEGAL_TEXTS(TAVRIN_COPY_PROPERTY)
    Q_PROPERTY(QUrl termsURL READ termsURL CONSTANT)
    Q_PROPERTY(QString noticesText READ noticesText CONSTANT)
    Q_PROPERTY(QString document READ document CONSTANT)
public:
    using QObject::QObject;
    QUrl termsURL() const;
    QString noticesText() const;
    QString document() const;
};

// The help pages for the views: HelpLinks.title, HelpLinks.base,
// HelpLinks.topicTitles and HelpLinks.url(index), in menu order.
class HelpLinksObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(HelpLinks)
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QUrl base READ base CONSTANT)
    Q_PROPERTY(QStringList topicTitles READ topicTitles CONSTANT)
public:
    using QObject::QObject;
    QString title() const;
    QUrl base() const;
    QStringList topicTitles() const;
    // The topic's page; the base for an index outside the list.
    Q_INVOKABLE QUrl url(int topic) const;
};
