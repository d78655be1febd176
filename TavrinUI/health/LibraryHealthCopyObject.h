#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The health panel's fixed texts for the views (LibraryHealthCopy.title, ...);
// texts that depend on a report come from LibraryHealthViewModel.
class LibraryHealthCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LibraryHealthCopy)
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString analyzing READ analyzing CONSTANT)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    Q_PROPERTY(QString emptyMessage READ emptyMessage CONSTANT)
    Q_PROPERTY(QString biggestGapsTitle READ biggestGapsTitle CONSTANT)
    Q_PROPERTY(QString allGoodMessage READ allGoodMessage CONSTANT)
    Q_PROPERTY(QString doneTitle READ doneTitle CONSTANT)
    Q_PROPERTY(QString ofHundred READ ofHundred CONSTANT)
public:
    using QObject::QObject;

    [[nodiscard]] QString title() const;
    [[nodiscard]] QString analyzing() const;
    [[nodiscard]] QString emptyTitle() const;
    [[nodiscard]] QString emptyMessage() const;
    [[nodiscard]] QString biggestGapsTitle() const;
    [[nodiscard]] QString allGoodMessage() const;
    [[nodiscard]] QString doneTitle() const { return QStringLiteral("Done"); }
    // Under the score in the ring.
    [[nodiscard]] QString ofHundred() const { return QStringLiteral("of 100"); }
    // The ring as one accessible element: "Library Health 72 of 100".
    Q_INVOKABLE QString ringAccessibleName(int score) const;
};
