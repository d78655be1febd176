#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The guide's fixed texts for the views; its judged rows come from
// BestPracticesModel.
class BestPracticesCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(BestPracticesCopy)
    QML_SINGLETON
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString lead READ lead CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString lead() const;
};
