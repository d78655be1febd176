#pragma once

#include "BestPracticesCopy.h"
#include "CopyProperties.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The guide's fixed texts for the views; its judged rows come from
// BestPracticesModel.
class BestPracticesCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(BestPracticesCopy)
    QML_SINGLETON
    TAVRIN_BEST_PRACTICES_TEXTS(TAVRIN_COPY_PROPERTY)
public:
    using QObject::QObject;
};
