#pragma once

#include "CopyProperties.h"
#include "FeedbackCopy.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The feedback form's texts for its view (FeedbackCopy.title, ...).
class FeedbackCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FeedbackCopy)
    QML_SINGLETON
    TAVRIN_FEEDBACK_TEXTS(TAVRIN_COPY_PROPERTY)
    // "Bug", "Idea", "Other", in the order of the kinds.
    Q_PROPERTY(QStringList kindLabels READ kindLabels CONSTANT)
public:
    using QObject::QObject;
    [[nodiscard]] QStringList kindLabels() const;
};
